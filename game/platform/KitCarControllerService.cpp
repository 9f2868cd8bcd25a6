#include "game/platform/KitCarControllerService.h"

#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/RigidBody.h"  // before the vehicle kit, whose headers use it
#include "engine/ui/controls/TouchControls.h"

eng::CarController& KitCarControllerService::Controller(eng::Object& vehicle) {
    return vehicle.Require<eng::CarController>();
}

eng::CarCamera& KitCarControllerService::Camera() {
    if (!camera_) {
        // Once per scene: the rig is looked up again after a load destroyed the last one.
        if (eng::World* world = eng::World::CurrentOrNull())
            for (auto& root : world->Roots())
                if (auto* cam = root->GetComponentInChildren<eng::CarCamera>()) {
                    camera_ = cam;
                    break;
                }
    }
    return *camera_.Named("CarCamera");
}

void KitCarControllerService::EngineOn(eng::Object& vehicle) {
    Controller(vehicle).EngineOn();
}

void KitCarControllerService::EngineOff(eng::Object& vehicle) {
    Controller(vehicle).EngineOff();
}

void KitCarControllerService::SetControllerEnabled(eng::Object& vehicle, bool on) {
    Controller(vehicle).SetEnabled(on);
}

void KitCarControllerService::SetEngineSoundVolumes(eng::Object& vehicle, float idle, float minimum, float maximum) {
    Controller(vehicle).SetEngineSoundVolumes(idle, minimum, maximum);
}

void KitCarControllerService::SetCameraTarget(eng::Object& vehicle) {
    Camera().SetTarget(&Controller(vehicle));
}

void KitCarControllerService::SetCameraOffset(float distance, float height) {
    Camera().SetOffset(distance, height);
}

void KitCarControllerService::SetTouchControlMode(int mode) {
    eng::TouchControls::SetMode(mode);
}

void KitCarControllerService::SetAIDriverEnabled(eng::Object& car, bool on) {
    // The AI driver is only switched, so it is reached by its registered name.
    for (auto& c : car.Components())
        if (std::strcmp(c->TypeName(), "AIDriver") == 0) c->SetEnabled(on);
}
