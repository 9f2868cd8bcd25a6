/*
 * Keeps the current car's driving child in step with the camera view: Awake puts a static hook
 * into the rig's CarCamera, and the hook reads DriveExitSys's record of the car.
 */
#include "game/world/CameraViewRules.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "game/gameplay/VehicleParts.h"
#include "game/world/DriveExitSys.h"

void CameraViewRules::OnViewSelected(int view) {
    if (!DriveExitSys::currentCar || !DriveExitSys::isDriving) return;
    eng::Object& car = *DriveExitSys::currentCar;
    // Views other than these two leave the child as it was.
    if (view == WheelView)
        car.Child(CarPart::Driving).SetActive(false);
    else if (view == ThirdPersonView)
        car.Child(CarPart::Driving).SetActive(true);
}

void CameraViewRules::Awake() {
    if (auto* cam = GetObject().GetComponentInChildren<eng::CarCamera>())
        cam->viewHook = &CameraViewRules::OnViewSelected;
    else
        eng::LogWarning("CameraViewRules: no CarCamera on " + GetObject().name);
}
