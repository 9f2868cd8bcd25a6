/*
 * Compares the network's reward count when a rewarded interstitial opens and after it closes: 3
 * then 3 calls the hook, 3 then 4 does not.
 */
#include "game/platform/RewardedAdWatcher.h"

#include "engine/core/Object.h"
#include "engine/kit/ads/AdNetwork.h"

void RewardedAdWatcher::Update() {
    auto* network = GetObject().GetComponent<eng::AdNetwork>();
    if (!network) return;
    bool showing = network->Showing() == eng::AdNetwork::FullScreen::RewardedInterstitial;
    if (showing && !wasShowing_) rewardsAtShow_ = network->RewardsGiven();
    if (!showing && wasShowing_ && network->RewardsGiven() == rewardsAtShow_ && closedWithoutReward)
        closedWithoutReward();
    wasShowing_ = showing;
}
