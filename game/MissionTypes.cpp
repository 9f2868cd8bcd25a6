/*
 * Registers Player and CameraViewRules after the kit types, then installs DeathCounter, without
 * the rest of the game's scripts.
 */
#include "game/MissionTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/anim/AnimKitTypes.h"
#include "game/world/CameraViewRules.h"
#include "game/world/DeathCounter.h"
#include "game/world/Player.h"

void RegisterMissionTypes() {
    eng::RegisterAnimKitTypes();
    eng::Registry::Register<Player>("Player");
    eng::Registry::Register<CameraViewRules>("CameraViewRules");
    DeathCounter::Install();
}
