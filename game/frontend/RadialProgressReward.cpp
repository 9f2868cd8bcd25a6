/*
 * Fills the bar that Profile::Save opens with Panels[8] on the first run, then shows Panels[1]
 * instead. The progress is an ordinary field, so each bar object counts for itself, and Finish
 * leaves the banners as they are.
 */
#include "game/frontend/RadialProgressReward.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"
#include "game/frontend/Mainmenu.h"

void RadialProgressReward::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgressReward::Finish() {
    Mainmenu->Panels[1]->SetActive(true);
    Mainmenu->Panels[8]->SetActive(false);
}

void RadialProgressReward::Describe(eng::FieldTable<RadialProgressReward>& t) {
    t.Field("ProgressIndicator", &RadialProgressReward::ProgressIndicator);
    t.Field("speed", &RadialProgressReward::speed);
    t.Field("currentValue", &RadialProgressReward::currentValue);
    t.Field("Mainmenu", &RadialProgressReward::Mainmenu);
    t.Field("ProgressFill", &RadialProgressReward::ProgressFill);
}
