#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"

class btRaycastVehicle;

namespace eng {

template <class T>
class FieldTable;
class AudioSource;
class PhysicsWorld;
class RigidBody;
class VehicleRaycaster;

// Drives a car or a quad bike on Bullet's raycast vehicle: four wheel rays on the object's
// RigidBody (chassis colliders are the object's own). While enabled it answers the driving
// inputs (Input::Throttle/Steer and the Handbrake action, or an AI driver's); disabled, it takes
// no input and the wheels roll free, and once the car has come to rest its chassis may sleep
// (no wheel rays) until something hits or moves it or the controller is enabled again. Braking
// at a standstill reverses. The engine can be switched off (no drive force, no engine sound). The
// wheels are rays that pass through trigger volumes, so a trigger meant to notice a vehicle must
// reach its chassis collider.
class CarController : public Component, public PhysicsStepListener {
public:
    // Configuration (the car's values by default; `quadBike` swaps in the quad bike's for every
    // field still at the car's value).
    bool quadBike = false;
    std::vector<Vec3>
        wheelPositions;  // object space, top of each suspension: front left, front right, rear left, rear right
    float wheelRadius = 0.36f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30.0f;   // per unit of chassis mass
    float suspensionDamping = 3.5f;      // while extending
    float suspensionCompression = 2.5f;  // while compressing
    float maxSuspensionForce = 30000.0f;
    float tyreGrip = 2.0f;           // friction coefficient of the tyres
    float rollInfluence = 0.1f;      // 0 keeps side forces from rolling the body
    float motorForce = 5000.0f;      // newtons at full throttle, shared by the driven wheels
    float brakeForce = 3000.0f;      // newtons per wheel at full brake
    float handbrakeForce = 5000.0f;  // newtons per rear wheel
    float maxSteerAngle = 35.0f;     // degrees at standstill
    float highSpeedSteer = 0.4f;     // share of the steering angle left at top speed
    float steerSpeed = 4.0f;         // radians per second the wheels turn towards the input
    float maxSpeed = 120.0f;         // km/h
    float maxReverseSpeed = 25.0f;   // km/h
    int driveWheels = 0;             // 0 rear, 1 front, 2 all
    Vec3 centerOfMass{0.0f, 0.3f,
                      0.05f};  // given to a RigidBody without one of its own: low, so hard braking does not flip it
    bool engineRunning = true;
    // Engine sound: volume at idle, and from minimum to maximum with speed; pitch likewise.
    float idleVolume = 0.2f;
    float minVolume = 0.1f;
    float maxVolume = 0.6f;
    float minPitch = 0.7f;
    float maxPitch = 1.8f;
    Ref<AudioSource> engineSound;   // the object's own AudioSource when not set
    RefArray<Object> wheelObjects;  // optional wheel meshes, posed every frame

    CarController();
    ~CarController() override;

    // Starts the engine: the vehicle drives once its controller is enabled.
    void EngineOn();
    // Stops the engine: no drive force, no engine sound.
    void EngineOff();
    bool EngineRunning() const { return engineRunning; }
    // Engine sound volumes (the quad bike: 0.2, 0.02, 0.4 boarded; 0, 0, 0 left).
    void SetEngineSoundVolumes(float idle, float min, float max);
    // Inputs from something other than the player (an AI driver); used while external control is on.
    void SetDriveInput(float throttle, float steer, bool handbrake);
    void SetExternalControl(bool on);
    bool ExternalControl() const { return external_; }

    // Speed over the ground in km/h (always positive; vertical motion left out).
    float SpeedKmh() const;
    // Speed along the car's forward axis in km/h (negative when reversing).
    float ForwardSpeedKmh() const;
    // Throttle input taken at the last step, -1 (brake or reverse) .. 1 (0 while disabled).
    float ThrottleInput() const { return throttleUsed_; }
    // Current steering angle of the front wheels, degrees (positive: to the right).
    float SteerAngle() const;
    int WheelsOnGround() const;
    // Engine sound as it is being set: volume and pitch.
    float EngineVolume() const { return soundVolume_; }
    float EnginePitch() const { return soundPitch_; }
    // Whether LateUpdate poses the wheel objects (on by default; traffic far away turns it off).
    void SetPoseWheels(bool on) {
        if (on && !poseWheels_) wheelsPosed_ = false;
        poseWheels_ = on;
    }
    bool PoseWheels() const { return poseWheels_; }
    // The chassis body (the object's RigidBody).
    RigidBody* Body() const { return body_.Get(); }
    // Puts every configuration field still at the car's value to the quad bike's.
    void ApplyQuadBikeDefaults();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void PrePhysicsStep(float dt) override;
    void OnBodyRemoved(RigidBody& body) override;
    void OnPhysicsWorldDestroyed() override;
    static void Describe(FieldTable<CarController>& t);

private:
    void Attach();
    void BuildVehicle();
    void DropVehicle();
    void UpdateSound();

    Ref<RigidBody> body_;
    PhysicsWorld* physics_ = nullptr;
    // Bullet's vehicle and its ray caster live in storage made with the first vehicle and kept
    // for the controller's life: a car switched off and on again (traffic far away) rebuilds them
    // in place, without touching the heap.
    struct NativeVehicle;
    std::unique_ptr<NativeVehicle> native_;
    VehicleRaycaster* raycaster_ = nullptr;
    btRaycastVehicle* vehicle_ = nullptr;
    float externalThrottle_ = 0.0f, externalSteer_ = 0.0f;
    bool externalHandbrake_ = false;
    bool external_ = false;
    bool poseWheels_ = true;
    bool wheelsPosed_ = false;  // posed at least once since the vehicle was built
    float steer_ = 0.0f;        // radians
    float throttleUsed_ = 0.0f;
    float soundVolume_ = 0.0f, soundPitch_ = 1.0f;
};

}  // namespace eng
