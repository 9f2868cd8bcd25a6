/*
 * Stops the global time scale in the background and puts it back afterwards, with a flag that
 * makes repeated calls harmless.
 */
#include "engine/runtime/BackgroundPause.h"

#include "engine/core/Time.h"

namespace eng {

bool BackgroundPause::Enter() {
    // A second Enter would save the 0 set below as the scale to restore.
    if (background_) return false;
    background_ = true;
    heldScale_ = Time::timeScale;
    Time::timeScale = 0.0f;
    return true;
}

bool BackgroundPause::Leave() {
    if (!background_) return false;
    background_ = false;
    Time::timeScale = heldScale_;
    return true;
}

void BackgroundPause::Hold() const {
    if (background_) Time::timeScale = 0.0f;
}

}  // namespace eng
