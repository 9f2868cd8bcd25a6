#pragma once
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/world/DriveExitSys.h"

// The scripts' class-wide state as a fresh game process has it: every test that builds a scene
// starts from here, so one test's level, boarding or garage choice cannot leak into the next.
inline void ResetGameStatics() {
    DriveExitSys::ResetStatics();
    GameManager::Instance = nullptr;
    GameManager::LevelNo = 0;
    GameManager::Chopperget = false;
    VehicleSelection::_index = 0;
}
