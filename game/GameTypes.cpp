#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/gameplay/GameManager.h"
#include "game/world/DriveExitSys.h"

void RegisterGameTypes() {
    eng::Registry::Register<GameManager>("GameManager");
    eng::Registry::Register<DriveExitSys>("DriveExitSys");
}
