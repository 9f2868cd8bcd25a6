#include "game/world/CameraViewRules.h"

#include "engine/core/Object.h"
#include "game/world/DriveExitSys.h"

namespace {
eng::Object* DrivenCar() {
    if (!DriveExitSys::currentCar || !DriveExitSys::isDriving) return nullptr;
    return DriveExitSys::currentCar.Get();
}
}  // namespace

void CameraViewRules::BeforeViewChange(int view) {
    if (view != WheelView) return;
    if (eng::Object* car = DrivenCar()) car->Child(0).SetActive(false);
}

void CameraViewRules::AfterViewChange(int view) {
    if (view != ThirdPersonView) return;
    if (eng::Object* car = DrivenCar()) car->Child(0).SetActive(true);
}

void CameraViewRules::Install() {
    // The car camera's hook point is wired here once the vehicle kit offers it.
}
