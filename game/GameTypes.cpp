#include "game/GameTypes.h"

#include "engine/core/Registry.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/ButtonShortcut.h"
#include "game/world/DriveExitSys.h"
#include "game/MissionTypes.h"

void RegisterGameTypes() {
    eng::Registry::Register<GameManager>("GameManager");
    eng::Registry::Register<DriveExitSys>("DriveExitSys");
    eng::Registry::Register<ButtonShortcut>("ButtonShortcut");
    RegisterMissionTypes();
}
