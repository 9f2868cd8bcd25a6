/*
 * Fills the splash bar through LoadingBarStep and loads the "Mainmenu" scene when it is full.
 * Splash::Splashh requests the same scene on its own timer, so a change of speed here can alter
 * which of the two comes first.
 */
#include "game/frontend/RadialProgressSplash.h"

#include "engine/core/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"

void RadialProgressSplash::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgressSplash::Finish() {
    eng::SceneManager::LoadScene("Mainmenu");
}

void RadialProgressSplash::Describe(eng::FieldTable<RadialProgressSplash>& t) {
    t.Field("ProgressIndicator", &RadialProgressSplash::ProgressIndicator);
    t.Field("speed", &RadialProgressSplash::speed);
    t.Field("currentValue", &RadialProgressSplash::currentValue);
    t.Field("ProgressFill", &RadialProgressSplash::ProgressFill);
}
