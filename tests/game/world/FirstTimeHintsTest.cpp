// First-time hints on a small HUD built in code: which hint comes up when, once per install, and
// what keeps a hint away or puts it away.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/world/FirstTimeHints.h"

using eng::Object;
using eng::Vec3;

namespace {

// Hints are tested by switching plain objects on and off around one FirstTimeHints component and
// letting frames run. SetUp builds the banner, its text and the objects the hints look at. Each
// test changes their state, advances the world with Seconds, then reads the outcome from Showing
// and the banner. Two things outlive a world: the shown flags in PrefStore and the driving state
// in VehicleEntry's statics, so SetUp clears both before it builds anything.
class FirstTimeHintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Input::Reset();
        VehicleEntry::ResetStatics();
        // A stored 1 keeps a hint away for good, so without this a hint shown in one test would be
        // missing in the next.
        for (int h = 0; h < FirstTimeHints::Count; ++h) eng::PrefStore::Instance().SetInt(FirstTimeHints::Key(h), 0);
        world = std::make_unique<eng::World>();
        banner = Make("Hint", false);
        text = Make("Text", true, banner)->AddComponent<eng::Text>();
        character = Make("Character");
        driveButton = Make("DriveBtn", false);
        carControls = Make("CarControls", false);
        sirenOff = Make("SirenOff", false);
        heli = Make("ChopperControls", false);
        cutScene = Make("StartCut", false);
        cube = Make("Cube");
        cube->SetPosition(Vec3(0, 0, 50));
        car = Make("Car");
        hints = Make("Hints")->AddComponent<FirstTimeHints>();
        // The references are filled in after the component is added, which works because no frame
        // runs before the first call to Seconds.
        hints->banner = banner;
        hints->message = text;
        hints->character = character;
        hints->driveButton = driveButton;
        hints->carControls = carControls;
        hints->sirenOff = sirenOff;
        hints->helicopterControls = heli;
        hints->missionCubes.Resize(1);
        hints->missionCubes[0] = cube;
        hints->blockers.Resize(1);
        hints->blockers[0] = cutScene;
    }
    void TearDown() override {
        // The world goes first, so no component is left alive when the static state is reset.
        world.reset();
        eng::Time::timeScale = 1.0f;
        eng::Input::Reset();
        VehicleEntry::ResetStatics();
    }
    Object* Make(const char* name, bool active = true, Object* parent = nullptr) {
        Object* o = world->CreateObject(name, parent);
        o->SetActive(active);
        return o;
    }
    void Seconds(float s) {
        // Rounds to the nearest whole frame: 0.1 s gives 6 frames, 3.5 s gives 210. Without the
        // added half, a product just under a whole number would lose a frame.
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
            world->Frame(1.0f / 60.0f);
            eng::Input::EndFrame();
        }
    }
    void PressKey(eng::Action a) {
        eng::Input::SetHeld(a, true);
        // Exactly one frame: 1/60 * 60 + 0.5 is 1.5, cut to 1. The release is first seen by the
        // next Seconds call.
        Seconds(1.0f / 60.0f);
        eng::Input::SetHeld(a, false);
    }
    // In the car, driving, the siren already on (so only the cube can bring a hint).
    void DriveWithTheSirenOn() {
        character->SetActive(false);
        carControls->SetActive(true);
        sirenOff->SetActive(true);
        VehicleEntry::currentCar = car;
        VehicleEntry::isDriving = true;
    }
    int Showing() const { return hints->Showing(); }

public:  // the step table's setters reach them
    std::unique_ptr<eng::World> world;
    Object *banner, *character, *driveButton, *carControls, *sirenOff, *heli, *cutScene, *cube, *car;
    eng::Text* text;
    FirstTimeHints* hints;
};

TEST_F(FirstTimeHintsTest, EachHintShowsWhenItsMomentComesAndOnlyOnce) {
    struct Step {
        const char* what;
        // A captureless lambda fits this plain pointer, so the fixture comes in as an argument.
        // Access through a base reference from the test's derived class needs the fixture members
        // public.
        void (*set)(FirstTimeHintsTest&);
        int shows;  // FirstTimeHints::Count: none
    };
    // Order matters: the steps share one world, and each starts from the objects and stored flags
    // the earlier ones left.
    const Step steps[] = {
        {"on foot, nothing near", [](FirstTimeHintsTest&) {}, FirstTimeHints::Car},
        {"beside a car", [](FirstTimeHintsTest& t) { t.driveButton->SetActive(true); }, FirstTimeHints::Drive},
        {"walked away again: the walk-up hint is done too",
         [](FirstTimeHintsTest& t) { t.driveButton->SetActive(false); }, FirstTimeHints::Count},
        {"driving, siren off",
         [](FirstTimeHintsTest& t) {
             t.character->SetActive(false);
             t.carControls->SetActive(true);
             // Hidden so that the cube cannot compete with the siren hint; the next step brings it
             // back.
             t.cube->SetActive(false);
             VehicleEntry::currentCar = t.car;
             VehicleEntry::isDriving = true;
         },
         FirstTimeHints::Siren},
        {"facing a mission cube 50 m ahead", [](FirstTimeHintsTest& t) { t.cube->SetActive(true); },
         FirstTimeHints::Mission},
        {"flying",
         [](FirstTimeHintsTest& t) {
             // Only the control objects change here; VehicleEntry's statics stay as the driving
             // step set them.
             t.carControls->SetActive(false);
             t.heli->SetActive(true);
         },
         FirstTimeHints::Heli},
        {"on foot again",
         [](FirstTimeHintsTest& t) {
             t.heli->SetActive(false);
             t.character->SetActive(true);
         },
         FirstTimeHints::Count},
    };
    for (const Step& s : steps) {
        s.set(*this);
        Seconds(0.1f);
        EXPECT_EQ(Showing(), s.shows) << s.what;
        EXPECT_EQ(banner->ActiveSelf(), s.shows != FirstTimeHints::Count) << s.what;
        // Count stands for no hint, so there is no message to compare and nothing to dismiss.
        if (s.shows == FirstTimeHints::Count) continue;
        EXPECT_EQ(text->text, FirstTimeHints::Message(s.shows)) << s.what;
        EXPECT_TRUE(FirstTimeHints::Shown(s.shows)) << s.what << ": stored as it shows";
        hints->Dismiss();
        EXPECT_FALSE(banner->ActiveSelf());
        // The step's conditions still hold during these six frames, so only the stored flag can
        // keep the hint from returning.
        Seconds(0.1f);
        EXPECT_EQ(Showing(), FirstTimeHints::Count) << s.what << ": came back";
    }
    // A hint that no step brings up still has the 0 from SetUp and fails here.
    for (int h = 0; h < FirstTimeHints::Count; ++h)
        EXPECT_EQ(eng::PrefStore::Instance().GetInt(FirstTimeHints::Key(h), 0), 1) << FirstTimeHints::Key(h);
}

TEST_F(FirstTimeHintsTest, AMissionCubeCountsOnlyWhenItIsAheadAndWithinReach) {
    DriveWithTheSirenOn();
    struct Case {
        const char* what;
        Vec3 cube;
        bool cubeShown;
        bool shows;
    };
    // The one case that shows the hint must come last, since showing it uses it up. "Beside" is
    // about 40 m away, as near as "ahead", but some 83 degrees off +z against 7, so direction
    // alone rules it out.
    const Case cases[] = {
        {"behind", {0, 0, -40}, true, false},
        {"beside", {40, 0, 5}, true, false},
        {"ahead but too far", {0, 0, 140}, true, false},
        {"ahead, hidden (being offered)", {0, 0, 40}, false, false},
        {"ahead", {5, 0, 40}, true, true},
    };
    for (const Case& c : cases) {
        cube->SetPosition(c.cube);
        cube->SetActive(c.cubeShown);
        Seconds(0.1f);
        EXPECT_EQ(Showing() == FirstTimeHints::Mission, c.shows) << c.what;
    }
}

TEST_F(FirstTimeHintsTest, CutScenesAndPauseHoldAHintBackAndHideIt) {
    cutScene->SetActive(true);
    Seconds(1.0f);
    EXPECT_EQ(Showing(), FirstTimeHints::Count) << "shown during a cut-scene";
    // A hint held back must not be stored as shown, or the player would never see it.
    EXPECT_FALSE(FirstTimeHints::Shown(FirstTimeHints::Car));
    cutScene->SetActive(false);
    Seconds(2.0f);
    ASSERT_EQ(Showing(), FirstTimeHints::Car);
    // Paused: hidden, and the time it has left stands still.
    eng::Time::timeScale = 0.0f;
    Seconds(10.0f);
    EXPECT_FALSE(banner->ActiveSelf());
    eng::Time::timeScale = 1.0f;
    Seconds(0.1f);
    EXPECT_TRUE(banner->ActiveSelf()) << "back after the pause";
    // Unpaused time since the cut-scene is now 2.0 + 0.1 + 3.5 = 5.6 s, just short of six; the
    // next 0.6 s makes 6.2. Had the ten paused seconds counted, the banner would not have come
    // back at all.
    Seconds(3.5f);
    EXPECT_TRUE(banner->ActiveSelf());
    Seconds(0.6f);
    EXPECT_FALSE(banner->ActiveSelf()) << "gone after its six seconds";
    EXPECT_EQ(Showing(), FirstTimeHints::Count);
}

TEST_F(FirstTimeHintsTest, AnyKeyPutsItAwayButNotThePressThatBroughtItUp) {
    driveButton->SetActive(true);
    eng::Input::SetHeld(eng::Action::EnterExit, true);  // held as the hint comes up
    Seconds(1.0f / 60.0f);
    eng::Input::SetHeld(eng::Action::EnterExit, false);
    ASSERT_EQ(Showing(), FirstTimeHints::Drive);
    Seconds(0.1f);
    // About 0.1 s after the hint came up, so the press is ignored. The second Jump comes at about
    // 0.6 s, past the grace yet far from the six-second limit, so the key is what ends the hint.
    PressKey(eng::Action::Jump);  // within the grace after it showed
    EXPECT_EQ(Showing(), FirstTimeHints::Drive);
    Seconds(0.5f);
    PressKey(eng::Action::Jump);
    EXPECT_EQ(Showing(), FirstTimeHints::Count);
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST_F(FirstTimeHintsTest, AHintShownOnAnEarlierRunNeverComesBack) {
    eng::PrefStore::Instance().SetInt(FirstTimeHints::Key(FirstTimeHints::Car), 1);
    Seconds(1.0f);
    EXPECT_EQ(Showing(), FirstTimeHints::Count);
    // Missing references: nothing shows and nothing fails.
    hints->character = nullptr;
    hints->banner = nullptr;
    // The walk-up hint is still unused and would show now, so only the missing references keep it
    // away.
    driveButton->SetActive(true);
    Seconds(1.0f);
    EXPECT_EQ(Showing(), FirstTimeHints::Count);
}

}  // namespace
