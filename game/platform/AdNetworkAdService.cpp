/*
 * Passes advert calls on to the engine's network object, which Network() looks up afresh for each
 * call and equips with the reward callback and the watcher. Without a world the calls do nothing
 * and the loaded query answers false.
 */
#include "game/platform/AdNetworkAdService.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/ads/AdNetwork.h"
#include "game/platform/RewardedAdWatcher.h"

namespace {
// A value outside the three enumerators falls through to TopLeft.
eng::AdCorner ToNetwork(Corner c) {
    switch (c) {
        case Corner::TopLeft:
            return eng::AdCorner::TopLeft;
        case Corner::TopRight:
            return eng::AdCorner::TopRight;
        case Corner::BottomLeft:
            return eng::AdCorner::BottomLeft;
    }
    return eng::AdCorner::TopLeft;
}
}  // namespace

// Works before or after the network exists, since both hooks are read only when they are due.
void AdNetworkAdService::SetRewardHooks(void (*earned)(), void (*closedWithoutReward)()) {
    earned_ = earned;
    RewardedAdWatcher::closedWithoutReward = closedWithoutReward;
}

eng::AdNetwork* AdNetworkAdService::Network() {
    eng::AdNetwork* network = eng::AdNetwork::Instance.Get();
    if (!network) {
        eng::World* world = eng::World::CurrentOrNull();
        if (!world) return nullptr;
        network = eng::AdNetwork::Create(*world);
    }
    // A callback already set on the network is kept, and then earned_ is not reached from here.
    if (!network->onUserEarnedReward)
        network->onUserEarnedReward = [] {
            // Reads earned_ at the time of the reward, so a hook replaced later still takes
            // effect.
            if (earned_) earned_();
        };
    // Checked on every call, so a network made elsewhere gets a watcher too, and never a second
    // one from here.
    if (!network->GetObject().GetComponent<RewardedAdWatcher>()) network->GetObject().AddComponent<RewardedAdWatcher>();
    return network;
}

void AdNetworkAdService::ShowBanner(Corner corner) {
    if (auto* n = Network()) n->ShowBanner(ToNetwork(corner));
}

void AdNetworkAdService::ShowRectangleBanner(Corner corner) {
    if (auto* n = Network()) n->ShowRectangleBanner(ToNetwork(corner));
}

void AdNetworkAdService::HideBanner(Corner corner) {
    if (auto* n = Network()) n->HideBanner(ToNetwork(corner));
}

void AdNetworkAdService::ShowInterstitial() {
    if (auto* n = Network()) n->ShowInterstitial();
}

bool AdNetworkAdService::IsRewardedInterstitialLoaded() {
    auto* n = Network();
    return n && n->IsRewardedInterstitialLoaded();
}

void AdNetworkAdService::ShowRewardedInterstitial() {
    if (auto* n = Network()) n->ShowRewardedInterstitial();
}

void AdNetworkAdService::ShowRewardedVideo() {
    if (auto* n = Network()) n->ShowRewardedVideo();
}
