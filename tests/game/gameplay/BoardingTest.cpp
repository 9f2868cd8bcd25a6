/*
 * Checks how the player gets into and out of the cars, the quad and the helicopter. A call on the
 * game manager starts each case; for a car the work is then spread over timed steps, so those
 * tests move the clock with Run and look just before and just after each step. The helicopter and
 * the fixed car rig switch over at once and are checked without waiting. Calls to the car and
 * advert services are recorded as text, which lets the tests check their order as well as their
 * number. The current car and quad are static state that must be set before boarding.
 */
#include "engine/audio/AudioSource.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/gameplay/Boarding.h"
#include "tests/game/GameFixture.h"

using eng::Object;

namespace {
// The calls expected when the player takes the wheel, in order. Seated("Car0") gives
// "SetCameraTarget Car0", "SetCameraOffset 8 2.5", "EngineOn Car0" and "SetControllerEnabled Car0
// on".
std::vector<std::string> Seated(const std::string& car, const char* distance = "8", const char* height = "2.5") {
    return {"SetCameraTarget " + car, std::string("SetCameraOffset ") + distance + " " + height, "EngineOn " + car,
            "SetControllerEnabled " + car + " on"};
}
}  // namespace

class SeatingTest : public GameFixture {
protected:
    void SetUp() override {
        Run(0.2);  // past the scene start and the controllers switched off at 0.1 s
        // Switching the controllers off is recorded too; without this the exact comparisons with
        // Seated would fail.
        cars.calls.clear();
        car = players[0];
        // The seating steps work on this static car, and they look at it again when they run, not
        // just when the button is pressed.
        DriveExitSys::currentCar = car;
        DriveExitSys::isDriving = true;
        // Away from the origin, so that keeping the world position when the character is attached
        // to the car can be told from being reset.
        character->SetPosition(eng::Vec3(3, 0, 0));
    }
    Object* car = nullptr;
};

TEST_F(SeatingTest, StepsAtOneAndSixSeconds) {
    gm->Sitting_In_Car();
    // The clock is read 0.05 s either side of each step: 0.95 and 1.05 s, then 5.95 and 6.05 s.
    // The margin keeps frame rounding from deciding the result.
    Run(0.95);
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_FALSE(HasLog("Cars_rewardGet"));

    Run(0.1);  // 1.05 s
    EXPECT_TRUE(HasLog("Cars_rewardGet"));
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_FALSE(gm->Thirdperson_Control->ActiveSelf());
    EXPECT_FALSE(driveButton->ActiveSelf());
    EXPECT_TRUE(Child(car, 4));
    // The walking camera stays on while the officer climbs in, although the character and the
    // walking controls are already off. It goes off in the 6 s step, together with the car camera
    // coming on.
    EXPECT_TRUE(gm->ThirdpersonController_Cam->ActiveSelf());

    Run(4.9);  // 5.95 s
    EXPECT_TRUE(Child(car, 4));
    EXPECT_FALSE(Child(car, 0));
    EXPECT_TRUE(cars.calls.empty());

    Run(0.1);  // 6.05 s: steps 3 to 7 in one frame
    EXPECT_FALSE(Child(car, 4));
    EXPECT_TRUE(exitButton->ActiveSelf());
    EXPECT_FLOAT_EQ(Drag(*car), 0.01f);
    EXPECT_FALSE(gm->ThirdpersonController_Cam->ActiveSelf());
    EXPECT_TRUE(gm->CarControls->ActiveSelf());
    EXPECT_TRUE(gm->CarCam->ActiveSelf());
    EXPECT_EQ(character->Parent(), car);
    EXPECT_NEAR(character->Position().x, 3.0f, 1e-4f);  // world position kept
    EXPECT_TRUE(gm->Exit_Btn->ActiveSelf());
    EXPECT_TRUE(Child(car, 0));
    // The whole list is compared, so an extra call or a different order fails as well as a missing
    // one.
    EXPECT_EQ(cars.calls, Seated("Car0"));
}

class SeatingSirenTest : public SeatingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeatingSirenTest, SirenFollowsTheSirenOffButton) {
    bool on = GetParam();
    // The visible "off" button is what tells the seating step that the siren is on; the siren
    // sound and the car's child 2 must both follow it.
    gm->SirenOFF_Button->SetActive(on);
    if (!on) gm->Police_Siren->Play();  // stops when seated with the siren off
    gm->Sitting_In_Car();
    Run(6.1);
    EXPECT_EQ(Playing(gm->Police_Siren.Get()), on);
    EXPECT_EQ(Child(car, 2), on);
}

INSTANTIATE_TEST_SUITE_P(Siren, SeatingSirenTest, ::testing::Bool());

TEST_F(SeatingTest, SirenButtonUnderAHiddenParentCountsAsHidden) {
    Object* hud = Make("Hud", nullptr, false);
    gm->SirenOFF_Button->SetParent(hud, false);
    // The button is active itself but its parent is not. The siren must stay off, so the seating
    // step has to go by visibility through the parents and not by the button's own flag.
    gm->SirenOFF_Button->SetActive(true);
    gm->Sitting_In_Car();
    Run(6.1);
    EXPECT_FALSE(Playing(gm->Police_Siren.Get()));
    EXPECT_FALSE(Child(car, 2));
}

TEST_F(SeatingTest, CarGoneBeforeTheSeatStepStopsThereKeepingEarlierSteps) {
    gm->Sitting_In_Car();
    Run(2);
    // Cleared at 2 s, between the two steps. The run then goes on to 7 s, past the time when the
    // seat step is due.
    DriveExitSys::currentCar = nullptr;
    Run(5);
    // The 1 s step is not rolled back: the character stays hidden and the boarding cue stays
    // shown, while nothing from the 6 s step happens.
    EXPECT_FALSE(character->ActiveSelf());  // stays hidden
    EXPECT_TRUE(Child(car, 4));
    EXPECT_FALSE(exitButton->ActiveSelf());
    EXPECT_TRUE(cars.calls.empty());
}

TEST_F(SeatingTest, SecondPressRepeatsTheSwitchesLater) {
    gm->Sitting_In_Car();
    Run(0.5);
    gm->Sitting_In_Car();
    // The presses came at 0 and 0.5 s, so their seat steps fall at 6 and 6.5 s, and this run ends
    // at 6.6 s. The second press neither cancels the first nor merges with it, so the full set of
    // calls appears twice.
    Run(6.1);
    auto once = Seated("Car0");
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(cars.calls, twice);
}

// ---- the officer climbing in and at the wheel ----

// The cue and the driver's seat of the car carry the officer's figure (the scene's layout); with
// `clips` false the figures have an animator but no model, so no clips.
class SeatingFigureTest : public SeatingTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Must come first, because it sets the car whose parts receive the figures.
        SeatingTest::SetUp();
        // Child 4 is the cue shown while climbing in and child 0 is the driver's seat that
        // replaces it at 6 s.
        boarding = Figure(&car->Child(4));
        driver = Figure(&car->Child(0));
    }
    eng::Animator* Figure(Object* part) {
        Object* f = Make("Officer", part);
        if (GetParam()) f->AddComponent<eng::SkinnedMeshRenderer>()->mesh = SC_SOURCE_DIR "/assets/models/officer.glb";
        return f->AddComponent<eng::Animator>();
    }
    // Gives an empty string when the figure has no clip playing, which is what the cases without a
    // model expect.
    static std::string Clip(const eng::Animator* a) { return std::string(a->CurrentClip()); }
    eng::Animator* boarding = nullptr;
    eng::Animator* driver = nullptr;
};

TEST_P(SeatingFigureTest, ClimbsInThenSitsWithTheStepsAtTheirTimes) {
    const bool clips = GetParam();
    boarding->clip = driver->clip = "idle";  // the hooks, not the start clips, must do it
    gm->Sitting_In_Car();
    Run(1.05);
    EXPECT_FALSE(character->ActiveSelf());
    ASSERT_TRUE(Child(car, 4));
    EXPECT_EQ(Clip(boarding), clips ? "getin" : "");
    // Now at 3.05 s. The figure changes from climbing to sitting by itself, well before the 6 s
    // step swaps the cue for the driver's seat.
    Run(2.0);  // the climb is over: seated, still in the cue
    EXPECT_EQ(Clip(boarding), clips ? "sit" : "");
    EXPECT_TRUE(Child(car, 4));
    EXPECT_FALSE(Child(car, 0));
    Run(3.0);  // 6.05 s
    EXPECT_FALSE(Child(car, 4));
    ASSERT_TRUE(Child(car, 0));
    EXPECT_EQ(Clip(driver), clips ? "sit" : "");
    // Checked with and without clips: the seating steps keep their own times and do not wait for
    // an animation.
    EXPECT_EQ(cars.calls, Seated("Car0"));
}

INSTANTIATE_TEST_SUITE_P(Figures, SeatingFigureTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "withClips" : "withoutClips"); });

TEST_F(SeatingTest, TheQuadRiderSits) {
    Object* f = Make("Officer", &quad->Child(0));
    f->AddComponent<eng::SkinnedMeshRenderer>()->mesh = SC_SOURCE_DIR "/assets/models/officer.glb";
    auto* a = f->AddComponent<eng::Animator>();
    DriveExitSys::CurrentQaurd = quad;
    // Called directly and checked with no time passing: the quad's rider appears at once and goes
    // straight to sitting, with no climb.
    Boarding::BoardQuad(*gm, *gm->DriveExitSys);
    ASSERT_TRUE(Child(quad, 0));
    EXPECT_EQ(a->CurrentClip(), "sit");
}

// ---- helicopter ----

using HelicopterBoardingTest = GameFixture;

TEST_F(HelicopterBoardingTest, NoAdvertShowsThePanelAndDoesNotBoard) {
    Frames(1);
    ads.calls.clear();
    gm->Drive_Chopper();
    // Set by the request itself, even though no advert is available.
    EXPECT_TRUE(GameManager::Chopperget);
    EXPECT_TRUE(gm->NoInternet_Panel->ActiveSelf());
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"IsRewardedInterstitialLoaded"}));
    // Gives a delayed boarding the time to show up, so the checks below rule out more than an
    // immediate one.
    Run(2);
    EXPECT_FALSE(flight->Enabled());
    EXPECT_TRUE(character->ActiveSelf());
}

TEST_F(HelicopterBoardingTest, LoadedAdvertIsShownAndBoardingWaitsForTheReward) {
    Frames(1);
    ads.calls.clear();
    ads.rewardedLoaded = true;
    gm->Drive_Chopper();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"IsRewardedInterstitialLoaded", "ShowRewardedInterstitial"}));
    EXPECT_FALSE(gm->NoInternet_Panel->ActiveSelf());
    // Showing the advert is not enough to start the flight; that is left to ChopperDrive, which
    // the next test calls directly.
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(HelicopterBoardingTest, FlyAndLeave) {
    Frames(1);
    character->SetPosition(eng::Vec3(1, 0, 2));
    gm->ChopperDrive();
    EXPECT_TRUE(HasLog("Chopper_rewardGet"));
    EXPECT_FALSE(Child(heli, 0));
    EXPECT_TRUE(flight->Enabled());
    EXPECT_TRUE(flight->thirdPersonCamera->ActiveSelf());
    // The body is made light for flying, and leaving must put back 1000.
    EXPECT_FLOAT_EQ(Mass(*heli), 1.0f);
    EXPECT_TRUE(gm->Chopper_Controller->ActiveSelf());
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_FALSE(gm->ThirdpersonController_Cam->ActiveSelf());
    EXPECT_FALSE(gm->Thirdperson_Control->ActiveSelf());
    EXPECT_EQ(character->Parent(), heli);

    // Boarding turned on the third-person view only. Turning this one on by hand, and hiding the
    // drive button, makes leaving prove that it switches off both views and brings the button
    // back.
    flight->firstPersonCamera->SetActive(true);
    gm->Chopperbtn_Drive->SetActive(false);
    gm->Exit_Chopper();
    EXPECT_FALSE(flight->Enabled());
    EXPECT_FLOAT_EQ(Mass(*heli), 1000.0f);
    EXPECT_FALSE(gm->Chopper_Controller->ActiveSelf());
    EXPECT_FALSE(flight->thirdPersonCamera->ActiveSelf());
    EXPECT_FALSE(flight->firstPersonCamera->ActiveSelf());
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_TRUE(gm->ThirdpersonController_Cam->ActiveSelf());
    EXPECT_TRUE(gm->Thirdperson_Control->ActiveSelf());
    EXPECT_EQ(character->Parent(), nullptr);
    // The character was attached to the helicopter and released again; the world position must
    // survive both changes, with a small tolerance for rounding.
    EXPECT_NEAR(character->Position().z, 2.0f, 1e-3f);
    EXPECT_TRUE(gm->Chopperbtn_Drive->ActiveSelf());
}

// ---- the fixed car rig ----

using CarRigTest = GameFixture;

TEST_F(CarRigTest, DriveThenExit) {
    Frames(1);
    Object* rig = gm->CarRig.Get();
    // Switched off first, so that finding it on afterwards is the work of Drive_Car.
    gm->CarController->SetEnabled(false);
    gm->Drive_Car();
    EXPECT_TRUE(gm->CarController->Enabled());
    EXPECT_FLOAT_EQ(Drag(*rig), 0.01f);
    // Driving the rig turns on this camera object as well as CarCam, so leaving has to switch off
    // both.
    EXPECT_TRUE(gm->Chopper_Cam->ActiveSelf());
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_TRUE(gm->CarControls->ActiveSelf());
    EXPECT_TRUE(gm->CarCam->ActiveSelf());
    EXPECT_EQ(character->Parent(), rig);
    EXPECT_TRUE(gm->Exit_Btn->ActiveSelf());

    gm->Exit_Car();
    EXPECT_FALSE(gm->CarController->Enabled());
    // Drag goes from 0.01 while driving to 10 on leaving, so the rig is held back strongly once
    // nobody drives it.
    EXPECT_FLOAT_EQ(Drag(*rig), 10.0f);
    EXPECT_FALSE(gm->Chopper_Cam->ActiveSelf());
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_TRUE(gm->Thirdperson_Control->ActiveSelf());
    EXPECT_TRUE(gm->ThirdpersonController_Cam->ActiveSelf());
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
    EXPECT_FALSE(gm->CarCam->ActiveSelf());
    EXPECT_EQ(character->Parent(), nullptr);
    EXPECT_TRUE(gm->Dive_Btn->ActiveSelf());
}
