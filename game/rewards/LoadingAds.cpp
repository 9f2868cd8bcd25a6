#include "game/rewards/LoadingAds.h"

#include "engine/core/Registry.h"
#include "game/platform/AdService.h"

void LoadingAds::OnEnable() {
    AdService::Instance().ShowRectangleBanner(Corner::TopLeft);
}

// Also runs when the view goes with its scene, so a scene load never leaves the banner behind.
void LoadingAds::OnDisable() {
    AdService::Instance().HideBanner(Corner::TopLeft);
}

void LoadingAds::Start() {
    StartSequence(InterstitialLoading());
}

eng::Sequence LoadingAds::InterstitialLoading() {
    co_await eng::Wait(InterstitialDelay);
    AdService::Instance().ShowInterstitial();
}

void LoadingAds::Describe(eng::FieldTable<LoadingAds>&) {}
