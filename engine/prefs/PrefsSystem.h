#pragma once
#include "engine/core/EngineSystem.h"

namespace eng {

class PrefStore;

// Runs the preference store's commit timer once a frame on real (unscaled) time, so that
// writes reach the file even while the game is paused.
class PrefsSystem : public EngineSystem {
public:
    // Ticks the process-wide store.
    PrefsSystem();
    // Ticks the given store (tests).
    explicit PrefsSystem(PrefStore& store) : store_(&store) {}
    // Advances the commit timer by Time::unscaledDeltaTime.
    void OnLateFrame() override;

private:
    PrefStore* store_;
};

}  // namespace eng
