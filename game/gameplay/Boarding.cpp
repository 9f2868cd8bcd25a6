/*
 * Moves the player between walking and a car, quad, helicopter or fixed rig by switching figures,
 * cameras, controls and physics settings together. A car takes two calls, BeginSeating for the
 * climbing-in figure and then SeatInCar, while a quad is boarded in one; both share TakeTheWheel,
 * and StepOff undoes the common part. The vehicle to board comes from the statics of VehicleEntry,
 * which must be set beforehand. While riding, the walking figure is hidden and parented to the
 * vehicle, and leaving detaches it again.
 */
#include "game/gameplay/Boarding.h"

#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/gameplay/VehicleParts.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"

using eng::Object;

namespace {

// The figure of a vehicle part (the officer climbing in, the driver at the wheel) plays `clip`,
// then `then` looped (none: `clip` looped), when the part is shown and its animator has the clip.
// Only the look: the part's states and timings are the caller's.
void PlayFigure(Object& part, std::string_view clip, std::string_view then = {}) {
    // Callers have to show the part before calling this, because a hidden one is skipped. A
    // missing animator or clip also just returns, so boarding goes on without the animation.
    if (!part.ActiveInHierarchy()) return;
    eng::Animator* a = part.GetComponentInChildren<eng::Animator>();
    if (!a || !a->HasClip(clip)) return;
    if (then.empty())
        a->Play(clip, 0.0f);
    else
        a->PlayOnce(clip, then, 0.0f);
}

}  // namespace

// ---- cars and quad bikes ----

void Boarding::BeginSeating(GameManager& gm, VehicleEntry& entry) {
    // The walking figure and its controls go off here, but its camera stays on until SeatInCar, so
    // the climb is still seen through it.
    entry.driveButton->SetActive(false);
    gm.Thirdperson->SetActive(false);
    gm.Thirdperson_Control->SetActive(false);
    VehicleEntry::currentCar->Child(CarPart::Boarding).SetActive(true);
    PlayFigure(VehicleEntry::currentCar->Child(CarPart::Boarding), "getin", "sit");
}

void Boarding::SeatInCar(GameManager& gm, VehicleEntry& entry) {
    Object& car = *VehicleEntry::currentCar;
    // The climbing-in figure goes off here and the one at the wheel comes on at the end, so the
    // two are not shown together.
    car.Child(CarPart::Boarding).SetActive(false);
    entry.exitButton->SetActive(true);
    // StepOff puts ParkedDrag back, so the two drag values have to be changed as a pair.
    Bodies::SetDrag(car, Bodies::DrivenDrag);
    gm.ThirdpersonController_Cam->SetActive(false);
    gm.CarControls->SetActive(true);
    TakeTheWheel(gm, car, 8.0f, 2.5f);
    car.Child(CarPart::Driving).SetActive(true);
    PlayFigure(car.Child(CarPart::Driving), "sit");
}

void Boarding::BoardQuad(GameManager& gm, VehicleEntry& entry) {
    entry.driveButton->SetActive(false);
    entry.exitButton->SetActive(true);
    VehicleEntry::isDrivingBike = true;

    Object& quad = *VehicleEntry::CurrentQaurd;
    Bodies::SetDrag(quad, Bodies::DrivenDrag);
    gm.Thirdperson->SetActive(false);
    gm.Thirdperson_Control->SetActive(false);
    gm.ThirdpersonController_Cam->SetActive(false);
    gm.CarControls->SetActive(true);
    quad.Child(QuadPart::Cover).SetActive(false);
    // The camera sits closer and lower than for a car: 6.0 and 1.5 against 8.0 and 2.5.
    TakeTheWheel(gm, quad, 6.0f, 1.5f);
    // LeaveQuad makes the body kinematic, and a kinematic body does not react to forces, so the
    // quad could not be driven without this.
    Bodies::SetKinematic(quad, false);
    quad.Child(QuadPart::Driving).SetActive(true);
    PlayFigure(quad.Child(QuadPart::Driving), "sit");
    CarControllerService::Instance().SetEngineSoundVolumes(quad, 0.2f, 0.02f, 0.4f);
}

void Boarding::TakeTheWheel(GameManager& gm, Object& vehicle, float cameraDistance, float cameraHeight) {
    CarControllerService& cars = CarControllerService::Instance();
    // The button doubles as the siren's state: if it is visible, the siren counts as on. LeaveCar
    // and LeaveQuad pause the sound without touching the button, so a siren left on starts again
    // at the next boarding.
    if (gm.SirenOFF_Button->ActiveInHierarchy()) {
        gm.Police_Siren->Play();
        // Looked up with the car's part id for quads too, as this method serves both.
        vehicle.Child(CarPart::SirenLights).SetActive(true);
    } else {
        gm.Police_Siren->Pause();
        vehicle.Child(CarPart::SirenLights).SetActive(false);
    }
    gm.CarCam->SetActive(true);
    cars.SetCameraTarget(vehicle);
    cars.SetCameraOffset(cameraDistance, cameraHeight);
    // As a child of the vehicle the hidden figure travels along, so it reappears beside the
    // vehicle rather than where the player got in.
    gm.Thirdperson->SetParent(&vehicle, true);
    gm.Exit_Btn->SetActive(true);
    cars.EngineOn(vehicle);
    cars.SetControllerEnabled(vehicle, true);
}

void Boarding::LeaveCar(GameManager& gm, VehicleEntry& entry, Object& car) {
    // Passes the static flag itself, which StepOff clears through the reference; LeaveQuad does
    // the same with isDrivingBike.
    StepOff(gm, entry, car, VehicleEntry::isDriving);
    car.Child(CarPart::Driving).SetActive(false);
    car.Child(CarPart::SirenLights).SetActive(false);
    gm.Police_Siren->Pause();
    gm.Indicator_Sound->Pause();
    // Both lamps go dark and both button pairs return to their starting half, so the buttons match
    // the lamps at the next boarding.
    Object& indicators = car.Child(CarPart::Indicators);
    indicators.Child(IndicatorPart::Left).SetActive(false);
    indicators.Child(IndicatorPart::Right).SetActive(false);
    gm.LeftINd_OFF->SetActive(false);
    gm.LeftINd_ON->SetActive(true);
    gm.RightINd_OFF->SetActive(false);
    gm.RightINd_ON->SetActive(true);
}

void Boarding::LeaveQuad(GameManager& gm, VehicleEntry& entry, Object& quad) {
    StepOff(gm, entry, quad, VehicleEntry::isDrivingBike);
    // Comes after StepOff and holds the parked quad in place until BoardQuad releases it.
    Bodies::SetKinematic(quad, true);
    quad.Child(QuadPart::Driving).SetActive(false);
    // Silences the three volumes that BoardQuad set to 0.2, 0.02 and 0.4.
    CarControllerService::Instance().SetEngineSoundVolumes(quad, 0.0f, 0.0f, 0.0f);
    quad.Child(QuadPart::SirenLights).SetActive(false);
    gm.Police_Siren->Pause();
}

// The shared half of leaving a car or quad. It knows nothing of sirens, seated figures or
// indicators, so the callers must reset those themselves.
void Boarding::StepOff(GameManager& gm, VehicleEntry& entry, Object& vehicle, bool& driving) {
    CarControllerService& cars = CarControllerService::Instance();
    entry.exitButton->SetActive(false);
    entry.driveButton->SetActive(true);
    driving = false;
    Bodies::SetDrag(vehicle, Bodies::ParkedDrag);
    ShowOnFoot(gm, true);
    gm.Thirdperson->SetParent(nullptr, true);
    gm.Exit_Btn->SetActive(false);
    cars.EngineOff(vehicle);
    cars.SetControllerEnabled(vehicle, false);
}

// Two opposite groups follow one flag: true turns on the walking figure, its controls and camera
// and turns off the car controls and CarCam; false does the reverse.
void Boarding::ShowOnFoot(GameManager& gm, bool onFoot) {
    gm.Thirdperson->SetActive(onFoot);
    gm.Thirdperson_Control->SetActive(onFoot);
    gm.ThirdpersonController_Cam->SetActive(onFoot);
    gm.CarControls->SetActive(!onFoot);
    gm.CarCam->SetActive(!onFoot);
}

// ---- the helicopter ----

void Boarding::BoardHelicopter(GameManager& gm) {
    // The helicopter is the object that carries the flight component, so no separate reference is
    // kept.
    Object& heli = gm.HelicopterFlight->GetObject();
    heli.Child(HelicopterPart::Parked).SetActive(false);
    gm.HelicopterFlight->SetEnabled(true);
    gm.HelicopterFlight->thirdPersonCamera->SetActive(true);
    // The body weighs 1 in flight and is set to 1000 by LeaveHelicopter, so forces tuned for
    // flying depend on this line.
    Bodies::SetMass(heli, 1.0f);
    gm.Chopper_Controller->SetActive(true);
    // Switched one by one because ShowOnFoot(gm, false) would also turn on the car controls and
    // CarCam.
    gm.Thirdperson->SetActive(false);
    gm.ThirdpersonController_Cam->SetActive(false);
    gm.Thirdperson_Control->SetActive(false);
    gm.Thirdperson->SetParent(&heli, true);
}

void Boarding::LeaveHelicopter(GameManager& gm) {
    gm.HelicopterFlight->SetEnabled(false);
    Bodies::SetMass(gm.HelicopterFlight->GetObject(), 1000.0f);
    gm.Chopper_Controller->SetActive(false);
    gm.HelicopterFlight->thirdPersonCamera->SetActive(false);
    // Either camera may be the active one when the player leaves, so both are turned off.
    gm.HelicopterFlight->firstPersonCamera->SetActive(false);
    gm.Thirdperson->SetActive(true);
    gm.ThirdpersonController_Cam->SetActive(true);
    gm.Thirdperson_Control->SetActive(true);
    gm.Thirdperson->SetParent(nullptr, true);
    gm.Chopperbtn_Drive->SetActive(true);
}

// ---- the fixed car rig ----

void Boarding::EnterRig(GameManager& gm) {
    gm.CarController->SetEnabled(true);
    Bodies::SetDrag(*gm.CarRig, Bodies::DrivenDrag);
    gm.Chopper_Cam->SetActive(true);
    // This also turns CarCam on, so it is active together with Chopper_Cam while the rig is
    // driven.
    ShowOnFoot(gm, false);
    gm.Thirdperson->SetParent(gm.CarRig.Checked(), true);
    gm.Exit_Btn->SetActive(true);
}

// Disables the controller before the drag goes back to its parked value, then shows the figure and
// detaches it, so that it no longer moves with the rig.
void Boarding::LeaveRig(GameManager& gm) {
    gm.CarController->SetEnabled(false);
    Bodies::SetDrag(*gm.CarRig, Bodies::ParkedDrag);
    gm.Chopper_Cam->SetActive(false);
    ShowOnFoot(gm, true);
    gm.Thirdperson->SetParent(nullptr, true);
    gm.Dive_Btn->SetActive(true);
}
