#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/gameplay/GameManager.h"
#include "game/world/DriveExitSys.h"
#include "game/MissionTypes.h"

void RegisterGameTypes() {
    eng::Registry::Register<GameManager>("GameManager");
    eng::Registry::Register<DriveExitSys>("DriveExitSys");
    RegisterMissionTypes();
}
