/*
 * Passes each late frame's unscaled delta to the store, by default the process-wide one.
 */
#include "engine/prefs/PrefsSystem.h"

#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"

namespace eng {

PrefsSystem::PrefsSystem() : store_(&PrefStore::Instance()) {}

void PrefsSystem::OnLateFrame() { store_->Tick(Time::unscaledDeltaTime); }

}  // namespace eng
