// Short rays through StepRayCaster and MeshRayGrid must give Bullet's own answers bit for bit:
// the wheels of every car stand on these hits, and any difference would change where cars end up.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/MeshRayGrid.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/StepRayCaster.h"

using namespace eng;

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// What a closest-hit ray ended with, as raw bits.
struct Answer {
    bool hit = false;
    const btCollisionObject* object = nullptr;
    int triangle = -1;
    uint32_t fraction = 0;
    uint32_t point[3] = {};
    uint32_t normal[3] = {};
    bool operator==(const Answer& o) const {
        return hit == o.hit && object == o.object && triangle == o.triangle && fraction == o.fraction &&
               std::memcmp(point, o.point, sizeof point) == 0 && std::memcmp(normal, o.normal, sizeof normal) == 0;
    }
};

// The wheels' kind of ray: solids only, never the caster's own body, remembering the triangle.
struct Ray : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& a, const btVector3& b, const btCollisionObject* self, int mask)
        : ClosestRayResultCallback(a, b), self_(self) {
        m_collisionFilterGroup = PhysicsGroups::Query;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (p->m_clientObject == self_) return false;
        return ClosestRayResultCallback::needsCollision(p);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
    Answer Result() const {
        Answer a;
        a.hit = hasHit();
        if (!a.hit) return a;
        a.object = m_collisionObject;
        a.triangle = triangle;
        a.fraction = Bits(m_closestHitFraction);
        for (int i = 0; i < 3; ++i) {
            a.point[i] = Bits(m_hitPointWorld[i]);
            a.normal[i] = Bits(m_hitNormalWorld[i]);
        }
        return a;
    }
    const btCollisionObject* self_;
    int triangle = -1;
};

std::string Describe(const btVector3& a, const btVector3& b) {
    char s[160];
    std::snprintf(s, sizeof s, "ray (%.9g %.9g %.9g) -> (%.9g %.9g %.9g)", a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
    return s;
}

struct Segment {
    btVector3 from, to;
};

// A small city: a ground mesh with buildings (some turned), a ramp and kerbs; a scaled mesh; a
// turned static box; a trigger; crates, a ball and a kinematic slab, some moving, some at rest.
class StepRayFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        StaticMeshBuilder city;
        city.AddGround(-60, -60, 60, 60, 0.0f);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                Vec3 size(6.0f + i, 4.0f + 3.0f * j, 5.0f + j);
                Quat turn = (i + j) % 3 == 0 ? QuatFromEuler(Vec3(0, 17.0f * j, 0)) : Quat(1, 0, 0, 0);
                city.AddBox(Vec3(-48.0f + 22.0f * i, size.y * 0.5f, -47.0f + 21.0f * j), size, turn);
            }
        city.AddQuad(Vec3(-8, 0, 20), Vec3(-8, 1.5f, 30), Vec3(8, 1.5f, 30), Vec3(8, 0, 20));  // ramp
        city.AddBox(Vec3(0, 0.075f, -12), Vec3(30, 0.15f, 0.3f));                              // kerb
        Object* c = world->CreateObject("City");
        c->AddComponent<MeshCollider>()->SetMesh(city.Build());

        StaticMeshBuilder yard;
        yard.AddGround(-5, -5, 5, 5, 0.2f);
        yard.AddBox(Vec3(0, 1, 0), Vec3(2, 2, 2));
        Object* y = world->CreateObject("Yard");
        y->local.position = Vec3(70, 0, 0);
        y->local.scale = Vec3(2, 1, 1.5f);
        y->AddComponent<MeshCollider>()->SetMesh(yard.Build());

        Object* wall = world->CreateObject("Wall");
        wall->local.position = Vec3(10, 1, 5);
        wall->SetEulerAngles(Vec3(0, 30, 10));
        wall->AddComponent<BoxCollider>()->size = Vec3(6, 2, 0.5f);

        Object* zone = world->CreateObject("Zone");
        zone->local.position = Vec3(-10, 1, 5);
        auto* z = zone->AddComponent<BoxCollider>();
        z->isTrigger = true;
        z->size = Vec3(4, 2, 4);

        for (int i = 0; i < 6; ++i) crates.push_back(Crate("Crate", Vec3(-20.0f + 7.0f * i, 0.6f + 1.5f * i, 8.0f)));
        Ball("Ball", Vec3(3, 4, -3), 0.6f);
        Object* slab = world->CreateObject("Slab");
        slab->local.position = Vec3(-3, 0.5f, 14);
        slab->AddComponent<BoxCollider>()->size = Vec3(4, 0.3f, 3);
        slab->AddComponent<RigidBody>()->isKinematic = true;
    }

    // Both ways: Bullet's own ray test first, then the caster's.
    void ExpectSame(const std::vector<Segment>& rays, int mask = PhysicsGroups::Solids,
                    const btCollisionObject* self = nullptr) {
        btDiscreteDynamicsWorld& w = *physics->Native();
        int hits = 0;
        for (const Segment& s : rays) {
            Ray bullet(s.from, s.to, self, mask);
            w.rayTest(s.from, s.to, bullet);
            Ray fast(s.from, s.to, self, mask);
            physics->StepRays().RayTest(w, s.from, s.to, fast);
            ASSERT_TRUE(bullet.Result() == fast.Result()) << Describe(s.from, s.to);
            hits += bullet.hasHit() ? 1 : 0;
        }
        EXPECT_GT(hits, 0);  // the rays met something at all
    }

    std::vector<RigidBody*> crates;
};

// Wheel rays: short and nearly straight down, over a lattice that crosses every kind of place
// (ground, roofs, turned walls, the ramp, the kerb, the mesh's outer edge, outside it, crates).
TEST_F(StepRayFixture, WheelRaysHitWhatTheWorldsRayTestHits) {
    Seconds(0.5f);  // crates falling, some landed
    std::vector<Segment> rays;
    for (float x = -66.0f; x <= 82.0f; x += 0.53f)
        for (float z = -63.0f; z <= 63.0f; z += 0.61f) {
            const float lean = 0.05f * std::sin(x * 0.3f + z);
            for (float top : {0.6f, 2.2f, 9.0f})
                rays.push_back({btVector3(x, top, z), btVector3(x + lean, top - 0.7f, z)});
        }
    const int64_t before = physics->StepRays().GridRays();
    ExpectSame(rays);
    EXPECT_EQ(physics->StepRays().GridRays() - before, static_cast<int64_t>(rays.size()));  // none went to rayTest
}

// Places where the closest hit is decided by a hair: exact box edges and corners, the ground
// quad's shared diagonal, the mesh's border, rays starting on or inside a surface, zero length.
TEST_F(StepRayFixture, EdgeCasesAgreeBitForBit) {
    Frames(2);
    std::vector<Segment> rays;
    const float edges[] = {-60.0f, -45.0f, -42.0f, -23.0f, 0.0f, 14.99999f, 15.0f, 15.00001f, 60.0f, 60.00001f};
    for (float x : edges)
        for (float z : edges) {
            rays.push_back({btVector3(x, 0.5f, z), btVector3(x, -0.2f, z)});
            rays.push_back({btVector3(x, 0.0f, z), btVector3(x, -0.5f, z)});  // starts on the ground
            rays.push_back({btVector3(x, 30.0f, z), btVector3(x, 0.0f, z)});  // ends on it
            rays.push_back({btVector3(x, 1.0f, z), btVector3(x, 1.0f, z)});   // no length
            rays.push_back({btVector3(x, 0.3f, z), btVector3(x + 1.3f, 0.1f, z - 0.9f)});
        }
    for (float t = -59.0f; t <= 59.0f; t += 7.3f) rays.push_back({btVector3(t, 0.4f, t), btVector3(t, -0.3f, t)});
    rays.push_back({btVector3(-48, 2, -47), btVector3(-48, -2, -47)});   // from inside a building
    rays.push_back({btVector3(0, 0.1f, -12), btVector3(0, 0.0f, -12)});  // inside the kerb
    ExpectSame(rays);
}

// Medium rays in every direction (the AI's look-ahead), long rays that go to rayTest itself,
// and a mask that takes triggers in (also rayTest's).
TEST_F(StepRayFixture, LongerRaysAndOtherMasksAgreeToo) {
    Seconds(0.3f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-65.0f, 75.0f), h(0.1f, 12.0f), d(-1.0f, 1.0f);
    std::vector<Segment> rays;
    for (int i = 0; i < 3000; ++i) {
        btVector3 from(u(rng), h(rng), u(rng) * 0.9f);
        btVector3 dir(d(rng), d(rng) * 0.3f, d(rng));
        if (dir.length2() < 1e-6f) continue;
        dir.normalize();
        const float length = i % 10 == 0 ? 150.0f : (i % 3 == 0 ? 18.0f : 4.0f);
        rays.push_back({from, from + dir * length});
    }
    ExpectSame(rays);
    ExpectSame(rays, PhysicsGroups::Solids | PhysicsGroups::Triggers);
    EXPECT_GT(physics->StepRays().FallbackRays(), 0);
    EXPECT_GT(physics->StepRays().GridRays(), 0);
}

// The caster's own body is left out, and the next one under it found, as rayTest does.
TEST_F(StepRayFixture, TheCastersOwnBodyIsLeftOut) {
    Seconds(2.0f);  // crates at rest on the ground
    std::vector<Segment> rays;
    const btCollisionObject* self = crates[0]->Native();
    const btVector3 c = self->getWorldTransform().getOrigin();
    for (float dx = -0.6f; dx <= 0.6f; dx += 0.2f)
        rays.push_back({c + btVector3(dx, 0.3f, 0.1f), c + btVector3(dx, -1.5f, 0.1f)});
    ExpectSame(rays, PhysicsGroups::Solids, self);
    Ray r(rays[3].from, rays[3].to, self, PhysicsGroups::Solids);
    physics->StepRays().RayTest(*physics->Native(), rays[3].from, rays[3].to, r);
    ASSERT_TRUE(r.hasHit());
    EXPECT_NE(r.m_collisionObject, self);
}

// What the caster knows of the world goes stale when bodies move, come or go: after each change
// its answers must still be the world's (a stale box would keep a crate where it was).
TEST_F(StepRayFixture, MovedAddedAndRemovedBodiesAreSeenAtOnce) {
    auto raysAround = [](const Vec3& p) {
        std::vector<Segment> rays;
        for (float dx = -1.0f; dx <= 1.0f; dx += 0.25f)
            for (float dz = -1.0f; dz <= 1.0f; dz += 0.5f)
                rays.push_back({btVector3(p.x + dx, p.y + 2.0f, p.z + dz), btVector3(p.x + dx, -0.5f, p.z + dz)});
        return rays;
    };
    Frames(1);
    // Thrown: its box moves every step, across the caster's cells.
    Object& thrown = crates[5]->GetObject();
    ExpectSame(raysAround(thrown.Position()));
    crates[5]->SetVelocity(Vec3(20, 0, 0));
    Frames(30);
    ExpectSame(raysAround(thrown.Position()));
    Seconds(1.0f);

    Object& moved = crates[1]->GetObject();
    const Vec3 was = moved.Position();
    ExpectSame(raysAround(was));  // the caster has seen the crate here
    moved.SetPosition(Vec3(30, 3, 30));
    Frames(1);
    ExpectSame(raysAround(was));
    ExpectSame(raysAround(moved.Position()));

    Object* fresh = world->CreateObject("Fresh");
    fresh->local.position = Vec3(-30, 0.5f, 30);
    fresh->AddComponent<BoxCollider>()->size = Vec3(2, 1, 2);
    fresh->AddComponent<RigidBody>();
    RaycastHit hit;
    physics->Raycast(Vec3(0, 50, 0), Vec3(0, -1, 0), 10.0f, hit);  // builds the new body between steps
    ExpectSame(raysAround(fresh->Position()));

    const Vec3 gone = crates[2]->GetObject().Position();
    crates[2]->GetObject().SetActive(false);
    ExpectSame(raysAround(gone));
    world->Destroy(&crates[3]->GetObject());
    Frames(1);
    ExpectSame(raysAround(gone));
}

// The grid reports to the triangle callback exactly what the tree walk reports, in its order.
struct Recorder : btTriangleCallback {
    struct Call {
        int part, index;
        uint32_t v[9];
        bool operator==(const Call& o) const {
            return part == o.part && index == o.index && std::memcmp(v, o.v, sizeof v) == 0;
        }
    };
    void processTriangle(btVector3* t, int part, int index) override {
        Call c{part, index, {}};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) c.v[k * 3 + a] = Bits(t[k][a]);
        calls.push_back(c);
    }
    std::vector<Call> calls;
};

TEST(MeshRayGridTest, ReportsTheTreeWalksTrianglesInItsOrder) {
    StaticMeshBuilder b;
    b.AddGround(-200, -150, 200, 150, 0.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-190.0f, 190.0f), s(0.2f, 15.0f), a(0.0f, 90.0f);
    for (int i = 0; i < 400; ++i)
        b.AddBox(Vec3(u(rng), s(rng), u(rng) * 0.7f), Vec3(s(rng), s(rng), s(rng)), QuatFromEuler(Vec3(0, a(rng), 0)));
    for (int i = 0; i < 200; ++i) {
        Vec3 p(u(rng), s(rng), u(rng) * 0.7f);
        b.AddTriangle(p, p + Vec3(s(rng), s(rng) - 7.0f, 0), p + Vec3(0, s(rng) - 7.0f, s(rng)));
    }
    MeshCollider mc;
    mc.SetMesh(b.Build());
    ColliderShape shape = mc.CreateShape(Vec3(1.0f));
    ASSERT_TRUE(shape.rayGrid);
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape.Get());
    EXPECT_EQ(mesh->getUserPointer(), shape.rayGrid.get());
    EXPECT_EQ(shape.rayGrid->LeafCount(), 2 + 400 * 12 + 200);

    std::uniform_real_distribution<float> d(-1.0f, 1.0f), len(0.0f, 30.0f);
    int answered = 0;
    for (int i = 0; i < 20000; ++i) {
        btVector3 from(u(rng) * 1.1f, s(rng) * 1.3f - 1.0f, u(rng) * 0.85f);
        btVector3 dir(d(rng) * (i % 2 ? 0.1f : 1.0f), -1.0f, d(rng) * (i % 2 ? 0.1f : 1.0f));
        btVector3 to = from + dir.normalized() * (i % 4 ? len(rng) * 0.05f : len(rng));
        Recorder walked, gridded;
        mesh->performRaycast(&walked, from, to);
        if (!shape.rayGrid->Raycast(gridded, from, to)) continue;  // too long for the grid
        ++answered;
        ASSERT_TRUE(walked.calls == gridded.calls)
            << Describe(from, to) << ": " << walked.calls.size() << " vs " << gridded.calls.size();
    }
    EXPECT_GT(answered, 15000);
}

TEST(MeshRayGridTest, NoGridWithoutTriangles) {
    MeshCollider empty;
    EXPECT_FALSE(empty.CreateShape(Vec3(1.0f)));
    StaticMeshBuilder b;
    b.AddTriangle(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
    MeshCollider one;
    one.SetMesh(b.Build());
    ColliderShape s = one.CreateShape(Vec3(2.0f));  // scaled: the grid is the inner mesh's
    ASSERT_TRUE(s.rayGrid);
    EXPECT_EQ(s.rayGrid->LeafCount(), 1);
    Recorder r;
    EXPECT_TRUE(s.rayGrid->Raycast(r, btVector3(0.2f, 1, 0.2f), btVector3(0.2f, -1, 0.2f)));
    EXPECT_EQ(r.calls.size(), 1u);
    Recorder far;
    EXPECT_TRUE(s.rayGrid->Raycast(far, btVector3(50, 1, 50), btVector3(50, -1, 50)));  // clear of it
    EXPECT_TRUE(far.calls.empty());
}

}  // namespace
