/*
 * Picks a density level from the saved setting or, without one, from device memory, and turns a
 * level into a share of the crowd.
 */
#include "game/frontend/CityDensity.h"

#include <algorithm>

#include "engine/kit/world/Crowd.h"
#include "engine/prefs/PrefStore.h"

namespace {
int Level(const char* key, int systemMemoryMB) {
    eng::PrefStore& store = eng::PrefStore::Instance();
    if (!store.HasKey(key)) return CityDensity::ForMemory(systemMemoryMB);
    return std::clamp(static_cast<int>(store.GetInt(key)), CityDensity::kLow, CityDensity::kHigh);
}
}  // namespace

int CityDensity::ForMemory(int systemMemoryMB) {
    if (systemMemoryMB <= 4096) return kLow;
    return systemMemoryMB <= 8192 ? kMedium : kHigh;
}

int CityDensity::Traffic(int systemMemoryMB) {
    return Level(kTrafficKey, systemMemoryMB);
}

int CityDensity::Crowd(int systemMemoryMB) {
    return Level(kCrowdKey, systemMemoryMB);
}

float CityDensity::Share(int level) {
    static constexpr float kShares[] = {0.3f, 0.6f, 1.0f};
    return kShares[std::clamp(level, kLow, kHigh)];
}

// Only ever lowers a crowd: density 1.0 drops to 0.3, while 0.2 stays 0.2. The saved level is not
// changed.
void CityDensity::ThinForSmallDevice() {
    for (eng::Crowd* c : eng::Crowd::Live()) c->SetDensity(std::min(c->density, Share(kLow)));
}
