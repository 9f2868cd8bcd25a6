#include "game/rewards/InterstitialAdManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/platform/AdService.h"

void InterstitialAdManager::Start() {
    StartSequence(AdCountdown());
}

void InterstitialAdManager::Update() {
    // Update runs before the sequences of the frame, so the badge shows the count as it stood
    // when this frame began, and a put-off or a request in this frame's step hides it again
    // before anything is drawn.
    if (!adCountdownActive || countdownTime > WarningSeconds) return;
    timerImage->SetActive(true);
    char line[32];
    std::snprintf(line, sizeof line, "Ad loads in: %d", static_cast<int>(std::ceil(countdownTime)));
    eng::Text& label = *countdownText;
    if (label.text != line) label.text = line;  // short enough for the string's own buffer
}

void InterstitialAdManager::ShowInterstitialAd() {
    AdService::Instance().ShowInterstitial();
}

bool InterstitialAdManager::CheckForActiveObjects() {
    for (int i = 0; i < monitoredObjects.Length(); ++i)
        if (monitoredObjects[i]->ActiveInHierarchy()) return true;
    return false;
}

eng::Sequence InterstitialAdManager::AdCountdown() {
    countdownTime = interval;
    adCountdownActive = true;
    for (;;) {
        while (countdownTime <= 0.0f) {
            adCountdownActive = false;
            timerImage->SetActive(false);
            ShowInterstitialAd();  // nothing shows when none is ready; the count starts over anyway
            interval = RepeatInterval;
            countdownTime = interval;
            adCountdownActive = true;
        }
        countdownTime -= eng::Time::deltaTime;
        if (countdownTime <= WarningSeconds && CheckForActiveObjects()) {
            countdownTime = PutOffSeconds;
            timerImage->SetActive(false);
        }
        co_await eng::NextFrame();
    }
}

void InterstitialAdManager::Describe(eng::FieldTable<InterstitialAdManager>& t) {
    t.Field("timerImage", &InterstitialAdManager::timerImage);
    t.Field("countdownText", &InterstitialAdManager::countdownText);
    t.Field("monitoredObjects", &InterstitialAdManager::monitoredObjects);
    t.Field("interval", &InterstitialAdManager::interval);
    t.Field("countdownTime", &InterstitialAdManager::countdownTime);
    t.Field("adCountdownActive", &InterstitialAdManager::adCountdownActive);
    t.Method("ShowInterstitialAd", &InterstitialAdManager::ShowInterstitialAd);
}
