#pragma once

namespace eng {
class Object;
}

// What the game issues to the ready-made car controller, its camera rig and its on-screen
// controls. A vehicle is the root object that carries the car controller.
class CarControllerService {
public:
    virtual ~CarControllerService() = default;

    // Starts the vehicle's engine.
    virtual void EngineOn(eng::Object& vehicle) = 0;
    // Stops the engine: no drive force, no engine sound.
    virtual void EngineOff(eng::Object& vehicle) = 0;
    // Off: the vehicle ignores driving input. On: it answers the driving controls.
    virtual void SetControllerEnabled(eng::Object& vehicle, bool on) = 0;
    // Engine sound volumes of the vehicle.
    virtual void SetEngineSoundVolumes(eng::Object& vehicle, float idle, float minimum, float maximum) = 0;
    // The car camera follows that vehicle from now on.
    virtual void SetCameraTarget(eng::Object& vehicle) = 0;
    // Third-person distance behind and height above the target.
    virtual void SetCameraOffset(float distance, float height) = 0;
    // On-screen driving controls: 0 touch buttons, 2 steering wheel.
    virtual void SetTouchControlMode(int mode) = 0;
    // Starts or stops the AI driver of an AI car.
    virtual void SetAIDriverEnabled(eng::Object& car, bool on) = 0;

    // The service of this run (the kit binding unless another one is installed).
    static CarControllerService& Instance();
    // Installs a service (not owned; nullptr goes back to the kit binding).
    static void SetInstance(CarControllerService* service);
};
