// Physics cost of a busy street: the player's car, 20 AI cars and 200 loose props on a city-sized
// static mesh. Prints the mean fixed step of the engine's physics (with the AI drivers), then the
// same bodies with the same open-loop driving inputs in the engine and in a bare Bullet world, and
// last the engine's overhead over bare Bullet as a ratio.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/VehicleBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/StaticMeshBuilder.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBlocks = 12;      // 12 x 12 blocks
constexpr float kBlock = 80.0f;  // block pitch, metres (960 m square city)
constexpr float kRoad = 14.0f;   // road width
constexpr int kAICars = 20;
constexpr int kProps = 200;
// Three seconds at 60 steps a second before timing begins. Every run goes through 180 + 1200 =
// 1380 steps, but only the last 1200 count towards the mean.
constexpr int kWarmup = 180;
constexpr int kSteps = 1200;

float Half() {
    // 12 * 80 * 0.5 = 480, so the city is centred on the origin and spans -480 to 480 on x and z.
    return kBlocks * kBlock * 0.5f;
}

// Ground plus one box building per block.
std::shared_ptr<const TriangleMesh> CityMesh() {
    StaticMeshBuilder b;
    float h = Half();
    // The ground in tiles, as a city generator would lay it.
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j)
            b.AddGround(-h + i * kBlock, -h + j * kBlock, -h + (i + 1) * kBlock, -h + (j + 1) * kBlock, 0.0f);
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            float cx = -h + (i + 0.5f) * kBlock, cz = -h + (j + 0.5f) * kBlock;
            // The remainder gives nine heights from 10 to 58 m with no random source, so every
            // call builds the same city.
            float height = 10.0f + static_cast<float>((i * 7 + j * 13) % 9) * 6.0f;
            // The box is centred in its block and 80 - 14 = 66 m wide. That leaves 7 m free on
            // each side of a block line, which makes a 14 m road centred on RoadLine.
            b.AddBox(Vec3(cx, height * 0.5f, cz), Vec3(kBlock - kRoad, height, kBlock - kRoad));
        }
    return b.Build();
}

// Road centre line x (or z) of road k.
float RoadLine(int k) {
    return -Half() + k * kBlock;
}

// Only the inner roads 1 to 11 are used. Car 0 lands on road 1 at x = -400 + 3 = -397, z = -450.
// Car 11 is back on road 1, but the integer division moves it 200 m on and 11 % 3 adds 120 m, so z
// = -130.
Vec3 CarStart(int i) {
    // Cars on the north-south roads, spread out.
    int road = 1 + (i % (kBlocks - 1));
    float z = -Half() + 30.0f + static_cast<float>(i / (kBlocks - 1)) * 200.0f + static_cast<float>(i % 3) * 60.0f;
    return Vec3(RoadLine(road) + 3.0f, 0.05f, z);
}

// Props stand 5.5 m from a road's centre line, inside its 7 m half width. Of every four, the first
// two lie along a north-south road and the next two along an east-west one. Prop 5: road 5 is at
// -80, so x = -74.5, y = 0.3 + 2 * 0.6 = 1.5 and z = -460 + 185 = -275.
Vec3 PropStart(int i) {
    int road = i % (kBlocks + 1);
    float along = -Half() + 20.0f + static_cast<float>((i * 37) % 900);
    float side = (i % 2) ? 5.5f : -5.5f;
    return i % 4 < 2 ? Vec3(RoadLine(road) + side, 0.3f + (i % 3) * 0.6f, along)
                     : Vec3(along, 0.3f + (i % 3) * 0.6f, RoadLine(road) + side);
}

// The open-loop inputs every car gets in the comparison runs.
void Inputs(int car, int step, float& throttle, float& steer) {
    // Each car brakes or reverses for one 240-step phase in five, shifted by its index: car 4 does
    // so in steps 0 to 239, car 0 in steps 960 to 1199. The result depends on car and step alone,
    // which is what keeps the engine and bare runs comparable.
    throttle = (step / 240 + car) % 5 == 4 ? -0.5f : 0.7f;
    // One full swing of the wheel takes about 628 steps, and the car index shifts the phase so the
    // cars don't all turn together.
    steer = 0.15f * std::sin(static_cast<float>(step) * 0.01f + static_cast<float>(car));
}

// Times the physics world's fixed step: systems before and after it in the world's list.
struct StepTimer : EngineSystem {
    // Both timers of a scene point at the same start time and total. The one with stop unset
    // writes the start, the other adds the elapsed microseconds.
    Clock::time_point* start = nullptr;
    double* total = nullptr;
    bool stop = false;
    void FixedStep(float) override {
        if (stop)
            *total += std::chrono::duration<double, std::micro>(Clock::now() - *start).count();
        else
            *start = Clock::now();
    }
};

struct EngineScene {
    // Members are destroyed in reverse order, so the physics system outlives the world it is
    // registered with.
    PhysicsWorld physics;
    World world;
    Clock::time_point started;
    double micros = 0.0;
    StepTimer before, after;
    std::vector<CarController*> cars;

    explicit EngineScene(bool aiDrivers) {
        // These pointers lead into this very object, so a scene must stay where it was built and
        // not be copied or moved.
        before.start = after.start = &started;
        before.total = after.total = &micros;
        after.stop = true;
        // The order of these three calls is the measurement: the physics has to sit directly
        // between the two timers, and any system added between them would be counted too.
        world.AddSystem(&before);
        world.AddSystem(&physics);
        world.AddSystem(&after);
        Object* city = world.CreateObject("City");
        city->AddComponent<MeshCollider>()->SetMesh(CityMesh());
        for (int i = 0; i <= kAICars; ++i) {
            CarController* car = VehicleBuilder::Make(world, i ? "AICar" : "Player", CarStart(i), 0.0f);
            cars.push_back(car);
            // Car 0 gets neither an AI driver nor external control. It is driven through the input
            // axes that Run sets every frame.
            if (i == 0) continue;
            if (aiDrivers) {
                // Round the block to the east of its road, turning at the crossings.
                Vec3 s = CarStart(i);
                // Rounds up to the first crossing ahead of the car. Car 1 starts at z = -390, so
                // (90 / 80) rounds up to 2 and z0 is -320.
                float z0 = RoadLine(static_cast<int>(std::ceil((s.z + Half()) / kBlock)));
                auto* ai = car->GetObject().AddComponent<AIDriver>();
                ai->cruiseSpeed = 45.0f;
                // The car keeps 3 m east of its own road's line. Adding 80 - 6 = 74 m puts the
                // return leg 3 m west of the next road's line, so the loop stays on the roads
                // around one block.
                ai->SetRoute({Vec3(s.x, 0, z0), Vec3(s.x, 0, z0 + kBlock), Vec3(s.x + kBlock - 6.0f, 0, z0 + kBlock),
                              Vec3(s.x + kBlock - 6.0f, 0, z0)},
                             0);
            } else {
                car->SetExternalControl(true);
            }
        }
        for (int i = 0; i < kProps; ++i) {
            Object* o = world.CreateObject("Prop");
            o->local.position = PropStart(i);
            o->AddComponent<BoxCollider>()->size = Vec3(0.5f);
            auto* rb = o->AddComponent<RigidBody>();
            rb->mass = 20.0f;
        }
    }

    // Runs `steps` frames; returns the mean physics step in microseconds over the last `measured`.
    double Run(int warmup, int measured, bool openLoop) {
        for (int s = 0; s < warmup + measured; ++s) {
            // Drops what the timers gathered during warm-up, so the total covers the measured
            // frames alone.
            if (s == warmup) micros = 0.0;
            float throttle, steer;
            Inputs(0, s, throttle, steer);
            Input::SetAxis(Input::ThrottleAxis, throttle);
            Input::SetAxis(Input::SteerAxis, steer);
            // With AI drivers this is skipped, as their components steer cars 1 and up. Car 0
            // follows the axes in both modes.
            if (openLoop)
                for (size_t i = 1; i < cars.size(); ++i) {
                    Inputs(static_cast<int>(i), s, throttle, steer);
                    cars[i]->SetDriveInput(throttle, steer, false);
                }
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
        // The divisor counts frames, so this is the mean per fixed step as long as each 1/60 s
        // frame runs exactly one.
        return micros / measured;
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        for (CarController* c : cars) sum += c->SpeedKmh();
        return sum / static_cast<float>(cars.size());
    }
};

// Wheel rays that take any solid as ground (Bullet's default takes rigid bodies only) and skip
// the vehicle's own chassis.
struct WheelRays : btVehicleRaycaster {
    WheelRays(btCollisionWorld* w, const btCollisionObject* self) : world(w), chassis(self) {}
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btVector3& a, const btVector3& b, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b), self(s) {}
        bool needsCollision(btBroadphaseProxy* p) const override {
            // The ray starts within the car, so without the first test it could hit the car's own
            // chassis. The base test keeps the usual collision group filtering.
            return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
        }
        const btCollisionObject* self;
    };
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Ray ray(from, to, chassis);
        world->rayTest(from, to, ray);
        // The vehicle reads null as a wheel in the air, and any other pointer as ground contact
        // described by the filled-in result.
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
    btCollisionWorld* world;
    const btCollisionObject* chassis;
};

// The same bodies straight on Bullet: mesh, raycast vehicles with the same tuning, box props.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The triangle array below points into this mesh without copying it, and the shape points at
    // the array. Declaring mesh, arrays and shapes in this order destroys each user before the
    // data it reads.
    std::shared_ptr<const TriangleMesh> mesh = CityMesh();
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::vector<float> steerAngles;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    CarController tuningSource;  // the engine's car defaults, read only

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Only active objects then get their bounds refreshed each step, so sleeping props and the
        // city, which is marked as sleeping below, are left out.
        world.setForceUpdateAllAabbs(false);
        btIndexedMesh part;
        part.m_numTriangles = mesh->TriangleCount();
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        arrays = std::make_unique<btTriangleIndexVertexArray>();
        // PHY_INTEGER means 32-bit indices, matching the uint32_t stride set above.
        arrays->addIndexedMesh(part, PHY_INTEGER);
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true));
        // A plain collision object is static by default. Since it is no rigid body, Bullet's
        // default wheel raycaster would pass over it, which is why WheelRays is needed.
        auto city = std::make_unique<btCollisionObject>();
        city->setCollisionShape(shapes.back().get());
        city->setActivationState(ISLAND_SLEEPING);  // as Bullet does for static bodies
        world.addCollisionObject(city.get());
        objects.push_back(std::move(city));

        const CarController& t = tuningSource;
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = t.suspensionStiffness;
        tuning.m_suspensionCompression = t.suspensionCompression;
        tuning.m_suspensionDamping = t.suspensionDamping;
        // Bullet wants the travel in centimetres, while the rest length is in metres.
        tuning.m_maxSuspensionTravelCm = t.suspensionRestLength * 100.0f;
        tuning.m_frictionSlip = t.tyreGrip;
        tuning.m_maxSuspensionForce = t.maxSuspensionForce;
        // Bullet takes half extents: the box is 1.8 m wide, 0.9 m high and 4.3 m long.
        auto* chassisBox = new btBoxShape(btVector3(0.9f, 0.45f, 2.15f));
        shapes.emplace_back(chassisBox);
        auto* chassis = new btCompoundShape(false, 1);
        Vec3 com = t.centerOfMass;
        // A Bullet body's origin is its centre of mass. Shifting the box by -com leaves its centre
        // 0.9 m above the car's own origin, and the same shift is applied to the start position
        // and the wheels below.
        chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-com.x, 0.9f - com.y, -com.z)),
                               chassisBox);
        shapes.emplace_back(chassis);
        btVector3 inertia;
        chassis->calculateLocalInertia(1200.0f, inertia);
        for (int i = 0; i <= kAICars; ++i) {
            Vec3 p = CarStart(i) + com;
            btRigidBody::btRigidBodyConstructionInfo info(1200.0f, nullptr, chassis, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto* body = new btRigidBody(info);
            body->setDamping(0.01f, 0.4f);  // about the engine's drag 0.01 and angular drag 0.5
            // Engine force and steering don't wake a sleeping body, so a car that came to rest
            // would otherwise stop responding.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body);
            objects.emplace_back(body);
            raycasters.push_back(std::make_unique<WheelRays>(&world, body));
            auto v = std::make_unique<btRaycastVehicle>(tuning, body, raycasters.back().get());
            // Right is x, up is y and forward is z, which fits the wheels' downward direction and
            // their axle along -x.
            v->setCoordinateSystem(0, 1, 2);
            for (size_t w = 0; w < t.wheelPositions.size(); ++w) {
                Vec3 c = t.wheelPositions[w] - com;
                btWheelInfo& wi = v->addWheel(btVector3(c.x, c.y, c.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                              t.suspensionRestLength, t.wheelRadius, tuning, w < 2);
                wi.m_rollInfluence = t.rollInfluence;
            }
            // As an action the vehicle is updated by the world within each step, so its wheel rays
            // and tyre forces fall inside the timed span.
            world.addAction(v.get());
            vehicles.push_back(std::move(v));
        }
        auto* propShape = new btBoxShape(btVector3(0.25f, 0.25f, 0.25f));
        // Bullet keeps a box's margin inside its extents, so the prop still measures 0.5 m a side.
        propShape->setMargin(0.04f);
        shapes.emplace_back(propShape);
        btVector3 propInertia;
        propShape->calculateLocalInertia(20.0f, propInertia);
        for (int i = 0; i < kProps; ++i) {
            Vec3 p = PropStart(i);
            btRigidBody::btRigidBodyConstructionInfo info(20.0f, nullptr, propShape, propInertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto* body = new btRigidBody(info);
            world.addRigidBody(body);
            objects.emplace_back(body);
        }
    }

    ~BareScene() {
        // The member vectors are freed before the world, whose own destructor still visits
        // whatever is registered. Everything must therefore be taken out here first.
        for (auto& v : vehicles) world.removeAction(v.get());
        // Counting down keeps the index valid while each removal shortens the array.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    // Same driving rules as the car controller, on the same inputs.
    void Drive(int step) {
        const CarController& t = tuningSource;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            btRaycastVehicle& v = *vehicles[i];
            float throttle, steer;
            Inputs(static_cast<int>(i), step, throttle, steer);
            float speed = v.getCurrentSpeedKmHour();
            float engine = 0.0f, brake = 0.0f;
            // New entries start at zero, so all wheels point straight ahead on the first step.
            steerAngles.resize(vehicles.size());
            float share = std::clamp(std::abs(speed) / t.maxSpeed, 0.0f, 1.0f);
            // The steering lock shrinks linearly with speed, from the full angle at standstill to
            // highSpeedSteer times that angle at maxSpeed and beyond.
            float lock = glm::radians(t.maxSteerAngle) * (1.0f - (1.0f - t.highSpeedSteer) * share);
            float maxStep = t.steerSpeed / 60.0f;
            // The wheels move towards the wanted angle by at most one step's worth of steerSpeed,
            // so a sudden input doesn't snap them over.
            steerAngles[i] += std::clamp(steer * lock - steerAngles[i], -maxStep, maxStep);
            if (throttle > 0.0f)
                engine = speed < t.maxSpeed ? t.motorForce * throttle : 0.0f;
            else if (speed > 1.0f)
                brake = t.brakeForce * -throttle;
            else if (-speed < t.maxReverseSpeed)
                engine = 0.6f * t.motorForce * throttle;
            for (int w = 0; w < v.getNumWheels(); ++w) {
                // Wheels 0 and 1 steer, the later ones drive. Each driven wheel gets half the
                // force, so a rear pair delivers the whole of it.
                v.applyEngineForce(w >= 2 ? engine * 0.5f : 0.0f, w);
                // Bullet takes the brake as an impulse per step, unlike the engine force, hence
                // the division by the step rate.
                v.setBrake(brake / 60.0f, w);
                v.setSteeringValue(w < 2 ? steerAngles[i] : 0.0f, w);
            }
        }
    }

    double Run(int warmup, int measured) {
        double micros = 0.0;
        for (int s = 0; s < warmup + measured; ++s) {
            auto start = Clock::now();
            Drive(s);
            // Zero substeps makes Bullet advance exactly one step of the given length, without
            // interpolation or leftover time.
            world.stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
            if (s >= warmup) micros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        return micros / measured;
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        // Bullet's speed is negative in reverse, so the size is taken to keep reversing cars from
        // cancelling out the others.
        for (auto& v : vehicles) sum += std::abs(v->getCurrentSpeedKmHour());
        return sum / static_cast<float>(vehicles.size());
    }
};

// Slot 0 is the AI run, 1 the open-loop engine run and 2 bare Bullet. Each round overwrites them,
// so the last round's speeds are printed.
float lastSpeed[3];

double EngineRun(bool ai) {
    // Time and input are global, so they are reset before each scene to give every round the same
    // start.
    Time::Reset();
    Input::Reset();
    EngineScene scene(ai);
    double t = scene.Run(kWarmup, kSteps, !ai);
    lastSpeed[ai ? 0 : 1] = scene.MeanSpeed();
    return t;
}

double BareRun() {
    BareScene scene;
    double t = scene.Run(kWarmup, kSteps);
    lastSpeed[2] = scene.MeanSpeed();
    return t;
}

}  // namespace

int main() {
    const int rounds = 3;
    double aiStep = 1e30, engineStep = 1e30, bareStep = 1e30;
    for (int r = 0; r < rounds; ++r) {
        // Other work on the machine can only lengthen a run, so the smallest mean of the rounds is
        // kept. Taking the three kinds in turn spreads a slow spell over all of them.
        aiStep = std::min(aiStep, EngineRun(true));
        engineStep = std::min(engineStep, EngineRun(false));
        bareStep = std::min(bareStep, BareRun());
    }
    std::printf("bodies: %d cars, %d props, city mesh %d triangles\n", kAICars + 1, kProps,
                CityMesh()->TriangleCount());
    std::printf("mean car speed at the end (km/h): with AI %.1f, engine %.1f, bare %.1f\n", lastSpeed[0], lastSpeed[1],
                lastSpeed[2]);
    std::printf("physics_step_with_ai: %.3f ms\n", aiStep / 1000.0);
    std::printf("physics_step_engine: %.3f ms\n", engineStep / 1000.0);
    std::printf("physics_step_bare_bullet: %.3f ms\n", bareStep / 1000.0);
    // Uses the open-loop engine run, since bare Bullet has no AI drivers to compare with. A ratio
    // of 1.2 would mean the engine's step costs 20% more.
    std::printf("physics_overhead_ratio: %.3f ratio\n", engineStep / bareStep);
    return 0;
}
