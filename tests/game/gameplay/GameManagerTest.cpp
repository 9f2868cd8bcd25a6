/*
 * Checks GameManager inside the GameFixture scene: what scene start sets up, what each frame
 * switches while the helicopter flies or the player marker moves, and what the pause, navigation
 * and music handlers change. A test arranges objects and statics, steps time with Frames or Run,
 * then reads back active states, positions and the calls recorded in ads. Scene start happens in
 * the first stepped frame, so the chosen vehicle index and the memory size must be set before it.
 * Tests of later behaviour step that frame first and clear ads.calls when they compare advert
 * calls, because scene start makes banner calls of its own.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/game/GameFixture.h"

using eng::Object;
using eng::Vec3;

namespace {
// World position the chosen vehicle must have after InitializePlayer. It is written out here, so
// moving the spawn point means changing this constant too.
const Vec3 kSpawn(-935.04f, 33.33f, -306.8337f);

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

using SceneStartTest = GameFixture;

TEST_F(SceneStartTest, ActivatesEnvironmentAndStartsInOrder) {
    EXPECT_TRUE(gm->ENV->ActiveSelf());  // at activation, before the first frame
    // A value other than 60, so the 60 read below can only have been set by scene start.
    eng::Time::targetFrameRate = 30;
    Frames(1);
    EXPECT_EQ(GameManager::Instance.Get(), gm);
    // Comparing the whole list checks the order of the two calls and also that scene start makes
    // no further advert call.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowBanner TopLeft", "HideBanner TopRight"}));
    EXPECT_TRUE(Playing(gm->GamePlay_Bg.Get()));
    EXPECT_TRUE(gm->Level_Cubes->ActiveSelf());
    EXPECT_EQ(eng::Time::targetFrameRate, 60);
}

class InitializePlayerTest : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(InitializePlayerTest, PlacesTheChosenVehicleAtTheSpawnPoint) {
    int k = GetParam();
    // Scene start reads this static index, so it has to be set before the first frame.
    VehicleSelection::_index = k;
    // The yaw and roll make the later zero angles meaningful: placing the vehicle has to reset its
    // rotation as well as its position.
    players[k]->SetEulerAngles(Vec3(0, 45, 10));
    Frames(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(players[i]->ActiveSelf(), i == k) << i;
    ExpectNear(players[k]->Position(), kSpawn);
    ExpectNear(players[k]->EulerAngles(), Vec3(0));
    // A second call (another scene start) places it again.
    players[k]->SetPosition(Vec3(1, 2, 3));
    gm->InitializePlayer();
    ExpectNear(players[k]->Position(), kSpawn);
}

// The first, an inner and the last valid index of the five vehicles.
INSTANTIATE_TEST_SUITE_P(GarageIndex, InitializePlayerTest, ::testing::Values(0, 3, 4));

// With five players the valid indices are 0 to 4, so 7 ends scene start at the placement step.
// Instance and Level_Cubes are set before that step and so are still in place, which fixes the
// order of the start steps.
TEST_F(SceneStartTest, ChosenIndexPastThePlayersEndsSceneStartAfterTheEarlierSteps) {
    VehicleSelection::_index = 7;
    Frames(1);
    EXPECT_EQ(GameManager::Instance.Get(), gm);
    EXPECT_TRUE(gm->Level_Cubes->ActiveSelf());
    EXPECT_TRUE(gm->Trees->ActiveSelf());  // SetQualitySettings never ran
}

struct MemoryCase {
    int mb;
    bool thinned;
};

class QualityTest : public GameFixture, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(QualityTest, ThinsSceneryAtOrBelowTheThreshold) {
    // Must come before the first frame, because scene start is where the scenery is thinned.
    eng::Device::SetSystemMemoryMB(GetParam().mb);
    Frames(1);
    // Put back before the checks, so the chosen size does not stay set for tests that run later in
    // the same process.
    eng::Device::SetSystemMemoryMB(0);
    bool kept = !GetParam().thinned;
    EXPECT_EQ(gm->Trees->ActiveSelf(), kept);
    EXPECT_EQ(gm->Crow_Flock->ActiveSelf(), kept);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gm->Traffic_Component[i]->ActiveSelf(), kept) << i;
}

// 4096 thins and 4097 does not, so the threshold itself counts as low memory. The other two values
// lie well to each side.
INSTANTIATE_TEST_SUITE_P(Memory, QualityTest,
                         ::testing::Values(MemoryCase{4096, true}, MemoryCase{4097, false}, MemoryCase{2048, true},
                                           MemoryCase{8192, false}));

// ---- per frame ----

using HelicopterControlsTest = GameFixture;

TEST_F(HelicopterControlsTest, ExitButtonOnlyWithThePropellerStopped) {
    Frames(1);
    flight->SetEnabled(true);
    // The cases run in one scene, in this order. The closing 0.0 checks that the button comes back
    // after being hidden, not only that it starts visible.
    struct {
        float slider;
        bool exitShown;
    } cases[] = {{0.0f, true}, {0.3f, false}, {1.0f, false}, {0.0f, true}};
    for (auto& c : cases) {
        SetPropeller(c.slider);
        Frames(1);
        EXPECT_EQ(gm->Chopperbtn_Exit->ActiveSelf(), c.exitShown) << c.slider;
    }
}

TEST_F(HelicopterControlsTest, JoystickShownAboveTwentyMetres) {
    Frames(1);
    flight->SetEnabled(true);
    // Find slider values giving effective heights of exactly 20 and 20.5.
    float maxHeight = 0.0f;
    SetPropeller(1.0f);
    maxHeight = EffectiveHeight();
    // The slider for a height is height / maxHeight, so a smaller maximum would ask for a slider
    // above 1 in the 20.5 case.
    ASSERT_GT(maxHeight, 20.5f);
    // The limit is strict: exactly 20 keeps the joystick hidden and 20.5 shows it. Falling to 0
    // and rising to the maximum check both changes again.
    struct {
        float height;
        bool shown;
    } cases[] = {{20.0f, false}, {20.5f, true}, {0.0f, false}, {maxHeight, true}};
    for (auto& c : cases) {
        // Height grows in proportion to the slider, which the next assertion confirms. If the
        // maximum were 41, for example, 20.5 would need a slider of 0.5.
        SetPropeller(c.height / maxHeight);
        ASSERT_FLOAT_EQ(EffectiveHeight(), c.height);
        Frames(1);
        EXPECT_EQ(gm->Helicoptermove_Joystick->ActiveSelf(), c.shown) << c.height;
    }
}

// The flight component is not enabled here, unlike in the tests above. A slider of 0.5 would
// otherwise hide the exit button, so its staying visible shows that the per-frame switching is
// skipped.
TEST_F(HelicopterControlsTest, DisabledFlightLeavesBothAsTheyWere) {
    Frames(1);
    gm->Chopperbtn_Exit->SetActive(true);
    gm->Helicoptermove_Joystick->SetActive(true);
    SetPropeller(0.5f);
    Frames(3);
    EXPECT_TRUE(gm->Chopperbtn_Exit->ActiveSelf());
    EXPECT_TRUE(gm->Helicoptermove_Joystick->ActiveSelf());
}

using PlayerMarkerTest = GameFixture;

TEST_F(PlayerMarkerTest, HelicopterBeatsQuadBikeBeatsCar) {
    Frames(1);
    parked->SetPosition(Vec3(10, 0, 0));
    quad->SetPosition(Vec3(20, 0, 0));
    quad->SetEulerAngles(Vec3(0, 90, 0));
    heli->SetPosition(Vec3(30, 5, 0));
    Object* marker = gm->Player_Transform.Get();
    // A place no vehicle occupies, so the marker staying there proves that nothing moved it.
    marker->SetPosition(Vec3(-1, -1, -1));

    Frames(1);
    ExpectNear(marker->Position(), Vec3(-1, -1, -1));  // nothing current: not moved

    DriveExitSys::currentCar = parked;
    Frames(1);
    ExpectNear(marker->Position(), Vec3(10, 0, 0));

    DriveExitSys::CurrentQaurd = quad;
    Frames(1);
    ExpectNear(marker->Position(), Vec3(20, 0, 0));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // near 1 when the two agree.
    EXPECT_NEAR(glm::abs(glm::dot(marker->Rotation(), quad->Rotation())), 1.0f, 1e-4f);

    des->CurrentHelicopter = heli;
    Frames(1);
    ExpectNear(marker->Position(), Vec3(30, 5, 0));

    // currentCar was never cleared, so once the helicopter and the quad are gone the marker falls
    // back to the car.
    des->CurrentHelicopter = nullptr;
    DriveExitSys::CurrentQaurd = nullptr;
    Frames(1);
    ExpectNear(marker->Position(), Vec3(10, 0, 0));
}

TEST_F(PlayerMarkerTest, DestroyedCarReadsAsAbsent) {
    Frames(1);
    DriveExitSys::currentCar = parked2;
    parked2->SetPosition(Vec3(5, 5, 5));
    Frames(1);
    // The test never clears currentCar itself. The reference must read as empty once its object is
    // destroyed, and the marker must then stay where it is put.
    world->Destroy(parked2);
    Frames(1);
    EXPECT_FALSE(DriveExitSys::currentCar);
    gm->Player_Transform->SetPosition(Vec3(0));
    Frames(1);
    ExpectNear(gm->Player_Transform->Position(), Vec3(0));
}

// ---- pause, navigation and music ----

using PauseTest = GameFixture;

TEST_F(PauseTest, PauseAndResume) {
    Frames(1);
    ads.calls.clear();
    gm->Pause();
    EXPECT_EQ(eng::Time::timeScale, 0.0f);
    EXPECT_FALSE(gm->Minimap->ActiveSelf());
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowInterstitial", "ShowRectangleBanner BottomLeft"}));
    ads.calls.clear();
    gm->Resume();
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_TRUE(gm->Minimap->ActiveSelf());
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"HideBanner BottomLeft"}));
}

// The sequence waits in scaled time. 0.5 s before the pause and 0.6 s after it make 1.1 s, enough
// for the character to vanish and child 4 to appear, while the 10 paused seconds add nothing. The
// second wait, 5.1 s after another pause, swaps child 4 for child 0.
TEST_F(PauseTest, PauseFreezesTheSeatingSequence) {
    Frames(1);
    DriveExitSys::currentCar = players[0];
    DriveExitSys::isDriving = true;
    gm->Sitting_In_Car();
    Run(0.5);
    gm->Pause();
    Run(10);
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_FALSE(Child(players[0], 4));
    gm->Resume();
    Run(0.6);
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_TRUE(Child(players[0], 4));
    gm->Pause();
    Run(30);
    EXPECT_TRUE(Child(players[0], 4));
    EXPECT_FALSE(Child(players[0], 0));
    gm->Resume();
    Run(5.1);
    EXPECT_FALSE(Child(players[0], 4));
    EXPECT_TRUE(Child(players[0], 0));
}

struct NavCase {
    const char* name;
    void (GameManager::*handler)();
    float scaleBefore;
    float scaleAfter;
    // The exact advert calls expected, in order. Calls made before the handler runs are cleared
    // first.
    std::vector<std::string> ads;
};

class NavigationTest : public GameFixture, public ::testing::WithParamInterface<NavCase> {};

TEST_P(NavigationTest, AdvertsAndTimeScale) {
    Frames(1);
    ads.calls.clear();
    eng::Time::timeScale = GetParam().scaleBefore;
    GameManager* controller = gm;
    void (GameManager::*handler)() = GetParam().handler;
    (controller->*handler)();
    EXPECT_EQ(eng::Time::timeScale, GetParam().scaleAfter);
    EXPECT_EQ(ads.calls, GetParam().ads);
}

// All three handlers start from a time scale of 0, as left by Pause. Replay alone sets it back to
// 1; Home and Next leave it at 0.
INSTANTIATE_TEST_SUITE_P(
    Handlers, NavigationTest,
    ::testing::Values(NavCase{"Replay", &GameManager::Replay, 0.0f, 1.0f, {"HideBanner BottomLeft"}},
                      NavCase{"Home", &GameManager::Home, 0.0f, 0.0f,
                              {"HideBanner BottomLeft", "HideBanner TopLeft", "ShowBanner TopRight"}},
                      NavCase{"Next", &GameManager::Next, 0.0f, 0.0f, {"HideBanner BottomLeft"}}),
    [](const auto& info) { return std::string(info.param.name); });

using MusicTest = GameFixture;

// The two sounds are switched in opposite directions each time, so a handler that touched the
// other sound would fail one of the paired checks.
TEST_F(MusicTest, HandlersTouchOnlyTheirSound) {
    Frames(1);
    gm->Music_OFF();
    EXPECT_FALSE(Playing(gm->GamePlay_Bg.Get()));
    gm->LvlMusic_ON();
    EXPECT_TRUE(Playing(gm->Lvl1Chasing_Bg.Get()));
    EXPECT_FALSE(Playing(gm->GamePlay_Bg.Get()));
    gm->Music_ON();
    gm->LvlMusic_OFF();
    EXPECT_TRUE(Playing(gm->GamePlay_Bg.Get()));
    EXPECT_FALSE(Playing(gm->Lvl1Chasing_Bg.Get()));
}
