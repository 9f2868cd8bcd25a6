#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

// What the gameplay controller and the boarding routines read of the vehicle entry system: the
// record of the car, quad bike and helicopter the player is at or in, and the drive and exit
// buttons. world/DriveExitSys derives from it and keeps it up to date from its trigger volumes;
// the statics are read as DriveExitSys::currentCar and so on.
class VehicleEntry : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    // The car whose "Car" volume the character entered last; cleared on leaving it.
    static inline Ref<Object> currentCar;
    // True from entering a "Car" volume until Exit or leaving the volume.
    static inline bool isDriving = false;
    // The quad bike whose "Quard" volume the character entered last; cleared on leaving it.
    static inline Ref<Object> CurrentQaurd;
    // True from entering a "Quard" volume until Exit or leaving the volume.
    static inline bool isDrivingBike = false;
    // True from entering to leaving a "chopper" volume.
    static inline bool IsHelicopter = false;
    // Cleared on leaving any mission volume; read by the mission rejection.
    static inline bool Character_Mission = false;

    // The drive button for cars and quad bikes (its child 0 marks a drive that needs an advert).
    Ref<Object> driveButton;
    // The exit button for cars and quad bikes.
    Ref<Object> exitButton;
    // Set at run time: the helicopter whose "chopper" volume the character is in.
    Ref<Object> CurrentHelicopter;

    // Back to the state at program start (tests).
    static void ResetStatics();
    static void Describe(eng::FieldTable<VehicleEntry>& t);
};
