/*
 * Fills a bar frame by frame and then replaces Panels[11] with Panels[2] and hides the top-left
 * banner. The progress is static, so it outlives the object and a new bar of this class goes on
 * from the old value unless something resets it.
 */
#include "game/frontend/RadialProgressDirectMainmenu.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"

void RadialProgressDirectMainmenu::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgressDirectMainmenu::Finish() {
    Mainmenu->Panels[2]->SetActive(true);
    Mainmenu->Panels[11]->SetActive(false);
    AdService::Instance().HideBanner(Corner::TopLeft);
}

void RadialProgressDirectMainmenu::Describe(eng::FieldTable<RadialProgressDirectMainmenu>& t) {
    t.Field("ProgressIndicator", &RadialProgressDirectMainmenu::ProgressIndicator);
    t.Field("speed", &RadialProgressDirectMainmenu::speed);
    // Registered as a static because the value belongs to the class, not to one bar.
    t.Static("currentValue", &RadialProgressDirectMainmenu::currentValue);
    t.Field("Mainmenu", &RadialProgressDirectMainmenu::Mainmenu);
    t.Field("ProgressFill", &RadialProgressDirectMainmenu::ProgressFill);
}
