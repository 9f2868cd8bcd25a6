// Wheel rays on a generated-city kind of world: one ground quad under the whole city (as the city
// generator lays it), a box building per block, lamp posts, and 100 cars standing on the roads.
// Casts the same short downward rays through the world's own ray test and through the physics
// world's StepRayCaster, checks every answer is the same, and prints the cost of a ray each way;
// last the speed-up.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/StaticMeshBuilder.h"
#include "engine/physics/StepRayCaster.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlocks = 12;      // 12 x 12 blocks
constexpr float kBlock = 72.0f;  // block pitch, metres
constexpr float kRoad = 12.0f;
constexpr int kCars = 100;
constexpr int kRounds = 200;

// Solids only, never the caster's own chassis: what a wheel asks.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestRayResultCallback(a, b), self_(self) {
        m_collisionFilterGroup = PhysicsGroups::Query;
        m_collisionFilterMask = PhysicsGroups::Solids;
    }
    // The caster's own body is rejected first, since the ray starts inside its box; the base class
    // then applies the group and mask set above.
    bool needsCollision(btBroadphaseProxy* p) const override {
        return p->m_clientObject != self_ && ClosestRayResultCallback::needsCollision(p);
    }
    const btCollisionObject* self_;
};

struct Wheel {
    btVector3 from, to;
    const btCollisionObject* self;
};

}  // namespace

int main() {
    Time::Reset();
    PhysicsWorld physics;
    World world;
    world.AddSystem(&physics);

    const float half = kBlocks * kBlock * 0.5f;
    StaticMeshBuilder b;
    b.AddGround(-half, -half, half, half, 0.0f);
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            const float cx = -half + (i + 0.5f) * kBlock, cz = -half + (j + 0.5f) * kBlock;
            // The remainder is 0 to 8, so heights run from 10 to 58 in steps of 6; block (1, 1)
            // has 20 % 9 = 2 and is 22 high.
            const float h = 10.0f + static_cast<float>((i * 7 + j * 13) % 9) * 6.0f;
            b.AddBox(Vec3(cx, h * 0.5f, cz), Vec3(kBlock - kRoad, h, kBlock - kRoad));
            // The post stands 2 from the road's centre line, on the 12 wide road but clear of a
            // car centred there, whose half width is 0.9.
            b.AddBox(Vec3(cx - kBlock * 0.5f + 2.0f, 3.0f, cz), Vec3(0.25f, 6.0f, 0.25f));  // a lamp post
        }
    world.CreateObject("City")->AddComponent<MeshCollider>()->SetMesh(b.Build());

    std::vector<RigidBody*> cars;
    for (int k = 0; k < kCars; ++k) {
        Object* car = world.CreateObject("Car");
        const int road = k % kBlocks;
        // Multiplying by 37 spreads the cars out. The remainder stays within 0 to 799, so
        // positions run from -412 to at most 387, inside the ground's edge at 432.
        const float along = -half + 20.0f + static_cast<float>(k * 37 % 800);
        car->local.position =
            k % 2 ? Vec3(-half + road * kBlock, 0.9f, along) : Vec3(along, 0.9f, -half + road * kBlock);
        car->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.0f, 4.2f);
        auto* rb = car->AddComponent<RigidBody>();
        rb->mass = 1200.0f;
        cars.push_back(rb);
    }
    // The boxes start 0.4 above the ground; half a second lets them drop before the wheel rays are
    // taken from their poses.
    for (int f = 0; f < 30; ++f) world.Frame(1.0f / 60.0f);  // settled

    std::vector<Wheel> wheels;
    for (RigidBody* car : cars) {
        const btCollisionObject* self = car->Native();
        const btTransform& t = self->getWorldTransform();
        for (const btVector3 corner : {btVector3(-0.8f, 0.0f, 1.35f), btVector3(0.8f, 0.0f, 1.35f),
                                       btVector3(-0.8f, 0.0f, -1.3f), btVector3(0.8f, 0.0f, -1.3f)}) {
            // The start follows the car's pose, but the ray runs straight down in world space. A
            // box resting flat has its centre 0.5 up, so a ray of 0.66 ends 0.16 below the ground.
            const btVector3 top = t * corner;
            wheels.push_back({top, top - btVector3(0, 0.66f, 0), self});
        }
    }

    btDiscreteDynamicsWorld& w = *physics.Native();
    StepRayCaster& fast = physics.StepRays();
    int mismatches = 0, hits = 0;
    for (const Wheel& r : wheels) {
        // Each test needs its own fresh result: the closest fraction starts at 1 and shrinks with
        // hits, so a reused one would affect the second answer.
        WheelRay a(r.from, r.to, r.self), c(r.from, r.to, r.self);
        w.rayTest(r.from, r.to, a);
        fast.RayTest(w, r.from, r.to, c);
        hits += a.hasHit() ? 1 : 0;
        // Two misses agree with no further check. Hits must match bit for bit, not within a
        // tolerance; three floats of each vector are compared, as the fourth carries no
        // coordinate.
        const bool same =
            a.hasHit() == c.hasHit() &&
            (!a.hasHit() || (a.m_collisionObject == c.m_collisionObject &&
                             std::memcmp(&a.m_closestHitFraction, &c.m_closestHitFraction, sizeof(float)) == 0 &&
                             std::memcmp(&a.m_hitPointWorld, &c.m_hitPointWorld, 3 * sizeof(float)) == 0 &&
                             std::memcmp(&a.m_hitNormalWorld, &c.m_hitNormalWorld, 3 * sizeof(float)) == 0));
        mismatches += same ? 0 : 1;
    }

    auto time = [&](bool grid) {
        float sink = 0.0f;
        const auto t0 = Clock::now();
        for (int round = 0; round < kRounds; ++round) {
            // The invalidation is inside the timed part, so the cost of a new snapshot is shared
            // by the round's 400 rays.
            if (grid) fast.Invalidate();  // a fresh snapshot per round, as at every step
            for (const Wheel& r : wheels) {
                WheelRay ray(r.from, r.to, r.self);
                if (grid)
                    fast.RayTest(w, r.from, r.to, ray);
                else
                    w.rayTest(r.from, r.to, ray);
                // Summing the fractions puts each result to use, so the casts cannot be optimised
                // away; fractions are not negative, so the print below stays quiet.
                sink += ray.m_closestHitFraction;
            }
        }
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        if (sink < 0.0f) std::printf("%f\n", sink);
        return ns / (static_cast<double>(kRounds) * static_cast<double>(wheels.size()));
    };
    const double tree = time(false), grid = time(true);
    std::printf("%zu wheel rays on %d cars, %d hit, %d answers differ\n", wheels.size(), kCars, hits, mismatches);
    std::printf("wheel_ray_world_test: %.1f ns\n", tree);
    std::printf("wheel_ray_step_caster: %.1f ns\n", grid);
    std::printf("wheel_ray_speedup: %.2f x\n", tree / grid);
    // A disagreement between the two tests fails the run; the timings do not.
    return mismatches == 0 ? 0 : 1;
}
