#pragma once

namespace eng {
class Object;
}

class GameManager;
class VehicleEntry;

// Puts the player into vehicles and takes them out again: the one place that switches between
// the on-foot character (with its controls and camera) and a car, quad bike, helicopter or the
// fixed car rig (with the driving controls, camera, engine and the shared vehicle buttons).
// The vehicle entry system, the controller's boarding handlers and the level sequences all call
// these routines.
//
// `gm` holds the character, controls, cameras, buttons and sounds; `entry` is the caller's
// vehicle entry system with the drive and exit buttons and the record. Each routine takes its
// steps in a fixed order, the car controller calls included, and a missing reference stops it
// where it is met with the steps before it done.
class Boarding {
public:
    // A car's seating wait begins: the drive button and the character go, and the seating cue of
    // DriveExitSys::currentCar shows.
    static void BeginSeating(GameManager& gm, VehicleEntry& entry);
    // The seating wait is over: the player takes the wheel of DriveExitSys::currentCar.
    static void SeatInCar(GameManager& gm, VehicleEntry& entry);
    // The player gets on DriveExitSys::CurrentQaurd and rides it.
    static void BoardQuad(GameManager& gm, VehicleEntry& entry);
    // The player leaves the car or quad bike (the car is left standing, the quad bike kinematic
    // and silent); the drive button shows again.
    static void LeaveCar(GameManager& gm, VehicleEntry& entry, eng::Object& car);
    static void LeaveQuad(GameManager& gm, VehicleEntry& entry, eng::Object& quad);

    // The player flies the helicopter, and lands and walks again.
    static void BoardHelicopter(GameManager& gm);
    static void LeaveHelicopter(GameManager& gm);

    // The player drives the fixed car rig, and leaves it.
    static void EnterRig(GameManager& gm);
    static void LeaveRig(GameManager& gm);

private:
    // Siren as the siren buttons left it, car camera on the vehicle, character carried along,
    // vehicle buttons, engine and controller on.
    static void TakeTheWheel(GameManager& gm, eng::Object& vehicle, float cameraDistance, float cameraHeight);
    // Buttons back to drive, `driving` off, the vehicle left standing, the character on foot
    // where the vehicle brought it, vehicle buttons, engine and controller off.
    static void StepOff(GameManager& gm, VehicleEntry& entry, eng::Object& vehicle, bool& driving);
    // The on-foot character with its controls and camera shown (or hidden), the driving controls
    // and camera the other way round.
    static void ShowOnFoot(GameManager& gm, bool onFoot);
};
