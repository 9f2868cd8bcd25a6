#pragma once
#include "engine/core/Component.h"

// Sits on the advert network's object and tells the game when a rewarded interstitial closed
// without a reward.
class RewardedAdWatcher : public eng::Component {
public:
    // The game's hook for that (AdNetworkAdService::SetRewardHooks installs it); null: nothing.
    static inline void (*closedWithoutReward)() = nullptr;

    void Update() override;

private:
    bool wasShowing_ = false;
    int rewardsAtShow_ = 0;
};
