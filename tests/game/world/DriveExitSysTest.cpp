/*
 * Checks how the player gets into and out of cars, quad bikes and the helicopter, and how the
 * buttons, lights, siren and adverts follow. Trigger entry records a vehicle in static fields,
 * Drive or Quard_Drive boards it after a wait, and Exit undoes the boarding but keeps the record.
 * Calls to the car and advert services are recorded as text, and tests compare the lists in exact
 * order. Those lists and the statics carry over from step to step, so tests clear the car list
 * before the part they measure and often set a state to its opposite first.
 */
#include "engine/audio/AudioSource.h"
#include "game/frontend/VehicleSelection.h"
#include "game/platform/Bodies.h"
#include "tests/game/GameFixture.h"

using eng::Object;

class DriveExitTest : public GameFixture {
protected:
    // Letting the start-up calls happen first and then clearing both lists means each test sees
    // just the calls it causes itself.
    void SetUp() override {
        Run(0.2);  // past the scene start and the controllers switched off at 0.1 s
        ads.calls.clear();
        cars.calls.clear();
    }
    Object* advertMark() { return &driveButton->Child(0); }
};

// Starts a second DriveExitSys to watch the start sequence from the beginning. The buttons are
// hidden within the first frame, but the controllers are switched off only after 0.1 s, cars in
// array order and then quads.
TEST_F(DriveExitTest, SceneStartHidesButtonsAndSwitchesControllersOffAfterATenth) {
    // Drops the instance set by the fixture's own component, so the check further down shows that
    // the new one registered itself.
    DriveExitSys::ResetStatics();
    driveButton->SetActive(true);
    exitButton->SetActive(true);
    cars.calls.clear();
    Object* o = Make("Character2");
    auto* d = o->AddComponent<DriveExitSys>();
    d->GameManager = gm;
    d->driveButton = driveButton;
    d->exitButton = exitButton;
    d->Cars.Resize(2);
    d->Cars[0] = parked;
    d->Cars[1] = parked2;
    d->Quards.Resize(1);
    d->Quards[0] = quad;
    Frames(1);
    EXPECT_EQ(DriveExitSys::instance.Get(), d);
    EXPECT_FALSE(driveButton->ActiveSelf());
    EXPECT_FALSE(exitButton->ActiveSelf());
    EXPECT_TRUE(cars.calls.empty());
    Run(0.1);
    EXPECT_EQ(cars.calls, (std::vector<std::string>{"SetControllerEnabled Parked off", "SetControllerEnabled Parked2 off",
                                                    "SetControllerEnabled Quad off"}));
    // Switching the controller off does not freeze the body; the quad still takes part in physics
    // until Exit makes it kinematic.
    EXPECT_FALSE(Kinematic(*quad));
}

struct EntryCase {
    const char* name;
    int vehicle;  // 0 own car, 1 another garage car, 2 parked car, 3 quad bike
    bool advertMarkShown;
};

class DriveButtonTest : public DriveExitTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(DriveButtonTest, AdvertMarkShownUnlessItIsTheOwnVehicle) {
    // With the selection at 2, players[2] is the player's own car and players[0] is just another
    // garage car.
    VehicleSelection::_index = 2;
    Object* targets[] = {players[2], players[0], parked, quad};
    // The mark is set to the opposite of the expected state, so the test passes only if entering
    // the trigger really sets it.
    advertMark()->SetActive(!GetParam().advertMarkShown);
    driveButton->SetActive(false);
    des->TriggerEntered(*targets[GetParam().vehicle]);
    EXPECT_TRUE(driveButton->ActiveSelf());
    EXPECT_EQ(advertMark()->ActiveSelf(), GetParam().advertMarkShown);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, DriveButtonTest,
                         ::testing::Values(EntryCase{"OwnCar", 0, false}, EntryCase{"OtherGarageCar", 1, true},
                                           EntryCase{"ParkedCar", 2, true}, EntryCase{"QuadBike", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Car, quad and helicopter are recorded separately, so several can be current at once and leaving
// one must not disturb the others. Leaving the car hides both the drive and exit buttons, even
// though the quad is still recorded.
TEST_F(DriveExitTest, TriggerRecordFollowsEntryAndExit) {
    des->TriggerEntered(*parked);
    EXPECT_EQ(DriveExitSys::currentCar.Get(), parked);
    EXPECT_TRUE(DriveExitSys::isDriving);
    des->TriggerEntered(*quad);
    EXPECT_EQ(DriveExitSys::CurrentQaurd.Get(), quad);
    EXPECT_TRUE(DriveExitSys::isDrivingBike);
    des->TriggerEntered(*heli);
    EXPECT_TRUE(DriveExitSys::IsHelicopter);
    EXPECT_EQ(des->CurrentHelicopter.Get(), heli);
    EXPECT_TRUE(gm->Chopperbtn_Drive->ActiveSelf());

    exitButton->SetActive(true);
    des->TriggerLeft(*parked);
    EXPECT_FALSE(DriveExitSys::currentCar);
    EXPECT_FALSE(DriveExitSys::isDriving);
    EXPECT_FALSE(driveButton->ActiveSelf());
    EXPECT_FALSE(exitButton->ActiveSelf());
    EXPECT_EQ(DriveExitSys::CurrentQaurd.Get(), quad);  // untouched

    des->TriggerLeft(*quad);
    EXPECT_FALSE(DriveExitSys::CurrentQaurd);
    EXPECT_FALSE(DriveExitSys::isDrivingBike);

    gm->Chopperbtn_Exit->SetActive(true);
    des->TriggerLeft(*heli);
    EXPECT_FALSE(DriveExitSys::IsHelicopter);
    EXPECT_FALSE(des->CurrentHelicopter);
    EXPECT_FALSE(gm->Chopperbtn_Drive->ActiveSelf());
    EXPECT_FALSE(gm->Chopperbtn_Exit->ActiveSelf());
}

TEST_F(DriveExitTest, MissionVolumes) {
    Object* cube = Make("Cube1");
    cube->tag = "strtL1";
    Object* levelCube = Make("LevelCube");
    levelCube->tag = "Levelcube";

    des->TriggerLeft(*levelCube);  // nothing recorded yet: does nothing
    EXPECT_FALSE(des->Mission_Cube);

    des->TriggerEntered(*cube);
    EXPECT_EQ(des->Mission_Cube.Get(), cube);
    // The cube is switched off, as if used up, to show that leaving a Levelcube volume switches
    // the recorded mission cube back on.
    cube->SetActive(false);
    des->TriggerLeft(*levelCube);
    EXPECT_TRUE(cube->ActiveSelf());

    // The tag must match exactly: strtL6 and the bare strtL share the start of the other tags but
    // leave the mission flag alone.
    struct {
        const char* tag;
        bool clears;
    } tags[] = {{"strtL1", true}, {"strtL3", true}, {"strtL5", true}, {"strtL6", false}, {"strtL", false},
                {"Car2", false}};
    for (auto& t : tags) {
        Object* o = Make(t.tag);
        o->tag = t.tag;
        // Set again for each tag, because a clear in one round would otherwise hide the result of
        // the next.
        DriveExitSys::Character_Mission = true;
        des->TriggerLeft(*o);
        EXPECT_EQ(DriveExitSys::Character_Mission, !t.clears) << t.tag;
    }
}

// ---- Drive ----

TEST_F(DriveExitTest, OwnCarBoardsWithoutAskingForAnAdvert) {
    // The first player car counts as the own car here, so the loaded advert must not even be asked
    // about.
    des->TriggerEntered(*players[0]);
    ads.rewardedLoaded = true;
    des->Drive();
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_TRUE(gm->Hud_Navigation_canvas->ActiveSelf());
    EXPECT_FALSE(Child(players[0], 6));
    // Boarding a car takes about six seconds; the extra tenth makes sure the wait has ended before
    // the seat and parent are checked.
    Run(6.1);
    EXPECT_TRUE(Child(players[0], 0));
    EXPECT_EQ(character->Parent(), players[0]);
}


class AdvertBoardingTest : public DriveExitTest, public ::testing::WithParamInterface<bool> {};

// The service is always asked whether an advert is ready, and the show call follows only if it is.
// Otherwise child 6 of the car and the no-internet panel come up instead.
TEST_P(AdvertBoardingTest, OtherCarAsksForAnAdvert) {
    bool loaded = GetParam();
    ads.rewardedLoaded = loaded;
    des->TriggerEntered(*parked);
    des->Drive();
    std::vector<std::string> expected{"IsRewardedInterstitialLoaded"};
    if (loaded) expected.push_back("ShowRewardedInterstitial");
    EXPECT_EQ(ads.calls, expected);
    EXPECT_EQ(Child(parked, 6), !loaded);
    EXPECT_EQ(gm->NoInternet_Panel->ActiveSelf(), !loaded);
    // Longer than the six seconds of a real boarding, so a boarding started without the reward
    // would be caught.
    Run(7);  // no reward: nobody boards
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_TRUE(cars.calls.empty());
}

TEST_P(AdvertBoardingTest, QuadBikeAsksForAnAdvert) {
    bool loaded = GetParam();
    ads.rewardedLoaded = loaded;
    des->TriggerEntered(*quad);
    des->Drive();
    std::vector<std::string> expected{"IsRewardedInterstitialLoaded"};
    if (loaded) expected.push_back("ShowRewardedInterstitial");
    EXPECT_EQ(ads.calls, expected);
    EXPECT_EQ(gm->NoInternet_Panel->ActiveSelf(), !loaded);
    // Quad boarding waits one second, so two are enough to catch one that should not have started.
    Run(2);
    EXPECT_TRUE(character->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Advert, AdvertBoardingTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Loaded" : "NotLoaded"); });

// One Drive call handles both recorded vehicles; the car does not shut out the quad. The recorded
// calls carry no vehicle name, so the list shows two full requests but not which vehicle came
// first.
TEST_F(DriveExitTest, CarAndQuadTogetherEachAskInTurn) {
    ads.rewardedLoaded = true;
    des->TriggerEntered(*parked);
    des->TriggerEntered(*quad);
    des->Drive();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"IsRewardedInterstitialLoaded", "ShowRewardedInterstitial",
                                                   "IsRewardedInterstitialLoaded", "ShowRewardedInterstitial"}));
}

// Exit keeps currentCar but clears isDriving, and Drive needs that flag. Only entering the trigger
// again sets it, so a second Drive without it must do nothing, even after waiting longer than a
// boarding takes.
TEST_F(DriveExitTest, AfterExitTheCarIsNotBoardedUntilReentered) {
    des->TriggerEntered(*players[0]);
    des->Drive();
    Run(6.1);
    des->Exit();
    EXPECT_EQ(DriveExitSys::currentCar.Get(), players[0]);
    EXPECT_FALSE(DriveExitSys::isDriving);
    cars.calls.clear();
    des->Drive();
    Run(7);
    EXPECT_TRUE(cars.calls.empty());
    EXPECT_TRUE(character->ActiveSelf());
}

// ---- quad bike boarding and Exit ----

TEST_F(DriveExitTest, QuadBoardingAfterOneSecondThenExit) {
    des->TriggerEntered(*quad);
    // Frozen beforehand so that the later check proves boarding released the body.
    Bodies::SetKinematic(*quad, true);
    character->SetPosition(eng::Vec3(0, 0, 4));
    des->Quard_Drive();
    // The two runs bracket the wait: nothing at 0.95 s, boarded by 1.05 s.
    Run(0.95);
    EXPECT_FALSE(HasLog("Quard_Bike_rewardGet"));
    Run(0.1);
    EXPECT_TRUE(HasLog("Quard_Bike_rewardGet"));
    EXPECT_FALSE(driveButton->ActiveSelf());
    EXPECT_TRUE(exitButton->ActiveSelf());
    // Drag is 0.01 while the quad is driven and 10 once it is left, which keeps an empty quad from
    // rolling away.
    EXPECT_FLOAT_EQ(Drag(*quad), 0.01f);
    EXPECT_FALSE(character->ActiveSelf());
    EXPECT_FALSE(Child(quad, 4));
    EXPECT_TRUE(Child(quad, 0));
    EXPECT_TRUE(gm->CarCam->ActiveSelf());
    EXPECT_TRUE(gm->Exit_Btn->ActiveSelf());
    EXPECT_EQ(character->Parent(), quad);
    EXPECT_FALSE(Kinematic(*quad));
    // The order is part of the check: the camera is aimed first, then the engine starts, and the
    // controller is switched on after that.
    EXPECT_EQ(cars.calls, (std::vector<std::string>{"SetCameraTarget Quad", "SetCameraOffset 6 1.5", "EngineOn Quad",
                                                    "SetControllerEnabled Quad on",
                                                    "SetEngineSoundVolumes Quad 0.2 0.02 0.4"}));

    cars.calls.clear();
    // Siren sound and lights are turned on first, so the checks after Exit show that both were
    // switched off.
    gm->Police_Siren->Play();
    quad->Child(2).SetActive(true);
    des->Exit();
    EXPECT_FALSE(DriveExitSys::isDrivingBike);
    EXPECT_EQ(DriveExitSys::CurrentQaurd.Get(), quad);
    EXPECT_FALSE(exitButton->ActiveSelf());
    EXPECT_TRUE(driveButton->ActiveSelf());
    EXPECT_FLOAT_EQ(Drag(*quad), 10.0f);
    EXPECT_TRUE(Kinematic(*quad));
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_EQ(character->Parent(), nullptr);
    // The character was at z = 4 before it became a child of the quad. Getting the same world
    // position back after it is detached shows that changing parents does not move it.
    EXPECT_NEAR(character->Position().z, 4.0f, 1e-3f);
    EXPECT_FALSE(Child(quad, 0));
    EXPECT_FALSE(Child(quad, 2));
    EXPECT_FALSE(Playing(gm->Police_Siren.Get()));
    EXPECT_EQ(cars.calls, (std::vector<std::string>{"EngineOff Quad", "SetControllerEnabled Quad off",
                                                    "SetEngineSoundVolumes Quad 0 0 0"}));
}

// The quad is looked up when the wait ends, not when the button is pressed. At 0.5 s the record
// changes from quad to quad2, and at 1.1 s the character sits on quad2.
TEST_F(DriveExitTest, QuadBoardingTakesTheQuadCurrentAfterTheWait) {
    Object* quad2 = MakeVehicle("Quad2", "Quard");
    des->TriggerEntered(*quad);
    des->Quard_Drive();
    Run(0.5);
    des->TriggerLeft(*quad);
    des->TriggerEntered(*quad2);
    Run(0.6);
    EXPECT_EQ(character->Parent(), quad2);
    EXPECT_TRUE(Child(quad2, 0));
    EXPECT_FALSE(Child(quad, 0));
}

TEST_F(DriveExitTest, ExitTearsDownTheCarThenTheQuad) {
    des->TriggerEntered(*players[0]);
    des->TriggerEntered(*quad);
    des->Drive();  // own car: seated; the quad asks for an advert (none)
    Run(6.1);
    // Called directly to board the quad without an advert, so car and quad are both in use when
    // Exit runs.
    des->Quard_Drive();
    Run(1.1);
    // Indicators, their sound and the left button pair are put in the "on" state so that Exit has
    // something to reset.
    players[0]->Child(3).Child(0).SetActive(true);
    players[0]->Child(3).Child(1).SetActive(true);
    gm->Indicator_Sound->Play();
    gm->LeftINd_OFF->SetActive(true);
    gm->LeftINd_ON->SetActive(false);
    cars.calls.clear();

    des->Exit();
    // The car is shut down completely before the quad. The car gets no sound volume call; the
    // quad's volumes are set to zero.
    EXPECT_EQ(cars.calls, (std::vector<std::string>{"EngineOff Car0", "SetControllerEnabled Car0 off", "EngineOff Quad",
                                                    "SetControllerEnabled Quad off",
                                                    "SetEngineSoundVolumes Quad 0 0 0"}));
    EXPECT_FALSE(gm->Hud_Navigation_canvas->ActiveSelf());
    EXPECT_FLOAT_EQ(Drag(*players[0]), 10.0f);
    EXPECT_FALSE(Child(players[0], 0));
    EXPECT_FALSE(Child(players[0], 2));
    EXPECT_FALSE(players[0]->Child(3).Child(0).ActiveSelf());
    EXPECT_FALSE(players[0]->Child(3).Child(1).ActiveSelf());
    EXPECT_FALSE(Playing(gm->Indicator_Sound.Get()));
    EXPECT_FALSE(gm->LeftINd_OFF->ActiveSelf());
    EXPECT_TRUE(gm->LeftINd_ON->ActiveSelf());
    EXPECT_FALSE(gm->RightINd_OFF->ActiveSelf());
    EXPECT_TRUE(gm->RightINd_ON->ActiveSelf());
    EXPECT_FALSE(gm->Exit_Btn->ActiveSelf());
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
    EXPECT_TRUE(character->ActiveSelf());
    // The record survives Exit, which lets the siren and light buttons still find the car.
    EXPECT_EQ(DriveExitSys::currentCar.Get(), players[0]);
}

// ---- lights and siren ----

TEST_F(DriveExitTest, SirenActsOnTheCarElseTheQuadElseOnlyTheSound) {
    // The siren buttons look for a car first, then a quad, and play or stop the sound in either
    // case. Having no vehicle must be harmless.
    des->Siren_ON();  // nothing current: only the sound
    EXPECT_TRUE(Playing(gm->Police_Siren.Get()));
    des->Siren_OFF();
    EXPECT_FALSE(Playing(gm->Police_Siren.Get()));

    des->TriggerEntered(*quad);
    des->Siren_ON();
    EXPECT_TRUE(Child(quad, 2));
    // Brake and indicator buttons act on cars alone, so with just a quad recorded they must change
    // nothing.
    des->Brake_Down();
    des->LeftInd_ON();
    EXPECT_FALSE(Child(quad, 1));
    EXPECT_FALSE(quad->Child(3).ActiveSelf() && quad->Child(3).Child(0).ActiveSelf());
    EXPECT_FALSE(Playing(gm->Indicator_Sound.Get()));  // indicators do nothing at all without a car

    des->TriggerEntered(*parked);
    des->Siren_OFF();
    EXPECT_FALSE(Child(parked, 2));
    // The quad's siren light stays on after Siren_OFF because the newly recorded car now takes the
    // command. The quad is not switched off along with it.
    EXPECT_TRUE(Child(quad, 2));  // the car takes the siren buttons now
    des->Siren_ON();
    EXPECT_TRUE(Child(parked, 2));
}

TEST_F(DriveExitTest, BrakeLights) {
    des->Brake_Down();  // no car: nothing
    des->TriggerEntered(*parked);
    des->Brake_Down();
    EXPECT_TRUE(Child(parked, 1));
    des->Brake_Up();
    EXPECT_FALSE(Child(parked, 1));
}

// One button press: the lights before it, then the lights and sound expected after it. The member
// pointer lets one test body cover all six buttons.
struct IndicatorCase {
    const char* name;
    void (DriveExitSys::*op)();
    bool leftBefore, rightBefore;
    bool left, right, sound;
};

class IndicatorTest : public DriveExitTest, public ::testing::WithParamInterface<IndicatorCase> {};

TEST_P(IndicatorTest, SwitchesTheIndicatorLights) {
    const IndicatorCase& c = GetParam();
    des->TriggerEntered(*parked);
    Object& ind = parked->Child(3);
    ind.Child(0).SetActive(c.leftBefore);
    ind.Child(1).SetActive(c.rightBefore);
    // The sound is already playing when silence is expected, so an "off" button has to stop it;
    // the "on" buttons start from silence.
    if (!c.sound) gm->Indicator_Sound->Play();
    DriveExitSys* entry = des;
    void (DriveExitSys::*op)() = c.op;
    (entry->*op)();
    EXPECT_EQ(ind.Child(0).ActiveSelf(), c.left);
    EXPECT_EQ(ind.Child(1).ActiveSelf(), c.right);
    EXPECT_EQ(Playing(gm->Indicator_Sound.Get()), c.sound);
}

// Turning one side on clears the other, so LeftOn goes from right lit to left lit. Turning one
// side off leaves the other light as it was but still stops the sound: LeftOff from both lit
// leaves the right one on, silent. The hazard buttons set both lights together.
INSTANTIATE_TEST_SUITE_P(
    Buttons, IndicatorTest,
    ::testing::Values(IndicatorCase{"LeftOn", &DriveExitSys::LeftInd_ON, false, true, true, false, true},
                      IndicatorCase{"LeftOff", &DriveExitSys::LeftInd_OFF, true, true, false, true, false},
                      IndicatorCase{"RightOn", &DriveExitSys::RightInd_ON, true, false, false, true, true},
                      IndicatorCase{"RightOff", &DriveExitSys::RightInd_OFF, true, true, true, false, false},
                      IndicatorCase{"HazardOn", &DriveExitSys::Double_Ind_ON, false, false, true, true, true},
                      IndicatorCase{"HazardOff", &DriveExitSys::Double_Ind_OFF, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
