// The adverts of a loading view, on a view object built in code with a recording advert service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/rewards/LoadingAds.h"
#include "tests/game/FakeAdService.h"

using eng::Object;

namespace {

class LoadingAdsTest : public ::testing::Test {
protected:
    LoadingAdsTest() {
        eng::Time::Reset();
        AdService::SetInstance(&ads);
        world = std::make_unique<eng::World>();
        panel = world->CreateObject("LoadingPanel");
        panel->SetActive(false);
        panel->AddComponent<LoadingAds>();
    }
    ~LoadingAdsTest() override {
        world.reset();
        AdService::SetInstance(nullptr);
        eng::Time::Reset();
    }
    void Run(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            const int before = ads.Count("ShowInterstitial");
            world->Frame(1.0f / 60.0f);
            if (ads.Count("ShowInterstitial") > before) interstitialAt.push_back(eng::Time::time);
        }
    }

    FakeAdService ads;
    std::unique_ptr<eng::World> world;
    Object* panel = nullptr;
    std::vector<double> interstitialAt;
};

const char* const kShow = "ShowRectangleBanner TopLeft";
const char* const kHide = "HideBanner TopLeft";

TEST_F(LoadingAdsTest, ThreeShowingsThreeBannersOneInterstitial) {
    for (int i = 0; i < 3; ++i) {
        panel->SetActive(true);
        Run(2);
        panel->SetActive(false);
        Run(0.5);
    }
    const std::vector<std::string> expected{kShow, "ShowInterstitial", kHide, kShow, kHide, kShow, kHide};
    EXPECT_EQ(ads.calls, expected);
    ASSERT_EQ(interstitialAt.size(), 1u);
    EXPECT_NEAR(interstitialAt[0], 1.5, 2.5 / 60.0);
}

// The wait belongs to the object: a view closed before its advert is due still gets its one
// interstitial on time, and showing it again never asks for another.
TEST_F(LoadingAdsTest, ViewClosedBeforeTheWaitStillRequestsOnceOnTime) {
    panel->SetActive(true);
    Run(0.5);
    panel->SetActive(false);
    Run(0.5);
    panel->SetActive(true);
    Run(0.2);
    panel->SetActive(false);
    Run(5);
    panel->SetActive(true);
    Run(5);
    EXPECT_EQ(ads.Count(kShow), 3);
    EXPECT_EQ(ads.Count(kHide), 2);
    ASSERT_EQ(interstitialAt.size(), 1u);
    EXPECT_NEAR(interstitialAt[0], 1.5, 2.5 / 60.0);
}

TEST_F(LoadingAdsTest, ShownAndHiddenInOneFrameStartsOnItsNextShowing) {
    panel->SetActive(true);
    panel->SetActive(false);  // before the frame could start it
    Run(3);
    EXPECT_TRUE(interstitialAt.empty());
    panel->SetActive(true);
    Run(3);
    ASSERT_EQ(interstitialAt.size(), 1u);
    EXPECT_NEAR(interstitialAt[0], 4.5, 2.5 / 60.0);
}

TEST_F(LoadingAdsTest, SceneGoneBeforeTheWaitEndsNoInterstitialAndNoBannerLeft) {
    panel->SetActive(true);
    Run(1);
    world->Clear();  // the scene is unloaded under the view
    Run(3);
    EXPECT_TRUE(interstitialAt.empty());
    const std::vector<std::string> expected{kShow, kHide};
    EXPECT_EQ(ads.calls, expected);
}

TEST_F(LoadingAdsTest, WaitIsInGameTime) {
    eng::Time::timeScale = 0.0f;
    panel->SetActive(true);
    Run(5);
    EXPECT_TRUE(interstitialAt.empty());
    eng::Time::timeScale = 1.0f;
    Run(1.6);
    EXPECT_EQ(interstitialAt.size(), 1u);
}

}  // namespace
