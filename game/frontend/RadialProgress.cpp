/*
 * Advances its own progress value each frame through LoadingBarStep and loads the "GamePlay" scene
 * when that reports a full bar. At the default speed an empty bar needs 100 / 25 = 4 seconds of
 * scaled time.
 */
#include "game/frontend/RadialProgress.h"

#include "engine/core/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/LoadingBar.h"

void RadialProgress::Update() {
    if (LoadingBarStep(currentValue, speed, ProgressIndicator, ProgressFill)) Finish();
}

void RadialProgress::Finish() {
    eng::SceneManager::LoadScene("GamePlay");
}

void RadialProgress::Describe(eng::FieldTable<RadialProgress>& t) {
    t.Field("ProgressIndicator", &RadialProgress::ProgressIndicator);
    t.Field("speed", &RadialProgress::speed);
    t.Field("currentValue", &RadialProgress::currentValue);
    t.Field("ProgressFill", &RadialProgress::ProgressFill);
}
