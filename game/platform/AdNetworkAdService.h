#pragma once
#include "game/platform/AdService.h"

namespace eng {
class AdNetwork;
}

// The advert service on the house network (eng::AdNetwork): forwards every call, makes the
// network's persistent object when none exists yet, and reports earned rewards and rewarded
// adverts closed without one to the hooks the game installs. The process has one, behind
// AdService::Instance().
class AdNetworkAdService final : public AdService {
public:
    // The game's reward hooks, installed at start-up: `earned` runs once per reward earned from
    // a rewarded interstitial, `closedWithoutReward` when one closes without a reward. Either
    // may be null (nothing happens).
    static void SetRewardHooks(void (*earned)(), void (*closedWithoutReward)());

    void ShowBanner(Corner corner) override;
    void ShowRectangleBanner(Corner corner) override;
    void HideBanner(Corner corner) override;
    void ShowInterstitial() override;
    bool IsRewardedInterstitialLoaded() override;
    void ShowRewardedInterstitial() override;
    void ShowRewardedVideo() override;

    // The network of this run with the game's hooks installed, or nullptr without a world.
    eng::AdNetwork* Network();

private:
    static inline void (*earned_)() = nullptr;
};
