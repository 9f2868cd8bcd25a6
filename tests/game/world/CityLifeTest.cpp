// The living city: traffic cars dressed as full cars, traffic and crowd density by memory and by
// setting, where traffic and crowd are told the player is, and the small-device rule.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/world/Crowd.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/CityDensity.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/world/CityLife.h"
#include "game/world/TrafficCarHorn.h"
#include "tests/game/GameFixture.h"

using eng::Object;
using eng::Vec3;

namespace {

// A traffic group of ten cars to build on a loop, a crowd and the CityLife that runs them.
class CityLifeTest : public ::testing::Test {
protected:
    // Saved settings and the vehicle statics outlive a world, so they are cleared before the scene
    // is built. A leftover density setting would win over the memory size that a test sets.
    void SetUp() override {
        eng::Time::Reset();
        eng::PrefStore::Instance().ForgetAllForTest();
        VehicleEntry::ResetStatics();
        physics = std::make_unique<eng::PhysicsWorld>();
        world = std::make_unique<eng::World>();
        world->AddSystem(physics.get());
    }
    // The world goes first because it was given a plain pointer to the physics system and must not
    // outlive it. The global state is then cleared again, so tests from other files in the same
    // program start clean of it.
    void TearDown() override {
        world.reset();
        physics.reset();
        eng::PrefStore::Instance().ForgetAllForTest();
        eng::Device::SetSystemMemoryMB(0);
        VehicleEntry::ResetStatics();
    }
    // Builds the scene; nothing starts before the first frame.
    void Build() {
        // Callbacks are held back while objects are created, so components do not wake before
        // their fields are filled. Once the scene is complete the trees are activated by hand; the
        // loop uses an index and reads the size again each time, so it stays valid if activation
        // adds root objects.
        world->suspendCallbacks = true;
        traffic = world->CreateObject("Traffic");
        group = world->CreateObject("Group0", traffic)->AddComponent<eng::TrafficSystem>();
        // The closed loop is 200 + 150 + 200 + 150 = 700 m long, so ten cars stand 70 m apart. The
        // sound checks rely on that spacing.
        group->routePoints = {{0, 0, 0}, {0, 0, 200}, {150, 0, 200}, {150, 0, 0}};
        group->spawnCount = 10;
        crowd = world->CreateObject("Crowd")->AddComponent<eng::Crowd>();
        life = world->CreateObject("CityLife")->AddComponent<CityLife>();
        life->Traffic = traffic;
        life->Crowd = crowd;
        life->carModels = {"assets/models/saloon_silver.glb", "assets/models/van_blue.glb"};
        life->glassModels = {"assets/models/saloon_glass.glb", ""};
        life->wheelNodes = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
        world->suspendCallbacks = false;
        for (size_t i = 0; i < world->Roots().size(); ++i) world->ActivateTree(world->Roots()[i].get());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
    }

    // Declared before the world so that, even without TearDown, members are destroyed in reverse
    // order and the world still goes first.
    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::World> world;
    Object* traffic = nullptr;
    eng::TrafficSystem* group = nullptr;
    eng::Crowd* crowd = nullptr;
    CityLife* life = nullptr;
};

TEST_F(CityLifeTest, EverySpawnedCarIsAFullCar) {
    // Enough memory for full density, so all ten cars stay and each can be inspected.
    eng::Device::SetSystemMemoryMB(16384);
    Build();
    world->CreateObject("Camera")->AddComponent<eng::Camera>();  // at the loop's first corner
    Frames(1);
    ASSERT_EQ(group->CarCount(), 10);
    EXPECT_EQ(life->Dressed(), 10);
    for (int i = 0; i < 10; ++i) {
        Object& car = group->Car(i)->GetObject();
        SCOPED_TRACE(car.name);
        Object* body = car.FindChild("Body");
        ASSERT_NE(body, nullptr);
        // Models are dealt out in turn by car index: car 0 gets the first, car 1 the second, car 2
        // the first again.
        EXPECT_EQ(body->GetComponent<eng::MeshRenderer>()->mesh, life->carModels[static_cast<size_t>(i % 2)]);
        EXPECT_EQ(car.FindChild("Glass") != nullptr, i % 2 == 0);  // the van model has no windows file here
        // The wheels drawn from the model's wheel nodes (the body leaves them out), posed by the
        // controller.
        EXPECT_EQ(body->GetComponent<eng::MeshRenderer>()->excludeNodes, "Wheel_FL,Wheel_FR,Wheel_RL,Wheel_RR");
        ASSERT_EQ(group->Car(i)->wheelObjects.Length(), 4);
        const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        for (int w = 0; w < 4; ++w) {
            Object* wheel = car.FindChild(wheels[w]);
            ASSERT_NE(wheel, nullptr);
            EXPECT_EQ(group->Car(i)->wheelObjects[w].Get(), wheel);
            // The order of wheelNodes has to match the controller's wheel order, front left, front
            // right, rear left, rear right, or a wheel would be drawn in another wheel's place.
            EXPECT_EQ(wheel->GetComponent<eng::MeshRenderer>()->node, life->wheelNodes[static_cast<size_t>(w)]);
        }
        // Brake lamps handed to the driver.
        Object* brake = car.FindChild("BrakeLights");
        ASSERT_NE(brake, nullptr);
        EXPECT_EQ(car.GetComponent<eng::AIDriver>()->brakeLights.Get(), brake);
        // Engine sound on the controller while the car is within hearing; a horn in a trigger
        // around the car.
        auto* engine = car.GetComponent<eng::AudioSource>();
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->clip, "engine");
        // The camera sits at the origin, so the length of a car's position is its distance from
        // the listener. Beyond that range the AudioSource still exists, but the controller has no
        // engine sound.
        const bool heard = glm::length(car.Position()) < life->engineHearing;
        EXPECT_EQ(group->Car(i)->engineSound.Get() == engine, heard);
        Object* zone = car.FindChild("HornZone");
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->GetComponent<eng::BoxCollider>()->isTrigger);
        auto* horn = zone->GetComponent<TrafficCarHorn>();
        ASSERT_NE(horn, nullptr);
        EXPECT_EQ(horn->Horn->clip, "horn");
    }
    ASSERT_EQ(life->EnginesSounding(), 1);  // the cars are 70 m apart: the one at the corner
    Frames(30);
    // Car 5 is half the loop away, 350 m along the road, which puts it near the far corner, about
    // 250 m from the camera in a straight line.
    EXPECT_TRUE(group->Car(0)->GetObject().GetComponent<eng::AudioSource>()->IsPlaying());
    EXPECT_FALSE(group->Car(5)->GetObject().GetComponent<eng::AudioSource>()->IsPlaying());
}

TEST_F(CityLifeTest, TheSceneLeavesNoDresserBehind) {
    Build();
    Frames(1);
    // The spawn hook is static and outlives the scene. If it stayed set, the next scene's traffic
    // would call into a CityLife that no longer exists. After the reset, the fixture's raw
    // pointers to group, crowd and life must not be used.
    ASSERT_TRUE(static_cast<bool>(eng::TrafficSystem::onCarSpawned));
    world.reset();
    EXPECT_FALSE(static_cast<bool>(eng::TrafficSystem::onCarSpawned));
}

// One row of memory size and saved settings with the density expected from them. Car count and
// crowd share use the same steps: 0.3 gives 3 of ten cars, 0.6 gives 6 and 1.0 gives 10.
struct DensityCase {
    const char* name;
    int memoryMB;
    int trafficSetting;  // -100: none saved
    int crowdSetting;
    int cars;  // of the ten the group builds
    float crowdShare;
};

class Density : public CityLifeTest, public ::testing::WithParamInterface<DensityCase> {};

// A saved setting wins over memory, and traffic and crowd are decided separately. Settings and
// memory must be in place before Build and the first frame. The marker for "none saved" is -100
// because a negative value such as -4 is itself a case to test.
TEST_P(Density, FromTheSettingElseFromMemory) {
    const DensityCase& c = GetParam();
    eng::Device::SetSystemMemoryMB(c.memoryMB);
    if (c.trafficSetting != -100) eng::PrefStore::Instance().SetInt(CityDensity::kTrafficKey, c.trafficSetting);
    if (c.crowdSetting != -100) eng::PrefStore::Instance().SetInt(CityDensity::kCrowdKey, c.crowdSetting);
    Build();
    Frames(1);
    EXPECT_EQ(group->CarCount(), c.cars);
    EXPECT_FLOAT_EQ(crowd->density, c.crowdShare);
}

// The memory rows pin the edges: 8192 MB still gets the middle step, 8193 the full one. Settings
// 0, 1 and 2 stand for the three steps; 7 is clamped to 2 and gives 10 cars, -4 is clamped to 0
// and gives a share of 0.3. In the row with 1 and -100, traffic follows its setting while the
// crowd falls back to memory.
INSTANTIATE_TEST_SUITE_P(Cases, Density,
                         ::testing::Values(DensityCase{"small_device", 4096, -100, -100, 3, 0.3f},
                                           DensityCase{"mid_device", 6144, -100, -100, 6, 0.6f},
                                           DensityCase{"mid_device_top", 8192, -100, -100, 6, 0.6f},
                                           DensityCase{"big_device", 8193, -100, -100, 10, 1.0f},
                                           DensityCase{"set_low_on_a_big_device", 16384, 0, 0, 3, 0.3f},
                                           DensityCase{"set_high_on_a_small_device", 2048, 2, 2, 10, 1.0f},
                                           DensityCase{"each_set_on_its_own", 16384, 1, -100, 6, 1.0f},
                                           DensityCase{"out_of_range_clamped", 6144, 7, -4, 10, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CityLifeTest, TrafficAndCrowdAreToldWhereThePlayerIsAndWhoseSirenIsOn) {
    Build();
    Object* cam = world->CreateObject("Camera");
    cam->AddComponent<eng::Camera>();
    // A police car: its child 2 holds the siren lights.
    Object* police = world->CreateObject("Police");
    // All parts start switched off, so the siren lights at child 2 are dark until a step turns
    // them on.
    for (int i = 0; i < 7; ++i) world->CreateObject("Part" + std::to_string(i), police)->SetActive(false);
    Frames(1);
    EXPECT_EQ(group->focus.Get(), cam);
    EXPECT_EQ(crowd->focus.Get(), cam);
    EXPECT_FALSE(group->sirenCar);
    EXPECT_FALSE(crowd->danger);

    // Danger needs only a driven car, while the siren needs driving and lit siren lights together.
    // In the last step the lights are still on and currentCar is still set, but with nobody
    // driving both must be cleared again.
    struct {
        bool driving, sirenOn;
        bool siren, danger;
    } steps[] = {{true, false, false, true}, {true, true, true, true}, {false, true, false, false}};
    for (auto& s : steps) {
        VehicleEntry::currentCar = police;
        VehicleEntry::isDriving = s.driving;
        police->Child(2).SetActive(s.sirenOn);
        Frames(1);
        EXPECT_EQ(group->sirenCar.Get() == police, s.siren) << s.driving << s.sirenOn;
        EXPECT_EQ(crowd->danger.Get() == police, s.danger) << s.driving << s.sirenOn;
    }
}

struct ThinCase {
    int memoryMB;
    float crowdShare;  // after the quality rule, the crowd set to high before
};

class SmallDeviceCrowd : public GameFixture, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(SmallDeviceCrowd, TheQualityRuleThinsTheCrowdToo) {
    // The crowd is placed under ENV, where the shipped scene keeps it too. It starts at full
    // density so that any thinning must come from the quality rule.
    auto* c = Make("Crowd", gm->ENV.Get())->AddComponent<eng::Crowd>();
    c->density = 1.0f;
    gm->SetQualitySettings(GetParam().memoryMB);
    EXPECT_FLOAT_EQ(c->density, GetParam().crowdShare);
    EXPECT_EQ(gm->Trees->ActiveSelf(), GetParam().memoryMB > 4096);  // and the rule's own steps
}

// 4096 MB still counts as a small device and 4097 does not, so the limit itself belongs to the
// thinned side.
INSTANTIATE_TEST_SUITE_P(Memory, SmallDeviceCrowd,
                         ::testing::Values(ThinCase{4096, 0.3f}, ThinCase{1024, 0.3f}, ThinCase{4097, 1.0f}));

}  // namespace
