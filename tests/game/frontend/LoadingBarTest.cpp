// The loading bars: the step they share, what each class does when full, where its value lives.
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/MainmenuUnoptimized.h"
#include "game/frontend/RadialProgress.h"
#include "game/frontend/RadialProgressDirectMainmenu.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/RadialProgressReward.h"
#include "game/frontend/RadialProgressSplash.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

// Serves both as a start value and as the mark for an end value that is not compared.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFrame = 1.0f / 60.0f;

// ---- The shared step ------------------------------------------------------------------------

struct StepCase {
    const char* name;
    float start;
    // Percent per second: each step adds speed times dt, so 379 over 0.1 s gives 37.9.
    float speed;
    float dt;           // scaled step of every frame
    int frames;         // steps run
    const char* label;  // after the last step
    int ends;           // steps that asked for the end action
    float value;        // after the last step (NaN: not checked)
    float fill;         // fill amount after the last step
};

// Drives the shared step function directly, without a bar component or a running scene, so that
// each case controls the exact step length.
class LoadingBarStepTest : public MenuFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(LoadingBarStepTest, LabelValueFillAndEndAction) {
    const StepCase& c = GetParam();
    eng::Ref<eng::Text> label = MakeLabel("Percent", nullptr);
    eng::Ref<eng::Image> fill = Make("Fill")->AddComponent<eng::Image>();
    // The step changes this variable in place and the loop carries it from one call to the next,
    // as a bar's own value is carried between frames.
    float value = c.start;
    int ends = 0;
    for (int i = 0; i < c.frames; ++i) {
        // The step takes its time from this global, so it is written before each call.
        eng::Time::deltaTime = c.dt;
        ends += LoadingBarStep(value, c.speed, label, fill) ? 1 : 0;
    }
    EXPECT_EQ(label->text, c.label);
    EXPECT_EQ(ends, c.ends);
    // A comparison with NaN can never be within a tolerance, so cases whose end value is NaN or
    // infinite skip the check.
    if (!std::isnan(c.value)) {
        EXPECT_NEAR(value, c.value, 1e-3f);
    }
    EXPECT_NEAR(fill->fillAmount, c.fill, 1e-4f);
}

// The step looks at the value before adding to it. In DoneTheFrameAfter, 96 + 100 * 0.08 gives 104
// on the first step, which shows "104%" and asks for nothing; the second step finds it full, shows
// "Done", asks for the end action and leaves the value at 104. The label cuts toward zero while
// the fill is limited to 0 to 1, so -3.5 shows "-3%" with an empty fill, and -0.5 shows "0%"
// without a sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingBarStepTest,
    ::testing::Values(StepCase{"Truncated", 37.9f, 0.0f, kFrame, 1, "37%", 0, 37.9f, 0.379f},
                      StepCase{"GrowsBySpeedTimesStep", 0.0f, 379.0f, 0.1f, 1, "37%", 0, 37.9f, 0.379f},
                      StepCase{"AlmostFullIsNotFull", 99.99f, 0.0f, kFrame, 1, "99%", 0, 99.99f, 0.9999f},
                      StepCase{"SpeedZeroStaysAtZero", 0.0f, 0.0f, kFrame, 600, "0%", 0, 0.0f, 0.0f},
                      StepCase{"ScaledStepZeroStaysPut", 40.0f, 25.0f, 0.0f, 60, "40%", 0, 40.0f, 0.4f},
                      StepCase{"FramePassingHundredShowsPercent", 99.0f, 60.0f, kFrame, 1, "100%", 0, 100.0f, 1.0f},
                      StepCase{"LongFrameShowsAboveHundred", 96.0f, 100.0f, 0.08f, 1, "104%", 0, 104.0f, 1.0f},
                      StepCase{"DoneTheFrameAfter", 96.0f, 100.0f, 0.08f, 2, "Done", 1, 104.0f, 1.0f},
                      StepCase{"FullAsksEveryFrame", 100.0f, 25.0f, kFrame, 3, "Done", 3, 100.0f, 1.0f},
                      StepCase{"NotANumberIsDone", kNaN, 25.0f, kFrame, 1, "Done", 1, kNaN, 1.0f},
                      StepCase{"InfinityIsDone", std::numeric_limits<float>::infinity(), 25.0f, kFrame, 1, "Done", 1,
                               kNaN, 1.0f},
                      StepCase{"SmallNegativeShowsZero", -0.5f, 0.0f, kFrame, 1, "0%", 0, -0.5f, 0.0f},
                      StepCase{"FallingBelowZeroShowsZero", 0.2f, -30.0f, kFrame, 1, "0%", 0, -0.3f, 0.0f},
                      StepCase{"NegativeWholeKeepsItsSign", -3.5f, 0.0f, kFrame, 1, "-3%", 0, -3.5f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Cuts toward zero as the bar's label does: 49.99 becomes "49%", not "50%".
std::string Percent(float v) {
    return std::to_string(static_cast<int>(v)) + "%";
}

// ---- What each class does when full ---------------------------------------------------------

using ValueOf = float& (*)(MenuFixture&);

// One row per bar class. Either timeline or scene describes the end action: when scene is set, the
// test checks the load and ignores timeline.
struct EndCase {
    const char* name;
    int panel;  // the loading screen that carries the bar
    // A function instead of an address, because the table is built before any fixture exists and
    // some bars keep their value in the component.
    ValueOf value;
    std::vector<std::string> timeline;  // of one end action
    const char* scene;                  // the scene it loads, or nullptr
};

// Exposes the fixture's members to the case table.
struct Bars : MenuFixture {
    // These three values are static members of their classes, so the fixture argument is not used,
    // and they can be read even when no bar has been built.
    static float& Entry(MenuFixture&) { return RadialProgressDirectMainmenu::currentValue; }
    static float& Garage(MenuFixture&) { return RadialProgressGarage::currentValue; }
    static float& Home(MenuFixture&) { return RadialProgressMainmenu::currentValue; }
    // Here the value belongs to the component, so BuildBars must have run. The cast is valid only
    // when the fixture really derives from Bars, as the ones using these tables do.
    static float& Reward(MenuFixture& f) { return static_cast<Bars&>(f).rewardBar->currentValue; }
    static float& Play(MenuFixture& f) { return static_cast<Bars&>(f).playBar->currentValue; }
    // Finds the bar's text by its loading screen. Any panel number not listed falls through to the
    // play bar, so a new loading screen needs its own case here and in Fill.
    static eng::Text& Label(MenuFixture& f, int panel) {
        auto& b = static_cast<Bars&>(f);
        switch (panel) {
            case kLoadingEntry:
                return *b.entryBar->ProgressIndicator;
            case kLoadingGarage:
                return *b.garageBar->ProgressIndicator;
            case kLoadingHome:
                return *b.homeBar->ProgressIndicator;
            case kLoadingReward:
                return *b.rewardBar->ProgressIndicator;
            default:
                return *b.playBar->ProgressIndicator;
        }
    }
    // Returns a pointer, unlike Label, so that a test can check that the image is assigned before
    // reading it.
    static eng::Image* Fill(MenuFixture& f, int panel) {
        auto& b = static_cast<Bars&>(f);
        switch (panel) {
            case kLoadingEntry:
                return b.entryBar->ProgressFill.Get();
            case kLoadingGarage:
                return b.garageBar->ProgressFill.Get();
            case kLoadingHome:
                return b.homeBar->ProgressFill.Get();
            case kLoadingReward:
                return b.rewardBar->ProgressFill.Get();
            default:
                return b.playBar->ProgressFill.Get();
        }
    }
};

// Listing all loading screens lets the helpers close every one but the screen under test, so no
// other bar advances beside it.
const int kLoadingScreens[] = {MenuFixture::kLoadingPlay, MenuFixture::kLoadingReward, MenuFixture::kLoadingHome,
                               MenuFixture::kLoadingGarage, MenuFixture::kLoadingEntry};

class BarEndAction : public Bars, public ::testing::WithParamInterface<EndCase> {
protected:
    // The menu with every bar, only the loading screen of this case open and its bar full.
    void OpenFull(const EndCase& c) {
        // The bars must be built before c.value is used, since the reward and play accessors read
        // the component. Writing 100 directly makes the very next frame the full one, with no
        // counting up.
        BuildMenu();
        BuildBars();
        for (int s : kLoadingScreens) panels[static_cast<size_t>(s)]->SetActive(s == c.panel);
        Activate();
        c.value(*this) = 100.0f;
    }
};

// Runs a single frame with a full bar and compares what it did. Screens and banner calls must
// match in order as well as in content, so the reward row, which lists no banner call, also proves
// that this bar leaves the banner alone.
TEST_P(BarEndAction, ShowsItsScreenHidesItsOwnAndHidesTheBanner) {
    const EndCase& c = GetParam();
    OpenFull(c);
    Frames(1);
    // The gameplay bar loads a scene instead of switching panels, so for it the checks are the
    // scene's name and the absence of advert calls.
    if (c.scene) {
        EXPECT_EQ(LoadedScene(), c.scene);
        EXPECT_TRUE(ads.calls.empty());
        return;
    }
    EXPECT_EQ(Screens(), c.timeline);
    EXPECT_EQ(Label(*this, c.panel).text, "Done");
    // The menu bars must stay in the scene the fixture started with.
    EXPECT_EQ(LoadedScene(), "Empty");
}

// The menu bars only: a scene load ends the other bar's scene.
class MenuBarEndAction : public BarEndAction {};

// The end action has no memory of having run: as long as the bar is full and its screen is open,
// each frame repeats it. The test puts the screens back before every round and expects the same
// entries three times.
TEST_P(MenuBarEndAction, RepeatsEveryFrameWhileActiveAndFull) {
    const EndCase& c = GetParam();
    OpenFull(c);
    for (int round = 0; round < 3; ++round) {
        // Something opens the loading screen again and closes the screen the bar opened.
        for (auto& entry : c.timeline) {
            // Undoes the recorded entry. Both prefixes are five characters long, so what follows
            // is the panel number: "show 2" closes panel 2 and "hide 11" opens panel 11 again.
            // Banner entries match neither prefix and are passed over.
            if (entry.rfind("show ", 0) == 0) panels[std::stoul(entry.substr(5))]->SetActive(false);
            if (entry.rfind("hide ", 0) == 0) panels[std::stoul(entry.substr(5))]->SetActive(true);
        }
        // Cleared after the screens are put back, so that the comparison covers only what the next
        // frame does.
        timeline.clear();
        Frames(1);
        EXPECT_EQ(Screens(), c.timeline) << "round " << round;
    }
}

// Shared by both suites below. Each row shows the screen being opened first and the bar's own
// loading screen being closed after it; a change of that order in a bar fails here.
const EndCase kMenuBarEnds[] = {
    {"DirectMainmenu", MenuFixture::kLoadingEntry, &Bars::Entry, {"show 2", "hide 11", "HideBanner TopLeft"}, nullptr},
    {"Garage", MenuFixture::kLoadingGarage, &Bars::Garage, {"show 7", "hide 10", "HideBanner TopLeft"}, nullptr},
    {"Mainmenu", MenuFixture::kLoadingHome, &Bars::Home, {"show 2", "hide 9", "HideBanner TopLeft"}, nullptr},
    {"Reward", MenuFixture::kLoadingReward, &Bars::Reward, {"show 1", "hide 8"}, nullptr}};

// Adds the gameplay bar to the four menu bars. Its timeline is empty because the scene name takes
// its place.
INSTANTIATE_TEST_SUITE_P(Classes, BarEndAction,
                         ::testing::Values(kMenuBarEnds[0], kMenuBarEnds[1], kMenuBarEnds[2], kMenuBarEnds[3],
                                           EndCase{"Gameplay", MenuFixture::kLoadingPlay, &Bars::Play, {}, "GamePlay"}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Classes, MenuBarEndAction, ::testing::ValuesIn(kMenuBarEnds),
                         [](const auto& info) { return std::string(info.param.name); });

class SplashBar : public MenuFixture {};

TEST_F(SplashBar, LoadsTheMenuWhenFull) {
    BuildSplash(true);
    // The bar advances only while its panel is open, so the test opens it by hand.
    loadingPanel->SetActive(true);
    Activate();
    splashBar->currentValue = 100.0f;
    Frames(1);
    EXPECT_EQ(LoadedScene(), "Mainmenu");
    EXPECT_TRUE(ads.calls.empty());
}

// ---- Where the value lives ------------------------------------------------------------------

struct LifeCase {
    const char* name;
    int panel;
    ValueOf value;
    // True when the value is a static member, which keeps its content when the scene and its
    // components are gone.
    bool classWide;
};

class BarValueAcrossScenes : public Bars, public ::testing::WithParamInterface<LifeCase> {
protected:
    // Builds one complete menu scene with only the given loading screen open. The test calls it
    // twice, with NewScene between, to compare a first visit with a second.
    void Scene(int panel) {
        BuildMenu();
        BuildBars(25.0f, true);
        for (int s : kLoadingScreens) panels[static_cast<size_t>(s)]->SetActive(s == panel);
        Activate();
    }
};

// At 25 percent per second, two seconds give about 50. The new scene then runs one frame, so a
// static value goes on to about 50.42 while a component's value starts again and reaches about
// 0.42.
TEST_P(BarValueAcrossScenes, ClassWideValuesOutliveTheSceneOthersStartAtZero) {
    const LifeCase& c = GetParam();
    Scene(c.panel);
    Run(2.0);  // half full
    EXPECT_NEAR(c.value(*this), 50.0f, 0.5f);
    // The label is compared with the bar's actual value and not with "50%", because summed frame
    // steps may end just below 50 and then show "49%".
    EXPECT_EQ(Label(*this, c.panel).text, Percent(c.value(*this)));
    // Stops the test here if no image is assigned, since the next line dereferences it.
    ASSERT_NE(Fill(*this, c.panel), nullptr);
    EXPECT_NEAR(Fill(*this, c.panel)->fillAmount, c.value(*this) / 100.0f, 1e-5f);

    NewScene();
    Scene(c.panel);
    Frames(1);
    const float expected = (c.classWide ? 50.0f : 0.0f) + 25.0f / 60.0f;
    EXPECT_NEAR(c.value(*this), expected, 0.5f);
    EXPECT_EQ(Label(*this, c.panel).text, Percent(c.value(*this)));
    EXPECT_NEAR(Fill(*this, c.panel)->fillAmount, c.value(*this) / 100.0f, 1e-5f);
}

// The flag has to agree with the accessor: the three that read static members are true, the two
// that read a component are false.
INSTANTIATE_TEST_SUITE_P(Classes, BarValueAcrossScenes,
                         ::testing::Values(LifeCase{"DirectMainmenu", MenuFixture::kLoadingEntry, &Bars::Entry, true},
                                           LifeCase{"Garage", MenuFixture::kLoadingGarage, &Bars::Garage, true},
                                           LifeCase{"Mainmenu", MenuFixture::kLoadingHome, &Bars::Home, true},
                                           LifeCase{"Reward", MenuFixture::kLoadingReward, &Bars::Reward, false},
                                           LifeCase{"Gameplay", MenuFixture::kLoadingPlay, &Bars::Play, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class LoadingBars : public Bars {
protected:
    // At the default speed a bar needs 4 seconds to fill, so the tests below run 4.5 seconds to
    // cover the end action too.
    void Menu(float speed = 25.0f) {
        BuildMenu();
        BuildBars(speed);
        Activate();
    }
};

// The second scene runs no frame before the check, so the 0 is the new component's initial value
// and not the result of a step.
TEST_F(LoadingBars, SplashBarStartsAtZeroInEveryNewScene) {
    BuildSplash(true);
    loadingPanel->SetActive(true);
    Activate();
    Run(2.0);
    EXPECT_NEAR(splashBar->currentValue, 50.0f, 0.5f);
    NewScene();
    BuildSplash(true);
    Activate();
    EXPECT_EQ(splashBar->currentValue, 0.0f);
}

// The entry bar's value is static and is still full after the first visit. In the second scene the
// first frame therefore finds it done and opens the home screen without counting.
TEST_F(LoadingBars, ReturningToTheMenuOpensTheHomeScreenOnTheFirstFrame) {
    Menu();
    Run(4.5);
    ASSERT_TRUE(Shown(kHome));
    ASSERT_FALSE(Shown(kLoadingEntry));

    NewScene();  // gameplay and back, in the same run
    Menu();
    Frames(1);
    EXPECT_EQ(entryBar->ProgressIndicator->text, "Done");
    EXPECT_EQ(Screens(), (std::vector<std::string>{"show 2", "hide 11", "HideBanner TopLeft"}));
}

// The garage bar's value is static too, so it stays full after the first visit, and a later Play
// passes through the loading screen in one frame. GarageBack sets it to 0, which is what makes the
// bar count again.
TEST_F(LoadingBars, GarageBarFillsAgainOnlyAfterGarageBack) {
    Menu();
    Run(4.5);  // scene entry done: home screen
    menu->Play();
    Run(4.5);
    ASSERT_TRUE(Shown(kGarage));

    // Back home without the garage's back button: the next visit opens the garage at once.
    panels[kGarage]->SetActive(false);
    panels[kHome]->SetActive(true);
    menu->Play();
    Frames(1);
    EXPECT_TRUE(Shown(kGarage));
    EXPECT_FALSE(Shown(kLoadingGarage));

    // With it, the bar counts up from 0 again.
    menu->GarageBack();
    panels[kGarage]->SetActive(false);
    panels[kHome]->SetActive(true);
    menu->Play();
    Frames(1);
    // One frame adds 25 / 60, about 0.42, which the label cuts to "0%".
    EXPECT_EQ(garageBar->ProgressIndicator->text, "0%");
    EXPECT_FALSE(Shown(kGarage));
    Run(4.5);
    EXPECT_TRUE(Shown(kGarage));
}

// One row per handler or group of handlers, with the values expected afterwards.
struct ResetCase {
    const char* name;
    bool variant;  // pressed on the older menu controller
    // Takes the fixture, because the menu objects do not exist yet when the table is built.
    void (*press)(MenuFixture&);
    float entry, garage, home;  // the three class-wide values after it, from 100 each
};

class BarResets : public Bars, public ::testing::WithParamInterface<ResetCase> {
public:
    static Mainmenu& Menu(MenuFixture& f) { return *static_cast<BarResets&>(f).menu; }
    static MainmenuUnoptimized& Variant(MenuFixture& f) { return *static_cast<BarResets&>(f).variant; }
    // Every other handler of the menu: none of them sets a bar back.
    static void Others(MenuFixture& f) {
        Mainmenu& m = Menu(f);
        // The list is written by hand, so a handler added to the menu is covered only once it is
        // entered here. GarageBack and ProfileButton are left out because they do set a bar back
        // and have rows of their own.
        for (auto h :
             {&Mainmenu::Play,         &Mainmenu::RewardButton, &Mainmenu::PoliceChaseMode, &Mainmenu::Settings,
              &Mainmenu::SaveSettings, &Mainmenu::GameExit,     &Mainmenu::ExitGame,        &Mainmenu::StayGame,
              &Mainmenu::ExitNo,       &Mainmenu::CallAd,       &Mainmenu::MusicOn,         &Mainmenu::MusicOff,
              &Mainmenu::SoundOn,      &Mainmenu::SoundOff,     &Mainmenu::PrivacySound,    &Mainmenu::CarDriftSound,
              &Mainmenu::ButtonClick,  &Mainmenu::Touch,        &Mainmenu::Steering,        &Mainmenu::Profileset})
            eng::World::Guard(&m, "handler", [&] { (m.*h)(); });
    }
    static void VariantOthers(MenuFixture& f) {
        using V = MainmenuUnoptimized;
        V& m = Variant(f);
        // The same list for the older controller, whose handlers are spelled differently; it needs
        // the same upkeep.
        for (auto h : {&V::Play,           &V::Reward_Button, &V::PoliceChaseMode, &V::Settings, &V::Save_Settings,
                       &V::GameExit,       &V::Exit_Game,     &V::Stay_Game,       &V::Exit_No,  &V::CallAd,
                       &V::Musicon,        &V::MusicOff,      &V::Soundon,         &V::Soundoff, &V::Privacy_Sound,
                       &V::Cardrift_Sound, &V::BUtton_Click,  &V::Touch,           &V::Steering, &V::Profileset})
            eng::World::Guard(&m, "handler", [&] { (m.*h)(); });
    }
};

// All three values start at 100 so that a reset to 0 is visible. No bar is built and no frame
// runs, so only the pressed handler can change them, which is why exact comparison works.
TEST_P(BarResets, OnlyTheNamedButtonsSetAClassWideBarBack) {
    const ResetCase& c = GetParam();
    // Only one of the two controllers is built, so a row's variant flag must match the accessor
    // its press function uses.
    if (c.variant)
        BuildVariant();
    else
        BuildMenu();
    Activate();
    RadialProgressDirectMainmenu::currentValue = 100.0f;
    RadialProgressGarage::currentValue = 100.0f;
    RadialProgressMainmenu::currentValue = 100.0f;
    c.press(*this);
    EXPECT_EQ(RadialProgressDirectMainmenu::currentValue, c.entry);
    EXPECT_EQ(RadialProgressGarage::currentValue, c.garage);
    EXPECT_EQ(RadialProgressMainmenu::currentValue, c.home);
}

// Each named button clears exactly one bar: GarageBack the garage's, the profile button the home
// screen's. No row clears the entry bar, in keeping with the home screen opening at once on a
// return to the menu.
INSTANTIATE_TEST_SUITE_P(
    Handlers, BarResets,
    ::testing::Values(
        ResetCase{"GarageBack", false, [](MenuFixture& f) { BarResets::Menu(f).GarageBack(); }, 100, 0, 100},
        ResetCase{"ProfileButton", false, [](MenuFixture& f) { BarResets::Menu(f).ProfileButton(); }, 100, 100, 0},
        ResetCase{"EveryOtherHandler", false, &BarResets::Others, 100, 100, 100},
        ResetCase{"VariantGarageBack", true, [](MenuFixture& f) { BarResets::Variant(f).GarageBack(); }, 100, 0, 100},
        ResetCase{"VariantProfileButtton", true, [](MenuFixture& f) { BarResets::Variant(f).Profile_Buttton(); }, 100,
                  100, 0},
        ResetCase{"VariantEveryOtherHandler", true, &BarResets::VariantOthers, 100, 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// A speed of 0 adds nothing per frame, so even after 20 seconds, five times what the default speed
// needs, the entry screen stays open and no end action runs.
TEST_F(LoadingBars, SpeedZeroNeverOpensTheScreen) {
    Menu(0.0f);
    Run(20.0);
    EXPECT_EQ(entryBar->ProgressIndicator->text, "0%");
    EXPECT_TRUE(Shown(kLoadingEntry));
    EXPECT_FALSE(Shown(kHome));
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(LoadingBars, TimeScaleZeroHoldsEveryBar) {
    Menu();
    // Opens all five screens together, so that a bar which ignored the time scale could not hide
    // behind a closed panel.
    for (int s : kLoadingScreens) panels[static_cast<size_t>(s)]->SetActive(true);
    // Opening the screens is the test's own doing; clearing here leaves only what the bars do for
    // the final check.
    timeline.clear();
    eng::Time::timeScale = 0.0f;
    Run(10.0);
    // Checked first and with ASSERT, because a play bar that filled up would have loaded another
    // scene and the checks below would no longer be about this menu.
    ASSERT_EQ(LoadedScene(), "Empty");
    for (int s : kLoadingScreens) EXPECT_EQ(Label(*this, s).text, "0%") << "panel " << s;
    EXPECT_EQ(RadialProgressDirectMainmenu::currentValue, 0.0f);
    EXPECT_EQ(RadialProgressGarage::currentValue, 0.0f);
    EXPECT_EQ(RadialProgressMainmenu::currentValue, 0.0f);
    EXPECT_TRUE(Screens().empty());
}

// A bar steps only while its loading screen is open. After one second the entry bar stands near
// 25, and the bound of 20 leaves room for a few frames; the others must be exactly 0, since they
// were never stepped.
TEST_F(LoadingBars, ClosedLoadingScreenHoldsItsBar) {
    Menu();
    Run(1.0);  // only the scene-entry screen is open
    EXPECT_GT(RadialProgressDirectMainmenu::currentValue, 20.0f);
    EXPECT_EQ(RadialProgressGarage::currentValue, 0.0f);
    EXPECT_EQ(RadialProgressMainmenu::currentValue, 0.0f);
    EXPECT_EQ(rewardBar->currentValue, 0.0f);
    EXPECT_EQ(playBar->currentValue, 0.0f);
}

// With a full bar but no menu reference, each frame writes "Done", logs a warning and gives up
// before it reaches the banner call. Nothing is remembered from the failed tries, so once the
// reference is back, the next frame completes the action.
TEST_F(LoadingBars, MissingMenuReferenceEndsTheStepAndTriesAgain) {
    Menu();
    entryBar->Mainmenu = nullptr;
    RadialProgressDirectMainmenu::currentValue = 100.0f;
    Frames(3);
    int warnings = 0;
    // Adds 1 for each warning that contains this text, so unrelated warnings do not disturb the
    // count of one per frame.
    for (auto& w : Warnings()) warnings += w.find("RadialProgressDirectMainmenu.Update: Mainmenu") != std::string::npos;
    EXPECT_EQ(warnings, 3);
    EXPECT_EQ(entryBar->ProgressIndicator->text, "Done");
    EXPECT_TRUE(ads.calls.empty());
    entryBar->Mainmenu = menu;
    Frames(1);
    EXPECT_TRUE(Shown(kHome));
}

}  // namespace
