#pragma once
#include "engine/core/Ref.h"
#include "game/platform/CarControllerService.h"

namespace eng {
class CarCamera;
class CarController;
}  // namespace eng

// The car controller service on the engine kit: the CarController on each vehicle, the scene's
// CarCamera rig, the AIDriver of AI cars and the process-wide TouchControls mode. The process
// has one, behind CarControllerService::Instance().
class KitCarControllerService final : public CarControllerService {
public:
    void EngineOn(eng::Object& vehicle) override;
    void EngineOff(eng::Object& vehicle) override;
    void SetControllerEnabled(eng::Object& vehicle, bool on) override;
    void SetEngineSoundVolumes(eng::Object& vehicle, float idle, float minimum, float maximum) override;
    void SetCameraTarget(eng::Object& vehicle) override;
    void SetCameraOffset(float distance, float height) override;
    void SetTouchControlMode(int mode) override;
    void SetAIDriverEnabled(eng::Object& car, bool on) override;

private:
    // The vehicle's controller; throws MissingReference when it has none.
    static eng::CarController& Controller(eng::Object& vehicle);
    // The scene's camera rig (active or not); throws MissingReference when the scene has none.
    eng::CarCamera& Camera();
    eng::Ref<eng::CarCamera> camera_;
};
