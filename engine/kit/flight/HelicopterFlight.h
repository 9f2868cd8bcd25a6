#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class AudioSource;
class RigidBody;
class Slider;

// Flies a helicopter while enabled; disabled, the body is left to physics and just sits.
// Lift comes from the propeller slider (0: rotors stopped, landed; 1: full lift): the flight model
// holds the body at `EffectiveHeight()` (= lift × maxHeight) above the place it took off from.
// The MoveY axis (and MoveForward/MoveBack) flies forward and back, MoveX (MoveLeft/MoveRight)
// turns; Ascend/Descend move the slider. Works on velocities, so any mass flies the same.
class HelicopterFlight : public Component {
public:
    Ref<Slider> propellerSlider;  // the lift control on the helicopter's canvas
    float maxHeight = 100.0f;     // effective height at full lift, metres
    float forwardSpeed = 22.0f;   // metres per second at full stick
    float yawSpeed = 70.0f;       // degrees per second at full stick
    float climbSpeed = 8.0f;      // fastest rise or fall, metres per second
    float acceleration = 6.0f;    // how quickly the horizontal speed follows the stick, m/s²
    float tiltAngle = 12.0f;      // nose-down and bank at full stick, degrees
    float liftRate = 0.35f;       // slider change per second while Ascend/Descend is held
    Ref<Object> mainRotor;        // spins about its local up axis
    Ref<Object> tailRotor;        // spins about its local right axis
    float rotorSpeed = 1500.0f;   // rotor degrees per second at full lift
    Ref<AudioSource> rotorSound;  // a looping rotor sound: louder and higher as the rotors spool up
    float rotorVolume = 0.8f;     // its volume at full spool
    Ref<Object> thirdPersonCamera;  // chase camera object the game switches on when boarding
    Ref<Object> firstPersonCamera;  // cockpit camera object

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The propeller slider's value clamped to 0..1 (without a slider, the lift set by Ascend/Descend).
    float Lift() const;
    // The lift height the flight model takes from the slider: Lift() × maxHeight.
    float EffectiveHeight() const { return Lift() * maxHeight; }
    // Height the body has climbed above its take-off point.
    float Altitude() const;
    // Current rotor speed as a share of full (follows the lift, spooling up and down).
    float RotorSpool() const { return spool_; }

    // Camera switches for the game's buttons: one of the two camera objects active at a time.
    void ActivateThirdPersonCamera();
    void ActivateFirstPersonCamera();
    void SwitchCamera();

    static void Describe(FieldTable<HelicopterFlight>& t);

private:
    void SetLift(float value);
    void SpinRotors(float dt);
    void KeepContinuousCollision();

    Ref<RigidBody> body_;
    float baseY_ = 0.0f;     // ground level it took off from
    float yaw_ = 0.0f;       // heading, radians
    Vec3 flatVelocity_{0.0f};
    float spool_ = 0.0f;
    float fallbackLift_ = 0.0f;  // lift kept when there is no slider
};

}  // namespace eng
