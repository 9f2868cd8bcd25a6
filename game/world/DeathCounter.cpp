#include "game/world/DeathCounter.h"

#include "engine/kit/character/Health.h"
#include "game/gameplay/GameManager.h"

void DeathCounter::OnDeath() {
    ++Death;
    // The hook runs inside the health component's own death handling: an absent controller
    // (no gameplay scene loaded) must not cut that short.
    if (GameManager::LevelNo == 1 && Death == 3 && GameManager::Instance) GameManager::Instance->completeL2();
}

void DeathCounter::Install() {
    eng::Health::deathHook = &DeathCounter::OnDeath;
    // Only the deaths of the current attempt at level 2 bring its finale.
    GameManager::OnLevel2Attempt = [] { Death = 0; };
}
