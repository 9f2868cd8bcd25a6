// The shipped GamePlay scene, loaded headless with every engine module and real physics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/EngineHost.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/platform/CarControllerService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;
using eng::Vec3;

namespace {

const Vec3 kSpawn(-935.04f, 33.33f, -306.8337f);

// SetUp only stores whether the scene booted. Each test must assert booted before it touches the
// world or the manager.
class GamePlaySceneTest : public ::testing::Test, protected ShippedScene {
protected:
    void SetUp() override { booted = BootShipped({.dataDir = "siren-city-gameplay-scene"}); }
    void TearDown() override { ShutDownShipped(); }
    // Turns seconds into whole frames at 60 per second, rounding to the nearest: 6.2 s gives 372
    // frames.
    void Run(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    Object* Find(const char* path) { return host->GetWorld().Find(path); }
    // Looks the manager up at every call rather than keeping a pointer, since reloading the scene
    // replaces it.
    GameManager* Gm() { return GameManager::Instance.Get(); }

    bool booted = false;
};

void ExpectVehicleLayout(Object* v, const char* tag) {
    // A fatal assertion in a helper returns from the helper only, so the calling loop goes on to
    // the next vehicle.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tag, tag) << v->Path();
    EXPECT_GE(v->ChildCount(), 7) << v->Path();
    EXPECT_NE(v->GetComponent<eng::RigidBody>(), nullptr) << v->Path();
    bool controller = false;
    // Matches the component by its registered type name; one match among the components is enough.
    for (auto& c : v->Components()) controller |= std::string(c->TypeName()) == "CarController";
    EXPECT_TRUE(controller) << v->Path() << " has no CarController";
    if (std::string(tag) == "Car") {
        EXPECT_GE(v->Child(3).ChildCount(), 2) << v->Path();
    }
}

}  // namespace

// Walks the fields registered for GameManager instead of naming them, so a newly registered
// reference or array is checked without changing this test.
TEST_F(GamePlaySceneTest, EveryControllerReferenceIsFilled) {
    ASSERT_TRUE(booted);
    Frames(1);
    ASSERT_NE(Gm(), nullptr);
    const eng::TypeInfo* t = eng::Registry::Find("GameManager");
    ASSERT_NE(t, nullptr);
    for (auto& f : t->fields) {
        // Static fields belong to the class, not to this scene's object, so the scene does not
        // have to fill them.
        if (f.isStatic) continue;
        if (f.kind == "object" || f.kind == "component") {  // references
            eng::Value v = f.get(Gm());
            // Fails both when the value holds something other than an entity and when it holds a
            // null entity.
            auto* e = std::get_if<eng::Entity*>(&v);
            EXPECT_TRUE(e && *e) << f.name << " is not set";
        } else if (f.length) {
            int n = f.length(Gm());
            EXPECT_GE(n, f.minLength) << f.name;
            // Only arrays that offer element access are checked entry by entry; others are checked
            // for their minimum length alone.
            if (f.element) {
                for (int i = 0; i < n; ++i) EXPECT_NE(f.element(Gm(), i), nullptr) << f.name << "[" << i << "]";
            }
        }
    }
}

TEST_F(GamePlaySceneTest, VehiclesHaveTheirLayout) {
    ASSERT_TRUE(booted);
    Frames(1);
    GameManager* gm = Gm();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->Players.Length(), 5);
    for (int i = 0; i < 5; ++i) ExpectVehicleLayout(gm->Players[i].Get(), "Car");
    DriveExitSys* des = DriveExitSys::instance.Get();
    ASSERT_NE(des, nullptr);
    EXPECT_GE(des->Cars.Length(), 4);
    for (int i = 0; i < des->Cars.Length(); ++i) ExpectVehicleLayout(des->Cars[i].Get(), "Car");
    ASSERT_EQ(des->Quards.Length(), 2);
    for (int i = 0; i < 2; ++i) ExpectVehicleLayout(des->Quards[i].Get(), "Quard");
    EXPECT_EQ(gm->HelicopterFlight->GetObject().tag, "chopper");
}

TEST_F(GamePlaySceneTest, SpawnPointLiesOnARoad) {
    ASSERT_TRUE(booted);
    Object* city = Find("ENV/City");
    ASSERT_NE(city, nullptr);
    auto* gen = city->GetComponent<eng::CityGenerator>();
    ASSERT_NE(gen, nullptr);
    // Road lines repeat every block plus road along x. Dividing by this step gives a position in
    // road numbers, and rounding it gives the nearest road. With blocks of 60 and roads of 12, for
    // example, the step is 72; a spawn 0.05 steps off the line is 3.6 units away, within the
    // allowed 12 / 2 - 1.5 = 4.5.
    float step = gen->blockSize + gen->roadWidth;
    float along = (kSpawn.x - gen->origin.x) / step;
    float nearest = std::round(along);
    EXPECT_LE(std::fabs(along - nearest) * step, gen->roadWidth / 2 - 1.5f);  // a car width inside the road
    EXPECT_GE(nearest, 0);
    // The upper bound is inclusive because a row of blocksX blocks has blocksX + 1 road lines,
    // counting both edges.
    EXPECT_LE(nearest, gen->blocksX);
    EXPECT_GT(kSpawn.z, gen->origin.z);
    EXPECT_LT(kSpawn.z, gen->origin.z + gen->blocksZ * step);
    EXPECT_LT(gen->origin.y, kSpawn.y);
}

TEST_F(GamePlaySceneTest, StartPlacesTheChosenCarAndHidesTheDriveButtons) {
    ASSERT_TRUE(booted);
    Frames(2);
    Object* car = Find("Garage/Car0");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->ActiveSelf());
    // Physics is running in these frames, so the car is allowed to settle a little instead of
    // having to match the spawn exactly.
    EXPECT_NEAR(glm::distance(car->Position(), kSpawn), 0.0f, 0.3f);
    EXPECT_FALSE(Find("Canvas/Hud/DriveBtn")->ActiveSelf());
    EXPECT_FALSE(Find("Canvas/Hud/ExitBtn")->ActiveSelf());
    EXPECT_TRUE(Find("ENV")->ActiveSelf());
    EXPECT_TRUE(Find("LevelCubes")->ActiveSelf());
}

TEST_F(GamePlaySceneTest, ReplayReloadsTheSceneAndKeepsTheStatics) {
    ASSERT_TRUE(booted);
    Frames(2);
    // Kept only to compare addresses after the reload. The object it points to belongs to the old
    // scene and must not be used once Replay has been carried out.
    GameManager* first = Gm();
    GameManager::LevelNo = 2;
    GameManager::Chopperget = true;
    // Pausing first sets the time scale to 0, so the 1 expected later shows that Replay restores
    // it.
    first->Pause();
    first->Replay();
    Frames(2);
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    ASSERT_NE(Gm(), nullptr);
    EXPECT_NE(Gm(), first);
    EXPECT_EQ(GameManager::LevelNo, 2);
    EXPECT_TRUE(GameManager::Chopperget);
    EXPECT_NEAR(glm::distance(Find("Garage/Car0")->Position(), kSpawn), 0.0f, 0.3f);
}

TEST_F(GamePlaySceneTest, HidingTheCharacterIsNotAnExitAndShowingItIsAFreshEntry) {
    ASSERT_TRUE(booted);
    Frames(2);
    Object* player = Find("Character");
    Object* car = Find("Garage/Car0");
    // Standing beside the car is enough to be counted as in it; no button is pressed before the
    // assertions below.
    player->SetPosition(Find("Markers/BesideOwnCar")->Position());
    Frames(3);
    ASSERT_EQ(DriveExitSys::currentCar.Get(), car);
    ASSERT_TRUE(DriveExitSys::isDriving);
    DriveExitSys::instance->Drive();
    // Long enough for the whole seating sequence, after which the character is hidden and has
    // become a child of the car.
    Run(6.2);
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_EQ(player->Parent(), car);
    Run(1);
    EXPECT_EQ(DriveExitSys::currentCar.Get(), car);  // no exit while hidden
    EXPECT_TRUE(DriveExitSys::isDriving);
    // Exit clears isDriving at once. The character is then visible again beside the car, so within
    // three frames it is taken as entering anew.
    DriveExitSys::instance->Exit();
    EXPECT_FALSE(DriveExitSys::isDriving);
    Frames(3);
    EXPECT_TRUE(DriveExitSys::isDriving);  // entered again where the car stands
    EXPECT_EQ(DriveExitSys::currentCar.Get(), car);
}
