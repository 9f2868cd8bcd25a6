// The main menu controller and its older variant: screens, adverts, controls, sounds, avatars.
#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/ButtonClicked.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/MainmenuUnoptimized.h"
#include "game/frontend/RadialProgressDirectMainmenu.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

using V = MainmenuUnoptimized;
using Lines = std::vector<std::string>;
// A button press on either controller.
using MenuPress = void (*)(Mainmenu&);
using VariantPress = void (*)(V&);

// The panel index of a "show N" / "hide N" entry, or -1 for an advert call.
int PanelOf(const std::string& entry) {
    // The trailing space in both prefixes keeps advert calls out: "ShowBanner TopLeft" matches
    // neither and yields -1. An entry such as "show avatar2" would pass this check and make stoi
    // throw, so only the cases' own panel and advert entries belong here.
    if (entry.rfind("show ", 0) != 0 && entry.rfind("hide ", 0) != 0) return -1;
    // Both prefixes are five characters long, so the rest is the index: "show 10" gives 10.
    return std::stoi(entry.substr(5));
}

// A handler of both controllers (the variant's own name where it has one) and what it does, in order.
struct HandlerCase {
    // Used as the test's suffix, and also handed to Call for the variant, so a variant warning
    // carries this name even where the method itself is spelled differently.
    const char* name;
    void (Mainmenu::*menuHandler)();
    void (V::*variantHandler)();
    // Screen changes and advert calls share one list, so the order between the two kinds is
    // checked as well.
    Lines timeline;
};

class MenuHandlers : public MenuFixture, public ::testing::WithParamInterface<HandlerCase> {
protected:
    // Every screen the handler shows starts hidden and every one it hides starts shown, so each
    // change is seen; the screens it leaves alone start as `others`, so a change to them shows too.
    void Prepare(const HandlerCase& c, bool others = false) {
        // This must run before the loop below, which overrides the starting state of the screens
        // the case names.
        for (auto* p : panels) p->SetActive(others);
        // For "show 10", "hide 2" this leaves screen 10 hidden and screen 2 shown. Advert entries
        // give -1 and are passed over, as are indices a short array does not hold.
        for (auto& entry : c.timeline)
            if (int p = PanelOf(entry); p >= 0 && p < static_cast<int>(panels.size()))
                panels[static_cast<size_t>(p)]->SetActive(entry[0] == 'h');
        // The SetActive calls above are themselves recorded by the probes, so they are dropped
        // before the handler runs.
        timeline.clear();
    }
    // The case's timeline without the screens a `count`-long Panels array does not reach.
    static Lines Skipping(const Lines& lines, int count) {
        Lines out;
        // An advert's -1 is below any count, even 0, so adverts stay. With a count of 3 the
        // Settings case loses "show 4" but keeps its three advert calls and "hide 2".
        for (auto& entry : lines)
            if (PanelOf(entry) < count) out.push_back(entry);
        return out;
    }
    // The case's timeline up to the first screen a `count`-long Panels array does not reach;
    // `missing` gets that index (-1 when all are reached).
    static Lines UpToMissing(const Lines& lines, int count, int& missing) {
        Lines out;
        // Set on each call, so the caller may pass an uninitialized int.
        missing = -1;
        // With a count of 3 the Settings case yields its adverts and "hide 2", and `missing`
        // becomes 4. Play with a count of 6 fails on its first entry: nothing is expected and
        // `missing` is 10, although screen 2 exists.
        for (auto& entry : lines) {
            if (PanelOf(entry) >= count) {
                missing = PanelOf(entry);
                break;
            }
            out.push_back(entry);
        }
        return out;
    }
};

TEST_P(MenuHandlers, MainmenuChangesScreensAndAdvertsInOrder) {
    const HandlerCase& c = GetParam();
    BuildMenu();
    Activate();
    // The hidden pass exposes a stray show and the shown pass a stray hide; either one alone would
    // miss half of the unwanted changes.
    for (bool others : {false, true}) {
        Prepare(c, others);
        EXPECT_TRUE(Call(menu, c.menuHandler));
        EXPECT_EQ(timeline, c.timeline) << "other screens " << (others ? "shown" : "hidden");
    }
    // The log is not cleared between the two passes, so one check at the end covers both.
    EXPECT_TRUE(Warnings().empty());
}

TEST_P(MenuHandlers, VariantDoesTheSame) {
    const HandlerCase& c = GetParam();
    BuildVariant();
    Activate();
    for (bool others : {false, true}) {
        Prepare(c, others);
        EXPECT_TRUE(Call(variant, c.variantHandler));
        EXPECT_EQ(timeline, c.timeline) << "other screens " << (others ? "shown" : "hidden");
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_P(MenuHandlers, MainmenuSkipsScreensPastAShortPanelsArraySilently) {
    const HandlerCase& c = GetParam();
    // Zero leaves nothing, 3 reaches screens 0 to 2 and 6 reaches screens 0 to 5, so the cut falls
    // at different steps of the handlers.
    for (int count : {0, 3, 6}) {
        // Each count needs its own scene, because MakePanels does nothing while a canvas exists.
        NewScene();
        BuildMenu(count);
        Activate();
        Prepare(c);
        EXPECT_TRUE(Call(menu, c.menuHandler)) << count << " panels";
        EXPECT_EQ(timeline, Skipping(c.timeline, count)) << count << " panels";
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_P(MenuHandlers, VariantStopsAtTheFirstMissingScreen) {
    const HandlerCase& c = GetParam();
    // The highest screen in the table is 10, so a length of 11 reaches them all and takes the
    // branch without a warning.
    for (int count : {0, 3, 6, 11}) {
        NewScene();
        BuildVariant(count);
        Activate();
        Prepare(c);
        // NewScene leaves the log alone, so the warning from the previous count would otherwise be
        // counted again below.
        log.clear();
        int missing;
        const Lines expected = UpToMissing(c.timeline, count, missing);
        // Call is expected to return true only when the handler got through all its screens. The
        // case name passed here is the one looked for in the warning.
        EXPECT_EQ(Call(variant, c.variantHandler, c.name), missing < 0) << count << " panels";
        EXPECT_EQ(timeline, expected) << count << " panels";
        if (missing >= 0) {
            // An assertion that ends the test, since the next check indexes the first warning.
            ASSERT_EQ(Warnings().size(), 1u) << count << " panels";
            // With 3 panels the Settings case looks for "MainmenuUnoptimized.Settings: Panels[4]",
            // which ties the warning to both the handler and the exact index.
            EXPECT_NE(Warnings()[0].find("MainmenuUnoptimized." + std::string(c.name) + ": Panels[" +
                                         std::to_string(missing) + "]"),
                      std::string::npos)
                << Warnings()[0];
        } else {
            EXPECT_TRUE(Warnings().empty()) << count << " panels";
        }
    }
}

// The numbers are positions in the fixture's kScreenNames, so "show 10", "hide 2" brings up
// LoadingGarage and then hides Home. The order inside each list is part of the expectation: Play
// shows before it hides, while RewardButton hides first. An empty list, as for GarageBack, means
// that no screen or advert may change.
INSTANTIATE_TEST_SUITE_P(
    Handlers, MenuHandlers,
    ::testing::Values(HandlerCase{"Play", &Mainmenu::Play, &V::Play, {"show 10", "hide 2"}},
                      HandlerCase{"ProfileButton", &Mainmenu::ProfileButton, &V::Profile_Buttton, {"show 0", "hide 2"}},
                      HandlerCase{"GarageBack", &Mainmenu::GarageBack, &V::GarageBack, {}},
                      HandlerCase{"RewardButton", &Mainmenu::RewardButton, &V::Reward_Button, {"hide 2", "show 1"}},
                      HandlerCase{
                          "PoliceChaseMode", &Mainmenu::PoliceChaseMode, &V::PoliceChaseMode, {"show 6", "hide 3"}},
                      HandlerCase{"Settings",
                                  &Mainmenu::Settings,
                                  &V::Settings,
                                  {"ShowBanner TopLeft", "HideBanner TopRight", "ShowRectangleBanner BottomLeft",
                                   "hide 2", "show 4"}},
                      HandlerCase{"SaveSettings",
                                  &Mainmenu::SaveSettings,
                                  &V::Save_Settings,
                                  {"ShowBanner TopRight", "HideBanner TopLeft", "HideBanner BottomLeft"}},
                      HandlerCase{"GameExit", &Mainmenu::GameExit, &V::GameExit, {"hide 2", "show 5"}},
                      HandlerCase{"ExitGame",
                                  &Mainmenu::ExitGame,
                                  &V::Exit_Game,
                                  {"HideBanner TopRight", "ShowBanner TopLeft", "ShowRectangleBanner BottomLeft"}},
                      HandlerCase{"StayGame",
                                  &Mainmenu::StayGame,
                                  &V::Stay_Game,
                                  {"ShowBanner TopRight", "HideBanner TopLeft", "HideBanner BottomLeft"}},
                      HandlerCase{"ExitNo", &Mainmenu::ExitNo, &V::Exit_No, {"hide 5", "show 2"}},
                      HandlerCase{"CallAd", &Mainmenu::CallAd, &V::CallAd, {"ShowRewardedVideo"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- TogglePanel ----------------------------------------------------------------------------

struct ToggleCase {
    // Length of the Panels array, which moves the upper bound: with 6 panels index 5 works and
    // index 6 does nothing.
    int panels;
    int index;
    bool show;
    const char* entry;  // what changes, or "" for nothing
};

class TogglePanelTest : public MenuFixture, public ::testing::WithParamInterface<ToggleCase> {};

// Each case needs a real change to leave an entry. MakePanels starts the screens hidden except the
// entry loading screen, which is why the hiding case uses index 11 and the showing cases use
// others.
TEST_P(TogglePanelTest, OnlyIndicesInsidePanelsChangeAScreen) {
    const ToggleCase& c = GetParam();
    BuildMenu(c.panels);
    Activate();
    menu->TogglePanel(c.index, c.show);
    // No change is expected as an empty list, not as a list holding one empty string.
    EXPECT_EQ(timeline, std::string(c.entry).empty() ? Lines{} : Lines{c.entry});
    EXPECT_TRUE(Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Bounds, TogglePanelTest,
                         ::testing::Values(ToggleCase{12, -1, true, ""}, ToggleCase{12, 12, true, ""},
                                           ToggleCase{12, 12, false, ""}, ToggleCase{12, 1000, true, ""},
                                           ToggleCase{12, 0, true, "show 0"}, ToggleCase{12, 11, false, "hide 11"},
                                           ToggleCase{6, 6, true, ""}, ToggleCase{6, 5, true, "show 5"},
                                           ToggleCase{0, 0, true, ""}));

// ---- Controls, sounds, quitting -------------------------------------------------------------

// The buttons of these tables are plain functions rather than pointers to member functions:
// GCC 12 with -fsanitize=vptr miscompiles `(menu->*handler)()` when `menu` is a fixture member
// (the object pointer is only loaded on the virtual-call path), so the sanitizer build crashed.
constexpr MenuPress MenuTouch = [](Mainmenu& m) { m.Touch(); };
// A lambda without captures converts to a plain function pointer, which is what lets these
// constants fill the press lists.
constexpr MenuPress MenuSteering = [](Mainmenu& m) { m.Steering(); };
constexpr VariantPress VariantTouch = [](V& v) { v.Touch(); };
constexpr VariantPress VariantSteering = [](V& v) { v.Steering(); };

// One sequence of presses written out for both controllers; the two lists must match step by step
// because they share the expected results.
struct ControlCase {
    const char* name;
    std::vector<MenuPress> menuPresses;
    std::vector<VariantPress> variantPresses;
    // The saved value after the last press; earlier presses are overwritten.
    int stored;
    // One entry for each press, in order. The mode is not the saved number: steering saves 1 but
    // sends mode 2.
    Lines modes;
};

class ControlChoice : public MenuFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlChoice, StoresTheChoiceAndSetsTheControllerMode) {
    const ControlCase& c = GetParam();
    BuildMenu();
    Activate();
    for (auto press : c.menuPresses) press(*menu);
    // The default of -1 tells a missing key apart from touch, which is saved as 0.
    EXPECT_EQ(eng::PrefStore::Instance().GetInt("MobileControl", -1), c.stored);
    EXPECT_EQ(cars.calls, c.modes);

    NewScene();
    // Neither the preferences nor the recorded car calls belong to the scene, so NewScene keeps
    // them. Without these two resets the menu's results could make the variant's checks pass or
    // fail wrongly.
    eng::PrefStore::Instance().ForgetAllForTest();
    cars.calls.clear();
    BuildVariant();
    Activate();
    for (auto press : c.variantPresses) press(*variant);
    EXPECT_EQ(eng::PrefStore::Instance().GetInt("MobileControl", -1), c.stored);
    EXPECT_EQ(cars.calls, c.modes);
}

// The two-press rows show that a later press replaces the saved choice while both mode calls still
// go out.
INSTANTIATE_TEST_SUITE_P(
    Presses, ControlChoice,
    ::testing::Values(ControlCase{"Touch", {MenuTouch}, {VariantTouch}, 0, {"SetTouchControlMode 0"}},
                      ControlCase{"Steering", {MenuSteering}, {VariantSteering}, 1, {"SetTouchControlMode 2"}},
                      ControlCase{"TouchThenSteering",
                                  {MenuTouch, MenuSteering},
                                  {VariantTouch, VariantSteering},
                                  1,
                                  {"SetTouchControlMode 0", "SetTouchControlMode 2"}},
                      ControlCase{"SteeringThenTouch",
                                  {MenuSteering, MenuTouch},
                                  {VariantSteering, VariantTouch},
                                  0,
                                  {"SetTouchControlMode 2", "SetTouchControlMode 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SoundCase {
    const char* name;
    MenuPress menuPress;
    VariantPress variantPress;
    // The case names a fixture field rather than a source, because the sources only exist once a
    // scene has been built; Check resolves it against the running test.
    eng::AudioSource* MenuFixture::*source;
    // The rows that switch a sound off need this, since a source that was never playing would be
    // silent whatever the handler did.
    bool startPlaying;  // the source plays before the press
    bool playing;       // after it
    bool logsMusicPlay;
};

class MenuSounds : public MenuFixture, public ::testing::WithParamInterface<SoundCase> {
public:
    // A pointer to an inherited member has the type of the class that declares it, so these fit
    // SoundCase::source. They are public because the table of cases sits outside the class.
    static constexpr eng::AudioSource* MenuFixture::*Music = &MenuSounds::music;
    static constexpr eng::AudioSource* MenuFixture::*Sound = &MenuSounds::sound;
    static constexpr eng::AudioSource* MenuFixture::*Privacy = &MenuSounds::privacySound;
    static constexpr eng::AudioSource* MenuFixture::*Drift = &MenuSounds::driftSound;
    static constexpr eng::AudioSource* MenuFixture::*Click = &MenuSounds::clickSound;

protected:
    // The scene must be built, but not yet activated, when this is called. The press comes in as a
    // callable so that both controllers go through the same checks.
    void Check(const SoundCase& c, const std::function<void()>& press) {
        Activate();
        if (c.startPlaying) (this->*c.source)->Play();
        // Drops what activation and the starting Play logged, so the "Music play" check sees the
        // press alone.
        log.clear();
        press();
        EXPECT_EQ((this->*c.source)->IsPlaying(), c.playing);
        // Switching off has to pause the source; merely not playing is not enough.
        if (!c.playing) {
            EXPECT_TRUE((this->*c.source)->IsPaused());
        }
        // rewardSound is in the list though no row uses it as its source, so a handler that
        // started it by mistake would be caught.
        for (auto* other : {music, sound, privacySound, driftSound, clickSound, rewardSound}) {
            if (other != this->*c.source) {
                EXPECT_FALSE(other->IsPlaying()) << other->GetObject().name;
            }
        }
        // Checked in both directions: a row with false also requires that the line is absent.
        EXPECT_EQ(HasLog("Music play"), c.logsMusicPlay);
    }
};

TEST_P(MenuSounds, Mainmenu) {
    const SoundCase& c = GetParam();
    BuildMenu();
    Check(c, [&] { c.menuPress(*menu); });
}

TEST_P(MenuSounds, Variant) {
    const SoundCase& c = GetParam();
    BuildVariant();
    Check(c, [&] { c.variantPress(*variant); });
}

// The Off rows start with the source playing and the others start silent, so each press has to
// cause the state it expects. PrivacySound is the one row that also expects the "Music play" line.
INSTANTIATE_TEST_SUITE_P(
    Switches, MenuSounds,
    ::testing::Values(SoundCase{"MusicOn", [](Mainmenu& m) { m.MusicOn(); }, [](V& v) { v.Musicon(); },
                                MenuSounds::Music, false, true, false},
                      SoundCase{"MusicOff", [](Mainmenu& m) { m.MusicOff(); }, [](V& v) { v.MusicOff(); },
                                MenuSounds::Music, true, false, false},
                      SoundCase{"SoundOn", [](Mainmenu& m) { m.SoundOn(); }, [](V& v) { v.Soundon(); },
                                MenuSounds::Sound, false, true, false},
                      SoundCase{"SoundOff", [](Mainmenu& m) { m.SoundOff(); }, [](V& v) { v.Soundoff(); },
                                MenuSounds::Sound, true, false, false},
                      SoundCase{"PrivacySound", [](Mainmenu& m) { m.PrivacySound(); }, [](V& v) { v.Privacy_Sound(); },
                                MenuSounds::Privacy, false, true, true},
                      SoundCase{"CarDriftSound", [](Mainmenu& m) { m.CarDriftSound(); },
                                [](V& v) { v.Cardrift_Sound(); }, MenuSounds::Drift, false, true, false},
                      SoundCase{"ButtonClick", [](Mainmenu& m) { m.ButtonClick(); }, [](V& v) { v.BUtton_Click(); },
                                MenuSounds::Click, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class MenuTest : public MenuFixture {};

TEST_F(MenuTest, MissingSoundEndsOnlyThatHandler) {
    BuildMenu();
    Activate();
    // Cleared after activation, so the loss is met by the handler and not while the menu starts.
    menu->PrivacyUISound = nullptr;
    EXPECT_FALSE(Call(menu, &Mainmenu::PrivacySound, "PrivacySound"));
    EXPECT_TRUE(HasLog("Music play"));  // the step before stays done
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Mainmenu.PrivacySound: PrivacyUISound"), std::string::npos) << Warnings()[0];
}

TEST_F(MenuTest, ExitYesAndQuitGameAskToQuit) {
    // The lambdas capture the fixture and read `menu` and `variant` only when pressed, which is
    // why the table can be set up before either is built.
    const std::pair<const char*, std::function<void()>> presses[] = {
        {"ExitYes", [this] { menu->ExitYes(); }},
        {"QuitGame", [this] { menu->QuitGame(); }},
        {"Exit_Yes", [this] { variant->Exit_Yes(); }},
        {"variant QuitGame", [this] { variant->QuitGame(); }},
    };
    BuildMenu();
    // Joins the menu in the same scene: MakePanels returns early on the second call, and both
    // controllers end up on one menu object with the same panels.
    BuildVariant();
    Activate();
    for (auto& [name, press] : presses) {
        // Without a reset before each press, the first request would satisfy the check for the
        // rest.
        eng::Device::ResetQuit();
        press();
        EXPECT_TRUE(eng::Device::QuitRequested()) << name;
    }
    EXPECT_TRUE(timeline.empty());
}

TEST_F(MenuTest, OtherHandlersDoNotQuit) {
    BuildMenu();
    Activate();
    Mainmenu& m = *menu;  // through a reference: see the note above MenuTouch
    // GameExit and ExitNo open and close the confirmation screen, while ExitGame and StayGame only
    // switch adverts.
    for (auto h : {&Mainmenu::GameExit, &Mainmenu::ExitGame, &Mainmenu::ExitNo, &Mainmenu::StayGame}) (m.*h)();
    EXPECT_FALSE(eng::Device::QuitRequested());
}

// ---- Avatars --------------------------------------------------------------------------------

struct AvatarCase {
    const char* name;
    bool stored;  // false: no "Profile" key
    int profile;
    // Indices of the avatars left visible; an empty list means that none is.
    std::vector<int> shown;  // of four avatars
};

class Avatars : public MenuFixture, public ::testing::WithParamInterface<AvatarCase> {
protected:
    // A case that is not stored leaves the key absent, which is different from saving 0 even
    // though both lead to the first avatar.
    void Store(const AvatarCase& c) {
        if (c.stored) eng::PrefStore::Instance().SetInt("Profile", c.profile);
    }
};

TEST_P(Avatars, MainmenuShowsTheStoredProfileAtStart) {
    const AvatarCase& c = GetParam();
    // The profile is saved before the menu starts, because the menu does not pick up later changes
    // by itself.
    Store(c);
    BuildMenu();
    Activate();
    // One frame is run before looking, so that the menu's start has taken place.
    Frames(1);
    EXPECT_EQ(ShownOf(avatars), c.shown);
    EXPECT_TRUE(Warnings().empty());
}

TEST_P(Avatars, VariantShowsTheStoredProfileEveryFrame) {
    const AvatarCase& c = GetParam();
    BuildVariant();
    Activate();
    Frames(1);
    // With no key saved yet, the first avatar is shown. This also gives the later change a known
    // state to move away from.
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{0});
    Store(c);
    // No handler is called between saving and checking: one more frame has to be enough.
    Frames(1);
    EXPECT_EQ(ShownOf(avatars), c.shown);
    EXPECT_TRUE(Warnings().empty());
}

// With four avatars the valid profiles are 0 to 3. Both 4 and -1 leave every avatar hidden without
// a warning, and an absent key counts as 0.
INSTANTIATE_TEST_SUITE_P(Profiles, Avatars,
                         ::testing::Values(AvatarCase{"Absent", false, 0, {0}}, AvatarCase{"Second", true, 1, {1}},
                                           AvatarCase{"Last", true, 3, {3}}, AvatarCase{"PastTheEnd", true, 4, {}},
                                           AvatarCase{"Negative", true, -1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, VariantHidesEveryAvatarBeforeShowingTheOne) {
    eng::PrefStore::Instance().SetInt("Profile", 2);
    BuildVariant();
    Activate();
    // The first frame brings the avatars, which all start shown, down to the chosen one; its
    // entries are then cleared.
    Frames(1);
    timeline.clear();
    Frames(1);
    // The other avatars are already hidden, so hiding them again leaves no entry. The chosen one
    // is switched off and on even though the profile has not changed.
    EXPECT_EQ(timeline, (Lines{"hide avatar2", "show avatar2"}));
}

TEST_F(MenuTest, MenuFollowsAProfileChosenLaterOnlyWhenAskedAgain) {
    BuildMenu();
    Activate();
    Frames(1);
    eng::PrefStore::Instance().SetInt("Profile", 3);
    // Further frames must not move the menu to the new profile; only the direct call below does.
    Frames(2);
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{0});
    menu->Profileset();
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{3});
}

// ---- Time scale on entry --------------------------------------------------------------------

TEST_F(MenuTest, MenuEnteredFromThePauseMenuRunsAtNormalSpeed) {
    BuildMenu();
    BuildBars();
    // Set before activation and checked straight after it, before any frame, so entering the menu
    // must itself restore the speed.
    eng::Time::timeScale = 0.0f;  // as the pause menu leaves it
    Activate();
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    // 270 frames, enough for the entry bar to finish and hand over to the home screen, which it
    // could not do with time standing still.
    Run(4.5);
    EXPECT_TRUE(Shown(kHome));
    EXPECT_EQ(entryBar->ProgressIndicator->text, "Done");
}

TEST_F(MenuTest, VariantEnteredFromThePauseMenuRunsAtNormalSpeed) {
    BuildVariant();
    eng::Time::timeScale = 0.0f;
    Activate();
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
}

// ---- ButtonClicked --------------------------------------------------------------------------

TEST_F(MenuTest, ShapedButtonIgnoresTouchesOnClearPixels) {
    eng::Object* button = Make("Shaped");
    auto* image = button->AddComponent<eng::Image>();
    button->AddComponent<ButtonClicked>();
    Activate();
    // Activation alone leaves the threshold at zero; the value arrives with the first frame, when
    // Start runs.
    EXPECT_EQ(image->alphaHitTestMinimumThreshold, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.05f);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MenuTest, ShapedButtonWithoutImageWarnsAndTheFrameGoesOn) {
    Make("Plain")->AddComponent<ButtonClicked>();
    eng::PrefStore::Instance().SetInt("Profile", 1);
    BuildMenu();
    Activate();
    // Two frames with a single warning show that the failed Start is not tried again on the
    // second.
    Frames(2);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0], "MissingReference in ButtonClicked.Start: Plain#Image is not set or no longer exists");
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{1});  // the menu started in the same frame
}

}  // namespace
