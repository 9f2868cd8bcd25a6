// Mission offer, level start and completion sequences, cash award, pedals and control mode.
#include "engine/audio/AudioSource.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/world/DeathCounter.h"
#include "game/world/Player.h"
#include "tests/game/LevelFixture.h"

using eng::Object;
using eng::Vec3;

namespace {
// Checks that an object has taken both the position and the rotation of a marker. The absolute dot
// product accepts a quaternion and its negative, which are the same rotation.
void ExpectAt(const Object& o, const Object& marker) {
    const Vec3 a = o.Position(), b = marker.Position();
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
    EXPECT_NEAR(std::abs(glm::dot(o.Rotation(), marker.Rotation())), 1.0f, 1e-4f);
}
}  // namespace

// ---- offer ----

using MissionOfferTest = LevelFixture;

// An offer holds the vehicle with a drag of 10, and rejecting it must bring back 0.01 on both the
// car and the quad. A vehicle left at the higher value would hardly move in free roam.
TEST_F(MissionOfferTest, RejectGivesTheFreeRoamBack) {
    Drive(true, true);
    player->TriggerEntered(*cubes[2]);
    ASSERT_TRUE(gm->Mission_Panel->ActiveSelf());
    // LevelNo counts from 0 and equals the index of the cube that was entered.
    ASSERT_EQ(GameManager::LevelNo, 2);
    ASSERT_TRUE(Playing(voices[2]));
    EXPECT_FLOAT_EQ(Drag(*car), 10.0f);

    gm->Missin_Reject();
    EXPECT_FALSE(gm->Mission_Panel->ActiveSelf());
    EXPECT_FALSE(gm->fade_panel->ActiveSelf());
    EXPECT_TRUE(gm->CarControls->ActiveSelf());
    EXPECT_TRUE(gm->Minimap->ActiveSelf());
    EXPECT_TRUE(exitButton->ActiveSelf());
    EXPECT_FALSE(gm->Mission_Text[2]->ActiveSelf());
    EXPECT_FALSE(typewriters[2]->Enabled());
    EXPECT_FALSE(Playing(voices[2]));
    EXPECT_FLOAT_EQ(Drag(*car), 0.01f);
    EXPECT_FLOAT_EQ(Drag(*quad), 0.01f);
    EXPECT_EQ(GameManager::LevelNo, 2);  // the offered level stays
    EXPECT_FALSE(cubes[2]->ActiveSelf());  // until the vehicle leaves the zone
}

TEST_F(MissionOfferTest, RejectAfterTheFirstOfferStopsItsTypewriter) {
    Drive();
    player->TriggerEntered(*cubes[0]);
    ASSERT_TRUE(typewriters[0]->Enabled());
    gm->Missin_Reject();
    EXPECT_FALSE(typewriters[0]->Enabled());
    EXPECT_FALSE(gm->Mission_Text[0]->ActiveSelf());
}

TEST_F(MissionOfferTest, RejectOnAnOnFootMissionShowsTheOnFootControls) {
    // Switched off first, so its being visible at the end can only come from the rejection.
    gm->Thirdperson_Control->SetActive(false);
    // This flag makes the rejection bring back the on-foot controls in place of the car controls.
    DriveExitSys::Character_Mission = true;
    player->TriggerEntered(*cubes[1]);
    gm->Missin_Reject();
    EXPECT_TRUE(gm->Thirdperson_Control->ActiveSelf());
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
}

TEST_F(MissionOfferTest, AcceptClosesTheOfferAndStartsOnlyTheOfferedLevel) {
    Drive();
    player->TriggerEntered(*cubes[3]);
    gm->Mission_Accept();
    EXPECT_FALSE(gm->Mission_Panel->ActiveSelf());
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
    EXPECT_FALSE(gm->Hud_Navigation_canvas->ActiveSelf());
    EXPECT_TRUE(gm->Black_Panel->ActiveSelf());
    EXPECT_FALSE(Playing(voices[3]));
    // The level object is switched on at once, while its start timeline appears only after the
    // black panel's three seconds. The two loops therefore stand on either side of the wait.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(gm->Levels[k]->ActiveSelf(), k == 3) << k;
    Run(3.1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(gm->LevelSart_Timelines[k]->ActiveSelf(), k == 3) << k;
}

// ---- start sequences ----

struct StartCase {
    // Counts from 1, unlike LevelNo and the arrays; the test subtracts 1 to get the index.
    int level;
    // Includes the three seconds of black panel before the cut-scene: level 1 takes 3 + 39 = 42 s
    // and level 4 takes 3 + 64.43 = 67.43 s.
    double toControl;    // seconds from accept to the driving controls
    double cutScene;     // seconds the start cut-scene shows
    const char* opponent;  // what the level brings in with the controls
};

class LevelStartTest : public LevelFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStartTest, ControlComesBackOnTimeAtTheStartMarker) {
    const StartCase c = GetParam();
    const int k = c.level - 1;
    Drive();
    exitButton->SetActive(true);
    gm->Exit_Btn->SetActive(true);
    player->TriggerEntered(*cubes[k]);
    gm->Mission_Accept();
    EXPECT_FALSE(Playing(gm->GamePlay_Bg.Get()));
    EXPECT_FALSE(gm->Minimap->ActiveSelf());
    EXPECT_TRUE(gm->Exit_Btn->ActiveSelf());  // the offer had already hidden exitButton

    // Half a frame beyond three seconds, so that the checks do not fall exactly on the moment the
    // panel closes.
    Run(3.0 + 1.0 / 120);
    EXPECT_FALSE(gm->Black_Panel->ActiveSelf());
    EXPECT_FALSE(gm->CarCam->ActiveSelf());
    EXPECT_TRUE(gm->LevelSart_Timelines[k]->ActiveSelf());

    // The helper counts from this point, so the three seconds already run are added. Its second
    // argument is how long to wait before giving up.
    const double t = 3.0 + SecondsUntilActive(gm->CarControls.Get(), c.toControl + 1.0);
    // One and a half frames (0.025 s) of leeway, because the change can only be seen at frame
    // steps.
    EXPECT_NEAR(t, c.toControl, 1.5 / 60) << "level " << c.level;
    EXPECT_FALSE(gm->LevelSart_Timelines[k]->ActiveSelf());
    EXPECT_TRUE(gm->CarCam->ActiveSelf());
    EXPECT_TRUE(gm->Hud_Navigation_canvas->ActiveSelf());
    EXPECT_TRUE(gm->Minimap->ActiveSelf());
    EXPECT_FALSE(gm->Level_Cubes->ActiveSelf());
    EXPECT_FALSE(gm->fade_panel->ActiveSelf());
    ExpectAt(*car, *gm->Player_Level_Position[k]);
    EXPECT_FLOAT_EQ(Drag(*car), 0.01f);

    // Copied into a std::string so that the comparisons below compare text and not pointer values.
    const std::string opponent = c.opponent;
    EXPECT_EQ(aiCars[0]->ActiveSelf(), opponent == "AICar0");
    EXPECT_FALSE(aiCars[1]->ActiveSelf());
    EXPECT_EQ(aiCars[2]->ActiveSelf(), opponent == "AICar2");
    EXPECT_EQ(gm->EnemiesL2->ActiveSelf(), opponent == "EnemiesL2");
    EXPECT_EQ(gm->ArrowsL2->ActiveSelf(), opponent == "EnemiesL2");
    EXPECT_EQ(gm->RobberBike_L3->ActiveSelf(), opponent == "RobberBike");
    EXPECT_EQ(gm->thief_Car->ActiveSelf(), opponent == "ThiefCar");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartTest,
                         ::testing::Values(StartCase{1, 42.0, 39.0, "AICar0"}, StartCase{2, 47.0, 44.0, "EnemiesL2"},
                                           StartCase{3, 44.0, 41.0, "RobberBike"}, StartCase{4, 67.43, 64.43, "ThiefCar"},
                                           StartCase{5, 41.0, 38.0, "AICar2"}));

using LevelOneStartTest = LevelFixture;

// Level 1 takes 42 s to hand over control. At 33.5 s both vehicles stand at the cut-scene marker
// with their extra child object showing, and at 42.5 s they have moved to the start marker with
// that child off again.
TEST_F(LevelOneStartTest, CarAndQuadWaitAtTheCutSceneMarkerThenGoToTheStart) {
    Drive(true, true);
    player->TriggerEntered(*cubes[0]);
    gm->Mission_Accept();
    Run(33.0 + 0.5);
    ExpectAt(*car, *gm->Player_in_Cutscene_Position[0]);
    ExpectAt(*quad, *gm->Player_in_Cutscene_Position[0]);
    EXPECT_TRUE(Child(car, 5));
    EXPECT_TRUE(Child(quad, 3));
    Run(9.0);
    ExpectAt(*car, *gm->Player_Level_Position[0]);
    ExpectAt(*quad, *gm->Player_Level_Position[0]);
    EXPECT_FALSE(Child(car, 5));
    EXPECT_FALSE(Child(quad, 3));
}

TEST_F(LevelOneStartTest, ExitButtonHiddenOnlyWhileTheLeaveButtonShows) {
    for (bool leaveShown : {false, true}) {
        gm->Exit_Btn->SetActive(true);
        player->TriggerEntered(*cubes[4]);
        // Set after the offer, because the offer itself hides exitButton. Accepting then hides
        // Exit_Btn only if exitButton is visible at that moment.
        exitButton->SetActive(leaveShown);
        gm->Mission_Accept();
        EXPECT_EQ(gm->Exit_Btn->ActiveSelf(), !leaveShown);
    }
}

TEST_F(LevelOneStartTest, WithoutAnyVehicleTheLevelStillStarts) {
    player->TriggerEntered(*cubes[0]);
    gm->Mission_Accept();
    Run(42.5);
    EXPECT_TRUE(gm->CarControls->ActiveSelf());
    EXPECT_TRUE(aiCars[0]->ActiveSelf());
}

TEST_F(LevelOneStartTest, MissingCutSceneMarkerStopsTheLevelBeforeControl) {
    // With no marker to read, the sequence ends at the step that needs it. The steps before it
    // stay done, so the timeline remains on, and the later ones (controls, opponent) never happen
    // even after 60 s.
    gm->Player_in_Cutscene_Position.Resize(0);
    Drive();
    player->TriggerEntered(*cubes[0]);
    gm->Mission_Accept();
    Run(60.0);
    EXPECT_TRUE(gm->LevelSart_Timelines[0]->ActiveSelf());
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
    EXPECT_FALSE(aiCars[0]->ActiveSelf());
}

// Level 5 needs 41 s of unpaused time. 10 + 30.5 = 40.5 s is just short and one more second gives
// 41.5, so the 20 paused seconds must not have counted.
TEST_F(LevelOneStartTest, PauseStretchesTheStart) {
    Drive();
    player->TriggerEntered(*cubes[4]);
    gm->Mission_Accept();
    Run(10.0);
    gm->Pause();
    Run(20.0);
    gm->Resume();
    Run(30.5);
    EXPECT_FALSE(gm->CarControls->ActiveSelf());
    Run(1.0);
    EXPECT_TRUE(gm->CarControls->ActiveSelf());
}

// The level music follows which background music button is visible when control comes back.
struct MusicCase {
    bool bgOffShown, bgOnShown;
    bool musicPlays, lvlOffShown, lvlOnShown;
};

class LevelMusicTest : public LevelFixture, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(LevelMusicTest, LevelMusicFollowsTheBackgroundButtons) {
    const MusicCase c = GetParam();
    gm->BgMusicOFF_Btn->SetActive(c.bgOffShown);
    gm->BgMusicON_Btn->SetActive(c.bgOnShown);
    Drive();
    player->TriggerEntered(*cubes[4]);
    gm->Mission_Accept();
    // Just past the 41 s that level 5 takes to hand back control, which is when the music is
    // decided.
    Run(41.5);
    EXPECT_EQ(Playing(gm->Lvl1Chasing_Bg.Get()), c.musicPlays);
    EXPECT_EQ(gm->LvlMusicOFF_Btn->ActiveSelf(), c.lvlOffShown);
    EXPECT_EQ(gm->LvlMusicON_Btn->ActiveSelf(), c.lvlOnShown);
}

// A visible off button starts the level music and shows its off button; a visible on button shows
// the level's on button and leaves the music silent. With both visible both level buttons show and
// the music is silent, and with neither nothing is switched.
INSTANTIATE_TEST_SUITE_P(Buttons, LevelMusicTest,
                         ::testing::Values(MusicCase{true, false, true, true, false},
                                           MusicCase{false, true, false, false, true},
                                           MusicCase{true, true, false, true, true},
                                           MusicCase{false, false, false, false, false}));

// ---- completion ----

struct DispatchCase {
    int levelNo;
    int endCut;         // end cut-scene that shows, -1 none
    // Zero is a marker and not a time: the test then runs 30 s, longer than the longest sequence
    // (17 s), and expects no panel and no cash.
    double toPanel;     // seconds from Complete to the panel, 0: never
    // Finishing this stage puts the player out of the vehicle and shows the arrow instead of
    // ending the level.
    bool forcedExit;    // level 2's first stage
};

class CompleteDispatchTest : public LevelFixture, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(CompleteDispatchTest, SequenceFollowsLevelNo) {
    const DispatchCase c = GetParam();
    Drive();
    GameManager::LevelNo = c.levelNo;
    gm->Complete();
    if (c.toPanel > 0) {
        EXPECT_FALSE(gm->CarControls->ActiveSelf());
        const double t = SecondsUntilActive(gm->Complete_Panel.Get(), c.toPanel + 1.0);
        EXPECT_NEAR(t, c.toPanel, 1.5 / 60);
    } else {
        Run(30.0);
        EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());
        EXPECT_EQ(TotalCash(), 0);
    }
    EXPECT_EQ(gm->Arrow->ActiveSelf(), c.forcedExit);
    EXPECT_EQ(DriveExitSys::isDriving, !c.forcedExit);
    // The controls stay only when LevelNo is outside 0 to 4, where Complete starts nothing. For
    // LevelNo 1 they go even though no panel follows.
    EXPECT_EQ(gm->CarControls->ActiveSelf(), c.levelNo < 0 || c.levelNo > 4);
}

// -1 and 5 lie just outside the valid range at each end.
INSTANTIATE_TEST_SUITE_P(LevelNo, CompleteDispatchTest,
                         ::testing::Values(DispatchCase{0, 0, 17.0, false}, DispatchCase{1, -1, 0.0, true},
                                           DispatchCase{2, 2, 9.0, false}, DispatchCase{3, 3, 8.0, false},
                                           DispatchCase{4, 4, 8.0, false}, DispatchCase{-1, -1, 0.0, false},
                                           DispatchCase{5, -1, 0.0, false}));

using CompletionTest = LevelFixture;

// The total on the panel is read before the 500 is added. The first completion shows 0 while 500
// is stored; the second shows 500 while 1000 is stored. Changing the order of those two steps
// would change what the player sees.
TEST_F(CompletionTest, PanelShowsTheBalanceBeforeTheAward) {
    Drive();
    GameManager::LevelNo = 2;
    gm->Complete();
    Run(9.1);
    EXPECT_EQ(totalScore->text, "0");
    EXPECT_EQ(levelScore->text, "500");
    EXPECT_EQ(TotalCash(), 500);
    gm->Complete();
    Run(9.1);
    EXPECT_EQ(totalScore->text, "500");
    EXPECT_EQ(TotalCash(), 1000);
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial");
    // The rectangle banner is asked for just before the interstitial, so the interstitial is the
    // last call.
    EXPECT_EQ(ads.calls[ads.calls.size() - 2], "ShowRectangleBanner BottomLeft");
}

TEST_F(CompletionTest, BothVehiclesGoToTheEndMarkerWithSirenLights) {
    Drive(true, true);
    GameManager::LevelNo = 0;
    gm->Complete();
    // By now the end cut-scene is showing. The 13 s that follow bring the total to 17.1 s, just
    // past the 17 s this level needs to reach its panel.
    Run(4.1);
    EXPECT_FALSE(gm->CarCam->ActiveSelf());
    EXPECT_TRUE(gm->LevelEnd_Timelines[0]->ActiveSelf());
    for (Object* v : {car, quad}) {
        ExpectAt(*v, *gm->Player_LevelEnd_Position[0]);
        EXPECT_FALSE(Child(v, 0));
        EXPECT_TRUE(Child(v, 2));
    }
    Run(13.0);
    EXPECT_FALSE(gm->LevelEnd_Timelines[0]->ActiveSelf());
    EXPECT_FALSE(gm->Minimap->ActiveSelf());
    EXPECT_FALSE(gm->fade_panel->ActiveSelf());
}

TEST_F(CompletionTest, MissingEndMarkerMeansNoAward) {
    Drive();
    // Leaves only index 0, so level index 4 has no end marker. The sequence stops there, before
    // the timeline, the panel and the award.
    gm->Player_LevelEnd_Position.Resize(1);
    GameManager::LevelNo = 4;
    gm->Complete();
    Run(20.0);
    EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());
    EXPECT_FALSE(gm->LevelEnd_Timelines[4]->ActiveSelf());
    EXPECT_EQ(TotalCash(), 0);
}

// Each hit starts its own completion sequence and each adds 500. The second comes one second after
// the first, and the last wait of 18 s covers its 17 s, so both awards are in by then.
TEST_F(CompletionTest, TwoGoalHitsInLevelOneAddAThousand) {
    Drive();
    GameManager::LevelNo = 0;
    Object* goal = Make("Goal");
    goal->tag = "cmpL1";
    player->Collided(*goal, nullptr);
    Run(1.0);
    player->Collided(*goal, nullptr);
    Run(18.0);
    EXPECT_EQ(TotalCash(), 1000);
}

using LevelTwoTest = LevelFixture;

TEST_F(LevelTwoTest, DestinationOnTheQuadLeavesItKinematicAndSilent) {
    // On the quad only, without the car.
    Drive(false, true);
    GameManager::LevelNo = 1;
    Object* goal = Make("Warehouse");
    goal->tag = "cmpL2";
    player->TriggerEntered(*goal);
    EXPECT_FALSE(goal->ActiveSelf());
    EXPECT_TRUE(HasLog("Level2"));
    // Cleared after the trigger, so the list compared below holds only what leaving the quad sends
    // to the vehicle controllers.
    cars.calls.clear();
    Run(2.1);
    EXPECT_TRUE(Kinematic(*quad));
    EXPECT_FLOAT_EQ(Drag(*quad), 10.0f);
    EXPECT_FALSE(DriveExitSys::isDrivingBike);
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_EQ(character->Parent(), nullptr);
    EXPECT_EQ(cars.calls, (std::vector<std::string>{"EngineOff Quad", "SetControllerEnabled Quad off",
                                                    "SetEngineSoundVolumes Quad 0 0 0"}));
    EXPECT_TRUE(gm->Arrow->ActiveSelf());
    Run(30.0);
    EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());
}

TEST_F(LevelTwoTest, OnlyTheThirdDeathOfTheAttemptEndsIt) {
    // Deaths before the attempt (earlier fights, the free roam) do not count toward its finale.
    std::vector<eng::Health*> people;
    for (int i = 0; i < 5; ++i) people.push_back(Make("Enemy" + std::to_string(i))->AddComponent<eng::Health>());
    // In level 0 deaths are counted but lead to nothing, which leaves a count of 2 that the new
    // attempt has to reset.
    GameManager::LevelNo = 0;
    people[0]->Kill();
    people[1]->Kill();
    EXPECT_EQ(DeathCounter::Death, 2);

    Drive();
    player->TriggerEntered(*cubes[1]);
    gm->Mission_Accept();
    // Past the 47 s that level 2 takes to start; the count must be back at 0 by then. Without the
    // reset, the next death would already be the third.
    Run(47.5);
    EXPECT_EQ(DeathCounter::Death, 0);
    people[2]->Kill();
    people[2]->TakeDamage(10);  // the dead do not die again
    people[3]->Kill();
    // Longer than the 11 s finale, so a sequence wrongly started by the second death would have
    // shown its panel here.
    Run(15.0);
    EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());

    people[4]->Kill();
    EXPECT_EQ(DeathCounter::Death, 3);
    const double t = SecondsUntilActive(gm->Complete_Panel.Get(), 12.0);
    EXPECT_NEAR(t, 11.0, 1.5 / 60);
    EXPECT_EQ(TotalCash(), 500);
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_FALSE(gm->Minimap->ActiveSelf());
}

// Only a count that reaches exactly 3 while LevelNo is 1 starts the finale. The first call goes
// from 3 to 4 in the right level, and the second reaches 3 in another level.
TEST_F(LevelTwoTest, FourthDeathAndDeathsInOtherLevelsCallNothing) {
    GameManager::LevelNo = 1;
    DeathCounter::Death = 3;
    DeathCounter::OnDeath();
    GameManager::LevelNo = 3;
    DeathCounter::Death = 2;
    DeathCounter::OnDeath();
    EXPECT_EQ(DeathCounter::Death, 3);
    Run(20.0);
    EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());
}

TEST_F(LevelTwoTest, ThirdDeathWithNoGameplaySceneIsOnlyCounted) {
    // The third death would normally call the manager, so the counter has to cope with there being
    // none.
    GameManager::Instance = nullptr;
    GameManager::LevelNo = 1;
    DeathCounter::Death = 2;
    DeathCounter::OnDeath();
    EXPECT_EQ(DeathCounter::Death, 3);
}

// ---- pedals and control mode ----

using PedalTest = LevelFixture;

TEST_F(PedalTest, EachHandlerShowsItsSprite) {
    GameManager& g = *gm;
    // Eight different pictures, so a handler showing the wrong one is seen.
    const auto& procedural = eng::Sprite::ProceduralNames();
    // Fewer than eight names would make the indexing below run past the end of the list.
    ASSERT_GE(procedural.size(), 8u);
    eng::Sprite* sprites[8] = {&g.Race_ON, &g.Race_OFF, &g.Brake_ON, &g.Brake_OFF,
                               &g.Left_ON, &g.Left_OFF, &g.Right_ON, &g.Right_OFF};
    for (int i = 0; i < 8; ++i) *sprites[i] = eng::Sprite::Load(procedural[static_cast<size_t>(i)]);
    struct Case {
        void (GameManager::*handler)();
        // Points at the manager's own reference, which is followed only when the case is checked.
        eng::Ref<Object>* button;
        eng::Sprite* sprite;
    } cases[] = {{&GameManager::Race_DOWN, &g.Race_Btn, &g.Race_ON},    {&GameManager::Race_UP, &g.Race_Btn, &g.Race_OFF},
                 {&GameManager::Brake_DOWN, &g.Brake_Btn, &g.Brake_ON}, {&GameManager::Brake_Up, &g.Brake_Btn, &g.Brake_OFF},
                 {&GameManager::Left_DOWN, &g.Left_Btn, &g.Left_ON},    {&GameManager::Left_UP, &g.Left_Btn, &g.Left_OFF},
                 {&GameManager::Right_DOWN, &g.Right_Btn, &g.Right_ON}, {&GameManager::Right_UP, &g.Right_Btn, &g.Right_OFF}};
    for (auto& c : cases) {
        (g.*c.handler)();
        // The picture sits on the button's first child, not on the button itself. Comparing the
        // sprite data tells which of the eight pictures is shown.
        EXPECT_EQ((*c.button)->Child(0).GetComponent<eng::Image>()->sprite.Data(), c.sprite->Data());
    }
}

TEST_F(PedalTest, ControlModeIsStoredBeforeItIsPassed) {
    struct Case {
        bool steering;
        int stored;
        const char* call;
    };
    // The stored value and the mode passed on are different numbers: steering is stored as 1 but
    // sent as mode 2, while touch is 0 in both.
    const Case cases[] = {{true, 1, "SetTouchControlMode 2"}, {false, 0, "SetTouchControlMode 0"}};
    for (const Case& c : cases) {
        cars.calls.clear();
        if (c.steering) gm->Steering();
        else gm->Touch();
        // The default of -1 matches neither stored value, so a missing write cannot pass as touch
        // mode's 0.
        EXPECT_EQ(eng::PrefStore::Instance().GetInt("MobileControl", -1), c.stored);
        EXPECT_EQ(cars.calls, std::vector<std::string>{std::string(c.call)});
    }
}
