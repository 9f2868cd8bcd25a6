/*
 * Exercises the ad component through simulated frames: a test creates it with a fill mode, lets
 * time pass until ads load, shows one, then checks what is on screen and which reward callback
 * fired. Loading and countdowns only advance while frames run, so each test has to wait before it
 * can show a full-screen ad. The component is a single shared instance that outlives a world
 * clear, so a test that wants a fresh one must destroy it first.
 */
#include "UIFixture.h"
#include "engine/kit/ads/AdNetwork.h"

using namespace eng;

class AdNetworkTest : public UIFixture {
protected:
    // The callbacks capture the fixture and count into it, so a test reads plain integers instead
    // of waiting on events. The two counters stay separate to reveal a reward sent to the wrong
    // callback.
    AdNetwork* Make(const char* fill) {
        AdNetwork* ads = AdNetwork::Create(world, fill);
        ads->onUserEarnedReward = [this] { ++rewards; };
        ads->onUserEarnedVideoReward = [this] { ++videoRewards; };
        return ads;
    }
    // Turns seconds into whole frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product that lands a hair under a whole number does not lose one: 4.8 s gives 288 frames.
    void RunFor(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    int rewards = 0;
    int videoRewards = 0;
};

TEST_F(AdNetworkTest, OfflineNeverFills) {
    AdNetwork* ads = Make("offline");
    // Well past the 8 s by which even the slow mode has loaded, so a false here means no fill
    // rather than too early.
    RunFor(20.0f);
    EXPECT_FALSE(ads->IsRewardedInterstitialLoaded());
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    ads->ShowRewardedInterstitial();
    ads->ShowInterstitial();
    ads->ShowRewardedVideo();
    ads->ShowBanner(AdCorner::TopRight);
    // The extra wait would expose a show request that was queued and opened later instead of being
    // dropped.
    RunFor(10.0f);
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::None);
    EXPECT_FALSE(ads->IsBannerShowing(AdCorner::TopRight));
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdNetworkTest, OnlineLoadsQuicklyAndSlowTakesSeconds) {
    struct Case {
        const char* fill;
        // Both times count in seconds from creation, so the second wait below runs only the
        // difference: slow waits 3 s, then 5 s more.
        float notYet, loaded;
    } cases[] = {{"online", 0.2f, 1.0f}, {"slow", 3.0f, 8.0f}};
    for (const Case& c : cases) {
        world.Clear();
        // Clearing the world leaves the ad object alive, and Create would hand back that same
        // instance with its ads already loaded. Destroying it makes each case start from nothing;
        // the test on Instance covers a pass where none exists yet.
        if (AdNetwork::Instance) world.DestroyImmediate(&AdNetwork::Instance->GetObject());
        AdNetwork* ads = Make(c.fill);
        Frame();
        RunFor(c.notYet);
        EXPECT_FALSE(ads->IsRewardedInterstitialLoaded()) << c.fill;
        RunFor(c.loaded - c.notYet);
        EXPECT_TRUE(ads->IsRewardedInterstitialLoaded()) << c.fill;
        EXPECT_TRUE(ads->IsInterstitialLoaded()) << c.fill;
        EXPECT_TRUE(ads->IsRewardedVideoLoaded()) << c.fill;
    }
}

TEST_F(AdNetworkTest, RewardComesOnceAfterTheCountdownEvenWhilePaused) {
    AdNetwork* ads = Make("online");
    RunFor(1.0f);
    ASSERT_TRUE(ads->IsRewardedInterstitialLoaded());
    Time::timeScale = 0.0f;  // the pause menu is up
    ads->ShowRewardedInterstitial();
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::RewardedInterstitial);
    // Showing an ad uses it up, so the loaded flag drops at once and a new load is needed.
    EXPECT_FALSE(ads->IsRewardedInterstitialLoaded());
    // Together with the next wait this brackets the reward between 4.8 s and 5.2 s of showing.
    // Game time is stopped, so the countdown has to run on unscaled time.
    RunFor(4.8f);
    EXPECT_EQ(rewards, 0);
    EXPECT_GT(ads->RewardCountdown(), 0.0f);
    RunFor(0.4f);
    EXPECT_EQ(rewards, 1);
    RunFor(3.0f);  // it closes by itself after the reward
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::None);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(videoRewards, 0);
    RunFor(1.0f);  // and the next one is loaded
    EXPECT_TRUE(ads->IsRewardedInterstitialLoaded());
}

TEST_F(AdNetworkTest, ClosingEarlyGivesNoReward) {
    AdNetwork* ads = Make("online");
    RunFor(1.0f);
    ads->ShowRewardedInterstitial();
    RunFor(2.0f);
    Object* close = world.Find("AdNetwork/FullScreen/Close");
    ASSERT_NE(close, nullptr);
    std::string why;
    // Goes through the real hit test and a tap rather than CloseAll, so a close button that is
    // covered or off screen fails the test.
    ASSERT_TRUE(ui.IsClickable(close, why)) << why;
    Vec2 p;
    ASSERT_TRUE(ui.ScreenPointOf(close, p));
    Tap(p);
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::None);
    // Two seconds have already run, so this passes the point where the reward would have come and
    // catches a countdown left running after the close. It also gives the next ad time to load,
    // which the show below depends on.
    RunFor(6.0f);
    EXPECT_EQ(rewards, 0);

    ads->ShowRewardedInterstitial();
    ASSERT_EQ(ads->Showing(), AdNetwork::FullScreen::RewardedInterstitial);
    ads->CloseAll();
    RunFor(6.0f);
    EXPECT_EQ(rewards, 0);

    ads->ShowRewardedInterstitial();
    // Pays at once and closes the ad; the wait afterwards checks that the cancelled countdown does
    // not pay a second time.
    ads->ForceReward();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::None);
    RunFor(6.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdNetworkTest, RewardedVideoReportsToItsOwnCallback) {
    AdNetwork* ads = Make("online");
    RunFor(1.0f);
    ads->ShowRewardedVideo();
    ASSERT_EQ(ads->Showing(), AdNetwork::FullScreen::RewardedVideo);
    RunFor(5.5f);
    EXPECT_EQ(videoRewards, 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdNetworkTest, InterstitialCoversTheGameAndClosesOnlyAfterADelay) {
    Canvas* game = MakeCanvas("HUD", 0);
    Button* pause = MakeButton(&game->GetObject(), "Pause", {640, 360}, {100, 100});
    AdNetwork* ads = Make("online");
    ads->ShowInterstitial();  // nothing loaded yet: nothing shows
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::None);
    RunFor(1.0f);
    ads->ShowInterstitial();
    ASSERT_EQ(ads->Showing(), AdNetwork::FullScreen::Interstitial);
    // The tap lands exactly on the pause button, so a click count of zero means the ad swallowed
    // it. The same tap after CloseAll must get through, which shows the ad was what blocked it.
    Tap({640, 360});
    EXPECT_EQ(pause->ClickCount(), 0);
    std::string why;
    EXPECT_FALSE(ui.IsClickable(&pause->GetObject(), why));
    EXPECT_FALSE(ads->CloseButtonShown());
    RunFor(2.5f);
    EXPECT_TRUE(ads->CloseButtonShown());
    ads->ForceReward();  // an interstitial has no reward to force
    EXPECT_EQ(ads->Showing(), AdNetwork::FullScreen::Interstitial);
    ads->CloseAll();
    Tap({640, 360});
    EXPECT_EQ(pause->ClickCount(), 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdNetworkTest, BannersSitAtTheirCornersAndHideTogether) {
    AdNetwork* ads = Make("online");
    // Unlike full-screen ads, a banner asked for before anything has loaded is remembered and
    // appears once loading finishes.
    ads->ShowBanner(AdCorner::TopRight);
    ads->ShowRectangleBanner(AdCorner::BottomLeft);
    ads->ShowBanner(AdCorner::BottomLeft);
    EXPECT_FALSE(ads->IsBannerShowing(AdCorner::TopRight));  // still loading
    RunFor(1.0f);
    EXPECT_TRUE(ads->IsBannerShowing(AdCorner::TopRight));
    EXPECT_TRUE(ads->IsRectangleBannerShowing(AdCorner::BottomLeft));
    EXPECT_FALSE(ads->IsBannerShowing(AdCorner::TopLeft));
    LayoutRect r;
    Object* small = world.Find("AdNetwork/Banner_TopRight");
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->ActiveInHierarchy());
    ASSERT_TRUE(UISystem::RectOf(small, r));
    // Screen y grows downwards on a 1280x720 layout, so top right means max.x 1280 and min.y 0,
    // and bottom left means min.x 0 and max.y 720.
    EXPECT_EQ(r.max.x, 1280.0f);
    EXPECT_EQ(r.min.y, 0.0f);
    ASSERT_TRUE(UISystem::RectOf(world.Find("AdNetwork/Rectangle_BottomLeft"), r));
    EXPECT_EQ(r.min.x, 0.0f);
    EXPECT_EQ(r.max.y, 720.0f);

    // One call hides both the small and the rectangle banner at that corner and leaves other
    // corners alone. The object is switched off, not destroyed, so Find still returns it.
    ads->HideBanner(AdCorner::BottomLeft);
    EXPECT_FALSE(ads->IsRectangleBannerShowing(AdCorner::BottomLeft));
    EXPECT_FALSE(ads->IsBannerShowing(AdCorner::BottomLeft));
    EXPECT_FALSE(world.Find("AdNetwork/Rectangle_BottomLeft")->ActiveSelf());
    EXPECT_TRUE(ads->IsBannerShowing(AdCorner::TopRight));
}

TEST_F(AdNetworkTest, FillSwitchAndSceneChanges) {
    AdNetwork* ads = Make("online");
    RunFor(1.0f);
    ASSERT_TRUE(ads->IsRewardedInterstitialLoaded());
    ads->SetFill(false);  // the connection drops
    EXPECT_FALSE(ads->IsRewardedInterstitialLoaded());
    RunFor(10.0f);
    EXPECT_FALSE(ads->IsRewardedInterstitialLoaded());
    ads->SetFill(true);
    RunFor(1.0f);
    EXPECT_TRUE(ads->IsRewardedInterstitialLoaded());

    world.Clear();  // a scene load
    ASSERT_TRUE(AdNetwork::Instance);
    EXPECT_EQ(AdNetwork::Instance.Get(), ads);
    EXPECT_TRUE(ads->IsRewardedInterstitialLoaded());
    // With an instance alive, Create returns it instead of making a second.
    EXPECT_EQ(AdNetwork::Create(world, "online"), ads);
}
