#include "game/platform/KitCarControllerService.h"

#include <cstring>

#include "engine/core/Object.h"

namespace {
// The vehicle's car controller component, found by its registered type name.
eng::Component* ControllerOf(eng::Object& vehicle) {
    for (auto& c : vehicle.Components())
        if (std::strcmp(c->TypeName(), "CarController") == 0) return c.get();
    return nullptr;
}
}  // namespace

KitCarControllerService& KitCarControllerService::Shared() {
    static KitCarControllerService service;
    return service;
}

void KitCarControllerService::EngineOn(eng::Object&) {}
void KitCarControllerService::EngineOff(eng::Object&) {}

void KitCarControllerService::SetControllerEnabled(eng::Object& vehicle, bool on) {
    if (auto* c = ControllerOf(vehicle)) c->SetEnabled(on);
}

void KitCarControllerService::SetEngineSoundVolumes(eng::Object&, float, float, float) {}
void KitCarControllerService::SetCameraTarget(eng::Object&) {}
void KitCarControllerService::SetCameraOffset(float, float) {}
void KitCarControllerService::SetTouchControlMode(int) {}
void KitCarControllerService::SetAIDriverEnabled(eng::Object&, bool) {}

