/*
 * Clears the shared vehicle record and publishes it, with the per-instance references, to the
 * field table under text names.
 */
#include "game/gameplay/VehicleEntry.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

// The statics belong to no instance, so they outlast every component; driveButton, exitButton and
// CurrentHelicopter are left as they are.
void VehicleEntry::ResetStatics() {
    currentCar = nullptr;
    isDriving = false;
    CurrentQaurd = nullptr;
    isDrivingBike = false;
    IsHelicopter = false;
    Character_Mission = false;
}

void VehicleEntry::Describe(eng::FieldTable<VehicleEntry>& t) {
    t.Static("currentCar", &currentCar);
    t.Static("isDriving", &isDriving);
    t.Static("CurrentQaurd", &CurrentQaurd);
    t.Static("isDrivingBike", &isDrivingBike);
    t.Static("IsHelicopter", &IsHelicopter);
    t.Static("Character_Mission", &Character_Mission);

    t.Field("driveButton", &VehicleEntry::driveButton);
    t.Field("exitButton", &VehicleEntry::exitButton);
    t.Field("CurrentHelicopter", &VehicleEntry::CurrentHelicopter);
}
