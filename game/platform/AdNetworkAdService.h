#pragma once
#include "game/platform/AdService.h"

namespace eng {
class AdNetwork;
}

// The advert service on the house network (eng::AdNetwork): forwards every call, makes the
// network's persistent object when none exists yet, and reports earned rewards and rewarded
// adverts closed without one to the game's reward hook.
class AdNetworkAdService final : public AdService {
public:
    // The one binding of the process.
    static AdNetworkAdService& Shared();

    void ShowBanner(Corner corner) override;
    void ShowRectangleBanner(Corner corner) override;
    void HideBanner(Corner corner) override;
    void ShowInterstitial() override;
    bool IsRewardedInterstitialLoaded() override;
    void ShowRewardedInterstitial() override;
    void ShowRewardedVideo() override;

    // The network of this run with the game's hooks installed, or nullptr without a world.
    eng::AdNetwork* Network();
};
