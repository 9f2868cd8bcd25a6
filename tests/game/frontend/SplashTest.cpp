// The splash scene's timetable: picture, loading panel with banners, interstitial, main menu.
#include "engine/core/Time.h"
#include "game/frontend/RadialProgressSplash.h"
#include "game/frontend/Splash.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

class SplashTest : public MenuFixture {
protected:
    // Frames from the one the scene starts in until the menu is loaded (or `limit` seconds).
    double SecondsUntilLoaded(double limit = 15.0) {
        const double start = eng::Time::time;
        while (LoadedScene() == "Empty" && eng::Time::time - start < limit) Frames(1);
        return eng::Time::time - start;
    }
};

TEST_F(SplashTest, Timetable) {
    BuildSplash();
    Activate();
    Frames(1);  // the scene starts: the sequence begins
    Frames(359);
    EXPECT_TRUE(splashPanel->ActiveSelf()) << "just before 6 s";
    EXPECT_FALSE(loadingPanel->ActiveSelf());
    EXPECT_TRUE(timeline.empty());

    Frames(1);  // 6 s
    EXPECT_EQ(timeline,
              (std::vector<std::string>{"hide splash", "show loading", "ShowBanner TopLeft", "ShowBanner TopRight"}));

    timeline.clear();
    Frames(89);
    EXPECT_TRUE(timeline.empty()) << "just before 7.5 s";
    Frames(1);  // 7.5 s
    EXPECT_EQ(timeline, (std::vector<std::string>{"ShowInterstitial"}));

    Frames(149);
    EXPECT_EQ(LoadedScene(), "Empty") << "just before 10 s";
    Frames(1);  // 10 s
    EXPECT_EQ(LoadedScene(), "Mainmenu");
}

TEST_F(SplashTest, TimeScaleZeroHoldsTheTimetable) {
    BuildSplash();
    Activate();
    Frames(1);
    eng::Time::timeScale = 0.0f;
    Run(30.0);
    EXPECT_TRUE(splashPanel->ActiveSelf());
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_EQ(LoadedScene(), "Empty");

    eng::Time::timeScale = 1.0f;  // and it goes on from where it stood
    Run(6.0);
    EXPECT_FALSE(splashPanel->ActiveSelf());
    EXPECT_EQ(ads.Count("ShowBanner TopLeft"), 1);
}

struct BarCase {
    const char* name;
    bool withBar;
    float speed;
    double loadedAt;  // seconds after the scene starts
};

class SplashWithBar : public SplashTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(SplashWithBar, MenuLoadsAtTenSecondsOrWhenTheBarFills) {
    const BarCase& c = GetParam();
    BuildSplash(c.withBar, c.speed);
    Activate();
    EXPECT_NEAR(SecondsUntilLoaded(), c.loadedAt, 0.05);
    EXPECT_EQ(LoadedScene(), "Mainmenu");
}

INSTANTIATE_TEST_SUITE_P(Cases, SplashWithBar,
                         ::testing::Values(BarCase{"NoBar", false, 0.0f, 10.0}, BarCase{"StillBar", true, 0.0f, 10.0},
                                           // shown at 6 s, full two seconds later, "Done" on the frame after
                                           BarCase{"FastBar", true, 50.0f, 8.05}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
