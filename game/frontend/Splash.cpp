/*
 * Runs the splash scene as one timed sequence, started once, that swaps the panels, shows adverts
 * and then loads the menu.
 */
#include "game/frontend/Splash.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/platform/AdService.h"

void Splash::Start() {
    StartSequence(Splashh());
}

eng::Sequence Splash::Splashh() {
    co_await eng::Wait(6);
    Splash_panel->SetActive(false);
    Loading_Panel->SetActive(true);
    AdService::Instance().ShowBanner(Corner::TopLeft);
    AdService::Instance().ShowBanner(Corner::TopRight);
    co_await eng::Wait(1.5);
    AdService::Instance().ShowInterstitial();
    co_await eng::Wait(2.5);
    // The waits add up to 6 + 1.5 + 2.5 = 10 seconds. The bar appears at 6 and needs 4 at its
    // default speed, so both end at about the same time.
    eng::SceneManager::LoadScene("Mainmenu");
}

void Splash::Describe(eng::FieldTable<Splash>& t) {
    t.Field("Splash_panel", &Splash::Splash_panel);
    t.Field("Loading_Panel", &Splash::Loading_Panel);
}
