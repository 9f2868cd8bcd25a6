/*
 * Fills the bar that Profile::Save opens with Panels[9] on later runs, then shows Panels[2]
 * instead and hides the top-left banner. The progress is static and is not cleared by Finish;
 * MainmenuUnoptimized::Profile_Buttton clears it on the way into the profile screen.
 */
#include "game/frontend/RadialProgressMainmenu.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"

void RadialProgressMainmenu::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgressMainmenu::Finish() {
    Mainmenu->Panels[2]->SetActive(true);
    Mainmenu->Panels[9]->SetActive(false);
    AdService::Instance().HideBanner(Corner::TopLeft);
}

void RadialProgressMainmenu::Describe(eng::FieldTable<RadialProgressMainmenu>& t) {
    t.Field("ProgressIndicator", &RadialProgressMainmenu::ProgressIndicator);
    t.Field("speed", &RadialProgressMainmenu::speed);
    t.Static("currentValue", &RadialProgressMainmenu::currentValue);
    t.Field("Mainmenu", &RadialProgressMainmenu::Mainmenu);
    t.Field("ProgressFill", &RadialProgressMainmenu::ProgressFill);
}
