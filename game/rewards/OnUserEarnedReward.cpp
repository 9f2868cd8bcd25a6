#include "game/rewards/OnUserEarnedReward.h"

#include "engine/core/World.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/world/DriveExitSys.h"

void OnUserEarnedReward() {
    // Each outcome runs on its own: a missing reference inside one ends only that one.
    if (VehicleSelection::Carunlock) {
        // The unlock is done once, and only by the garage it was asked in; once the menu scene
        // is gone it can never be met, so it lapses either way.
        VehicleSelection::Carunlock = false;
        if (VehicleSelection* garage = VehicleSelection::instance.Get())
            eng::World::Guard(garage, "Buy", [garage] { garage->Buy(); });
    }

    if (DriveExitSys::currentCar && DriveExitSys::isDriving)
        if (GameManager* gm = GameManager::Instance.Get())
            eng::World::Guard(gm, "Sitting_In_Car", [gm] { gm->Sitting_In_Car(); });

    if (DriveExitSys::CurrentQaurd && DriveExitSys::isDrivingBike)
        if (DriveExitSys* des = DriveExitSys::instance.Get())
            eng::World::Guard(des, "Quard_Drive", [des] { des->Quard_Drive(); });

    if (GameManager::Chopperget) {
        // A request made in a scene that is gone can never be met, so it lapses either way.
        GameManager::Chopperget = false;
        if (GameManager* gm = GameManager::Instance.Get())
            eng::World::Guard(gm, "ChopperDrive", [gm] { gm->ChopperDrive(); });
    }
}

void OnRewardedAdClosed() {
    VehicleSelection::Carunlock = false;
    GameManager::Chopperget = false;
}
