#pragma once
#include "game/platform/CarControllerService.h"

// The car controller service on the engine kit: CarController on each vehicle, the CarCamera
// rig, AIDriver on AI cars and the process-wide TouchControls mode.
class KitCarControllerService final : public CarControllerService {
public:
    // The one binding of the process.
    static KitCarControllerService& Shared();

    void EngineOn(eng::Object& vehicle) override;
    void EngineOff(eng::Object& vehicle) override;
    void SetControllerEnabled(eng::Object& vehicle, bool on) override;
    void SetEngineSoundVolumes(eng::Object& vehicle, float idle, float minimum, float maximum) override;
    void SetCameraTarget(eng::Object& vehicle) override;
    void SetCameraOffset(float distance, float height) override;
    void SetTouchControlMode(int mode) override;
    void SetAIDriverEnabled(eng::Object& car, bool on) override;
};
