// Interstitial pacing in a small scene built in code: the manager, its warning badge and the
// objects that put the advert off, with a recording advert service.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/rewards/InterstitialAdManager.h"
#include "tests/game/FakeAdService.h"

using eng::Object;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Two frames of slack on a request time.
constexpr double kSlack = 2.5 * kFrame;

class PacingTest : public ::testing::Test {
protected:
    PacingTest() {
        eng::Time::Reset();
        AdService::SetInstance(&ads);
        world = std::make_unique<eng::World>();
        pacing = world->CreateObject("AdPacing");
        pacing->SetActive(false);  // a test sets `interval` first, as the scene would
        manager = pacing->AddComponent<InterstitialAdManager>();
        badge = world->CreateObject("AdWarning");
        badge->SetActive(false);
        label = world->CreateObject("Text", badge)->AddComponent<eng::Text>();
        levels = world->CreateObject("Levels");
        cutScene = world->CreateObject("StartCut", levels);
        cutScene->SetActive(false);
        missionPanel = world->CreateObject("MissionPanel");
        missionPanel->SetActive(false);
        manager->timerImage = badge;
        manager->countdownText = label;
        manager->monitoredObjects.Resize(2);
        manager->monitoredObjects[0] = cutScene;
        manager->monitoredObjects[1] = missionPanel;
    }
    ~PacingTest() override {
        world.reset();
        AdService::SetInstance(nullptr);
        eng::Time::Reset();
    }

    void Begin() { pacing->SetActive(true); }

    // Runs frames for `seconds` of frame time, noting when each interstitial was requested and
    // every count the badge showed at the end of a frame (that is what gets drawn).
    void Run(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            const int before = Requests();
            world->Frame(static_cast<float>(kFrame));
            if (Requests() > before) requestTimes.push_back(eng::Time::time);
            if (badge->ActiveSelf() && (shown.empty() || shown.back() != label->text)) shown.push_back(label->text);
            if (!badge->ActiveSelf() && !shown.empty() && shown.back() != "") shown.push_back("");
        }
    }
    int Requests() const { return ads.Count("ShowInterstitial"); }

    FakeAdService ads;
    std::unique_ptr<eng::World> world;
    Object* pacing = nullptr;
    InterstitialAdManager* manager = nullptr;
    Object* badge = nullptr;
    eng::Text* label = nullptr;
    Object* levels = nullptr;
    Object* cutScene = nullptr;
    Object* missionPanel = nullptr;
    std::vector<double> requestTimes;
    std::vector<std::string> shown;  // badge texts in order; "" when it went away
};

struct PaceCase {
    const char* name;
    float interval;  // <= 0: the scene sets nothing
    double first;
};
void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PacingIntervalTest : public PacingTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(PacingIntervalTest, FirstRequestAtIntervalThenEveryNinetySeconds) {
    const PaceCase& c = GetParam();
    if (c.interval > 0) manager->interval = c.interval;
    Begin();
    Run(c.first + 2 * 90 + 1);
    ASSERT_EQ(requestTimes.size(), 3u);
    EXPECT_NEAR(requestTimes[0], c.first, kSlack);
    EXPECT_NEAR(requestTimes[1] - requestTimes[0], 90.0, kSlack);
    EXPECT_NEAR(requestTimes[2] - requestTimes[1], 90.0, kSlack);
    EXPECT_FLOAT_EQ(manager->interval, 90.0f);  // the scene's value served the first countdown only
    EXPECT_TRUE(manager->adCountdownActive);
}

INSTANTIATE_TEST_SUITE_P(Intervals, PacingIntervalTest,
                         ::testing::Values(PaceCase{"Default", 0.0f, 90.0}, PaceCase{"Thirty", 30.0f, 30.0},
                                           PaceCase{"Short", 6.0f, 6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PacingTest, WarningCountsFiveToOneThenTheRequestHidesIt) {
    manager->interval = 12.0f;
    Begin();
    Run(6.9);
    EXPECT_FALSE(badge->ActiveSelf());  // more than five seconds left: no warning yet
    EXPECT_TRUE(shown.empty());
    Run(0.2);
    ASSERT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(label->text, "Ad loads in: 5");
    Run(5.5);
    ASSERT_EQ(requestTimes.size(), 1u);
    EXPECT_NEAR(requestTimes[0], 12.0, kSlack);
    const std::vector<std::string> expected{"Ad loads in: 5", "Ad loads in: 4", "Ad loads in: 3",
                                            "Ad loads in: 2", "Ad loads in: 1", ""};
    EXPECT_EQ(shown, expected);  // never a 0 on screen: the request frame hides the badge
    EXPECT_GT(manager->countdownTime, 89.0f);
}

TEST_F(PacingTest, MonitoredObjectPutsTheAdvertOffEveryFifteenSeconds) {
    cutScene->SetActive(true);
    Begin();
    std::vector<double> putOffs;
    float last = manager->countdownTime;
    for (int i = 0; i < 60 * 130; ++i) {
        Run(kFrame);
        if (manager->countdownTime > last + 1.0f) putOffs.push_back(eng::Time::time);
        last = manager->countdownTime;
    }
    EXPECT_TRUE(requestTimes.empty());
    EXPECT_TRUE(shown.empty());  // the warning never showed
    ASSERT_GE(putOffs.size(), 3u);
    EXPECT_NEAR(putOffs[0], 85.0, kSlack);
    for (size_t i = 1; i < putOffs.size(); ++i) EXPECT_NEAR(putOffs[i] - putOffs[i - 1], 15.0, kSlack);

    cutScene->SetActive(false);
    const double gone = eng::Time::time;
    Run(21);
    ASSERT_EQ(requestTimes.size(), 1u);
    EXPECT_LE(requestTimes[0] - gone, 20.0 + kSlack);
}

struct MonitorCase {
    const char* name;
    bool cutScene, missionPanel, levelsParent;
    bool putOff;
};
void PrintTo(const MonitorCase& c, std::ostream* os) {
    *os << c.name;
}

class PacingMonitorTest : public PacingTest, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(PacingMonitorTest, WhichObjectsCount) {
    const MonitorCase& c = GetParam();
    cutScene->SetActive(c.cutScene);
    missionPanel->SetActive(c.missionPanel);
    levels->SetActive(c.levelsParent);
    EXPECT_EQ(manager->CheckForActiveObjects(), c.putOff);
    manager->interval = 8.0f;
    Begin();
    Run(8.5);
    EXPECT_EQ(requestTimes.size(), c.putOff ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Objects, PacingMonitorTest,
                         ::testing::Values(MonitorCase{"NoneActive", false, false, true, false},
                                           MonitorCase{"FirstActive", true, false, true, true},
                                           MonitorCase{"LastActive", false, true, true, true},
                                           // active itself, but its parent is hidden: not showing
                                           MonitorCase{"ParentHidden", true, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PacingTest, ObjectShownDuringTheWarningHidesItOnTheNextFrame) {
    manager->interval = 10.0f;
    Begin();
    Run(7.5);  // 2.5 s left: the warning shows 3
    ASSERT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(label->text, "Ad loads in: 3");
    missionPanel->SetActive(true);
    Run(kFrame);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_NEAR(manager->countdownTime, 20.0f, 0.1f);
    missionPanel->SetActive(false);
    Run(14.9);  // counting again, no warning until five seconds are left
    EXPECT_FALSE(badge->ActiveSelf());
    Run(0.2);
    EXPECT_TRUE(badge->ActiveSelf());
    Run(5);
    ASSERT_EQ(requestTimes.size(), 1u);
    EXPECT_NEAR(requestTimes[0], 7.5 + kFrame + 20.0, kSlack);
}

TEST_F(PacingTest, TimeScaleZeroFreezesTheCountAndTheWarning) {
    manager->interval = 10.0f;
    Begin();
    Run(7.5);
    ASSERT_EQ(label->text, "Ad loads in: 3");
    const float left = manager->countdownTime;
    eng::Time::timeScale = 0.0f;
    Run(30);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(label->text, "Ad loads in: 3");
    EXPECT_FLOAT_EQ(manager->countdownTime, left);
    EXPECT_TRUE(requestTimes.empty());
    eng::Time::timeScale = 1.0f;
    Run(3);
    ASSERT_EQ(requestTimes.size(), 1u);
    EXPECT_NEAR(requestTimes[0], 10.0, kSlack);  // in game time: the pause did not count
}

TEST_F(PacingTest, WarningFramesAllocateNothing) {
    manager->interval = 10.0f;
    Begin();
    Run(5.5);  // the warning is up and has shown its first count
    ASSERT_TRUE(badge->ActiveSelf());
    const auto before = alloc_counter::ThisThread();
    for (int i = 0; i < 180; ++i) world->Frame(static_cast<float>(kFrame));  // 5 down to 2
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
    EXPECT_EQ(label->text, "Ad loads in: 2");
}

}  // namespace
