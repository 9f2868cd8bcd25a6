/*
 * Fills the bar on Panels[10] through LoadingBarStep, then opens Panels[7] in its place and hides
 * the top-left banner. Hiding the panel does not touch the static progress, so the next visit
 * depends on the reset in MainmenuUnoptimized::GarageBack or a like one.
 */
#include "game/frontend/RadialProgressGarage.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"

void RadialProgressGarage::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgressGarage::Finish() {
    Mainmenu->Panels[7]->SetActive(true);
    Mainmenu->Panels[10]->SetActive(false);
    AdService::Instance().HideBanner(Corner::TopLeft);
}

void RadialProgressGarage::Describe(eng::FieldTable<RadialProgressGarage>& t) {
    t.Field("ProgressIndicator", &RadialProgressGarage::ProgressIndicator);
    t.Field("speed", &RadialProgressGarage::speed);
    t.Static("currentValue", &RadialProgressGarage::currentValue);
    t.Field("Mainmenu", &RadialProgressGarage::Mainmenu);
    t.Field("ProgressFill", &RadialProgressGarage::ProgressFill);
}
