/*
 * Flies a helicopter from a lift setting between 0 and 1 and a two-axis stick. Update turns lift
 * into a target height above baseY_, the ground reference, and the stick into yaw and a level
 * velocity, then hands the result to the rigid body or, without one, moves the object itself. Lift
 * lives in the UI slider when there is one and in fallbackLift_ otherwise, so keys, slider and
 * properties share one value. OnEnable must run before Update, as it finds the body and sets the
 * height and heading that flight starts from.
 */
#include "engine/kit/flight/HelicopterFlight.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"

namespace eng {

namespace {
// Moves by at most `step` and stops exactly at `to`; `step` must not be negative.
float Approach(float from, float to, float step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}
// Below this much lift the rotors do not carry the body and it settles on the ground.
constexpr float kNoLift = 1e-4f;
}  // namespace

void HelicopterFlight::Awake() {
    propellerSlider.Named("propellerSlider");
    mainRotor.Named("mainRotor");
    tailRotor.Named("tailRotor");
    thirdPersonCamera.Named("thirdPersonCamera");
    rotorSound.Named("rotorSound");
    firstPersonCamera.Named("firstPersonCamera");
    if (maxHeight < 0.0f) maxHeight = 0.0f;
}

void HelicopterFlight::OnEnable() {
    Object& o = GetObject();
    body_ = o.GetComponent<RigidBody>();
    // Where it stands when enabled counts as the ground, until Update finds it resting somewhere
    // else.
    baseY_ = o.Position().y;
    const Vec3 f = o.Forward();
    yaw_ = portable::Atan2(f.x, f.z);
    flatVelocity_ = Vec3(0.0f);
    if (auto* b = body_.Get()) {
        const Vec3 v = b->Velocity();
        // Carries on with the body's level motion, so enabling in mid-movement does not stop it
        // dead.
        flatVelocity_ = Vec3(v.x, 0.0f, v.z);
    }
}

void HelicopterFlight::KeepContinuousCollision() {
    // A helicopter left high up falls faster than its body is thick in one step, and would pass
    // through a thin street mesh: have the physics sweep its motion.
    RigidBody* b = body_.Get();
    btRigidBody* nb = b ? b->Native() : nullptr;
    // A threshold above 0 means the sweep is already set up, here or elsewhere, and is left as it
    // is. This also makes the call from every Update cheap.
    if (!nb || nb->getCcdMotionThreshold() > 0.0f || !nb->getCollisionShape()) return;
    btVector3 lo, hi;
    btTransform identity;
    identity.setIdentity();
    // Measured in an unrotated frame, so the size does not depend on how the helicopter is tilted
    // now.
    nb->getCollisionShape()->getAabb(identity, lo, hi);
    const btVector3 size = hi - lo;
    // A shape of 2 by 1.5 by 6 m gives 0.4 * 1.5 = 0.6: motion beyond 0.6 m in one physics step is
    // swept with a sphere of that radius, which fits inside the thinnest side.
    const float r = 0.4f * std::min(size.x(), std::min(size.y(), size.z()));
    if (r <= 0.0f) return;
    nb->setCcdMotionThreshold(r);
    nb->setCcdSweptSphereRadius(r);
}

void HelicopterFlight::OnDisable() {
    // Update no longer runs once this is disabled, so the sweep has to be in place before the body
    // is left to fall.
    KeepContinuousCollision();
    // Parked: physics alone holds the body, and the rotors stand.
    if (auto* b = body_.Get()) b->useGravity = true;
    spool_ = 0.0f;
    if (AudioSource* a = rotorSound.Get()) a->Stop();
}

float HelicopterFlight::Lift() const {
    if (const Slider* s = propellerSlider.Get()) return std::clamp(s->NormalizedValue(), 0.0f, 1.0f);
    return fallbackLift_;
}

// Writes to the same place that Lift reads from. While a slider is set, fallbackLift_ keeps its
// old value.
void HelicopterFlight::SetLift(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (Slider* s = propellerSlider.Get()) s->SetNormalizedValue(value);
    else fallbackLift_ = value;
}

float HelicopterFlight::Altitude() const { return GetObject().Position().y - baseY_; }

void HelicopterFlight::Update() {
    const float dt = Time::deltaTime;
    // A paused frame changes nothing, so the rotors and the velocity stay as they were.
    if (dt <= 0.0f) return;
    Object& o = GetObject();

    const float liftKeys = (Input::Held(Action::Ascend) ? 1.0f : 0.0f) - (Input::Held(Action::Descend) ? 1.0f : 0.0f);
    if (liftKeys != 0.0f) SetLift(Lift() + liftKeys * liftRate * dt);

    // Read after the keys have acted, so a key press takes effect in the same frame.
    const float lift = Lift();
    SpinRotors(dt);

    // Stick and keys add up, and the clamp keeps using both at once from exceeding full
    // deflection.
    const float stickY = std::clamp(Input::Axis(Input::MoveY) + (Input::Held(Action::MoveForward) ? 1.0f : 0.0f) -
                                        (Input::Held(Action::MoveBack) ? 1.0f : 0.0f),
                                    -1.0f, 1.0f);
    const float stickX = std::clamp(Input::Axis(Input::MoveX) + (Input::Held(Action::MoveRight) ? 1.0f : 0.0f) -
                                        (Input::Held(Action::MoveLeft) ? 1.0f : 0.0f),
                                    -1.0f, 1.0f);

    Vec3 pos = o.Position();
    KeepContinuousCollision();
    RigidBody* b = body_.Get();
    Vec3 v = b ? b->Velocity() : Vec3(0.0f);
    float vy = v.y;
    // Only a helicopter off the ground answers the stick; on the ground the rotors just idle.
    const float altitude = pos.y - baseY_;
    // Control fades in over the first 2 m: at 0.5 m the stick has a quarter of its effect.
    const float airborne = std::clamp(altitude / 2.0f, 0.0f, 1.0f);

    if (lift > kNoLift) {
        const float targetY = baseY_ + lift * maxHeight;
        // Climb speed shrinks with the remaining gap, so it eases into the target height. With
        // base 10, lift 0.5 and maxHeight 40 the target is 30; at 28 it climbs at 3 m/s, if
        // climbSpeed allows. climbSpeed must not be negative, since std::clamp needs ordered
        // bounds.
        vy = std::clamp((targetY - pos.y) * 1.5f, -climbSpeed, climbSpeed);
    } else {
        // Rotors stopped: it sinks, no faster than a controlled descent, and settles where it lands.
        vy = b ? std::max(vy, -climbSpeed) : -climbSpeed;
        if (!b && pos.y <= baseY_) vy = 0.0f;
        if (b && std::fabs(v.y) < 0.05f) baseY_ = pos.y;  // resting: this is the ground now
    }

    yaw_ += glm::radians(yawSpeed) * stickX * airborne * dt;
    const Vec3 heading(std::sin(yaw_), 0.0f, std::cos(yaw_));
    // Pulling the stick back gives a negative speed, so it flies backwards without turning round.
    const Vec3 wantFlat = heading * (forwardSpeed * stickY * airborne);
    // Start from what the body really does, so a wall that stopped it is not pushed at full speed.
    if (b) flatVelocity_ = Vec3(v.x, 0.0f, v.z);
    const Vec3 dv = wantFlat - flatVelocity_;
    const float maxStep = acceleration * dt;
    const float dvLen = glm::length(dv);
    // Limits the change of velocity as a vector: a difference of (3, 4) with a step of 1 adds
    // (0.6, 0.8). A zero difference takes the first branch and is never divided by.
    flatVelocity_ = dvLen <= maxStep ? wantFlat : flatVelocity_ + dv * (maxStep / dvLen);

    // Nose down when flying forward, bank into turns.
    const float along = forwardSpeed > 0.0f ? glm::dot(flatVelocity_, heading) / forwardSpeed : 0.0f;
    // Applied from right to left: bank, then pitch, then yaw, so both tilts stay relative to the
    // heading. Pitch follows the speed actually reached, while bank follows the stick directly.
    const Quat attitude = glm::angleAxis(yaw_, Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(tiltAngle * std::clamp(along, -1.0f, 1.0f)), Vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(-tiltAngle * stickX * airborne), Vec3(0, 0, 1));

    if (b) {
        // While the rotors carry it, vy alone decides the height, and gravity would drag it below
        // the target.
        b->useGravity = lift <= kNoLift;
        b->SetVelocity(Vec3(flatVelocity_.x, vy, flatVelocity_.z));
        // The attitude is set outright each frame, so spin picked up in a collision must not build
        // up.
        b->SetAngularVelocity(Vec3(0.0f));
        o.SetRotation(attitude);  // teleports the body's rotation; physics keeps its position
    } else {
        o.SetPosition(pos + Vec3(flatVelocity_.x, vy, flatVelocity_.z) * dt);
        o.SetRotation(attitude);
    }
}

void HelicopterFlight::SpinRotors(float dt) {
    // The rotors take a moment to spool up and down.
    spool_ = Approach(spool_, Lift() > kNoLift ? std::max(Lift(), 0.35f) : 0.0f, 0.6f * dt);
    if (AudioSource* a = rotorSound.Get()) {
        a->volume = rotorVolume * spool_;
        // Pitch runs from 0.5 when barely turning to 1.2 at full spool.
        a->pitch = 0.5f + 0.7f * spool_;
        if (spool_ > 0.0f && !a->IsPlaying()) a->Play();
        else if (spool_ <= 0.0f && a->IsPlaying()) a->Stop();
    }
    const float angle = glm::radians(rotorSpeed * spool_ * dt);
    if (angle == 0.0f) return;
    // Multiplying on the right spins each rotor about its own axis, however the helicopter is
    // tilted.
    if (Object* r = mainRotor.Get()) r->local.rotation = r->local.rotation * glm::angleAxis(angle, Vec3(0, 1, 0));
    if (Object* r = tailRotor.Get()) r->local.rotation = r->local.rotation * glm::angleAxis(angle * 1.5f, Vec3(1, 0, 0));
}

void HelicopterFlight::ActivateThirdPersonCamera() {
    // The old camera goes off before the new one comes on, so this switch never has both active.
    // An unset reference is skipped.
    if (Object* c = firstPersonCamera.Get()) c->SetActive(false);
    if (Object* c = thirdPersonCamera.Get()) c->SetActive(true);
}

void HelicopterFlight::ActivateFirstPersonCamera() {
    if (Object* c = thirdPersonCamera.Get()) c->SetActive(false);
    if (Object* c = firstPersonCamera.Get()) c->SetActive(true);
}

void HelicopterFlight::SwitchCamera() {
    const Object* third = thirdPersonCamera.Get();
    // An unset or inactive third-person camera leads to the third-person view.
    if (third && third->ActiveSelf()) ActivateFirstPersonCamera();
    else ActivateThirdPersonCamera();
}

void HelicopterFlight::Describe(FieldTable<HelicopterFlight>& t) {
    t.Field("propellerSlider", &HelicopterFlight::propellerSlider);
    t.Field("maxHeight", &HelicopterFlight::maxHeight);
    t.Field("forwardSpeed", &HelicopterFlight::forwardSpeed);
    t.Field("yawSpeed", &HelicopterFlight::yawSpeed);
    t.Field("climbSpeed", &HelicopterFlight::climbSpeed);
    t.Field("acceleration", &HelicopterFlight::acceleration);
    t.Field("tiltAngle", &HelicopterFlight::tiltAngle);
    t.Field("liftRate", &HelicopterFlight::liftRate);
    t.Field("mainRotor", &HelicopterFlight::mainRotor);
    t.Field("tailRotor", &HelicopterFlight::tailRotor);
    t.Field("rotorSpeed", &HelicopterFlight::rotorSpeed);
    t.Field("rotorSound", &HelicopterFlight::rotorSound);
    t.Field("rotorVolume", &HelicopterFlight::rotorVolume);
    t.Field("thirdPersonCamera", &HelicopterFlight::thirdPersonCamera);
    t.Field("firstPersonCamera", &HelicopterFlight::firstPersonCamera);
    t.Property("effectiveHeight", [](HelicopterFlight& h) { return h.EffectiveHeight(); },
               [](HelicopterFlight& h, float v) {
                   // With maxHeight 40, writing 10 sets lift to 0.25; SetLift clamps heights
                   // outside the range. The check avoids dividing by zero.
                   if (h.maxHeight > 0.0f) h.SetLift(v / h.maxHeight);  // moves the slider to match
               });
    t.Property("lift", [](HelicopterFlight& h) { return h.Lift(); }, [](HelicopterFlight& h, float v) { h.SetLift(v); });
    t.Method("ActivateThirdPersonCamera", &HelicopterFlight::ActivateThirdPersonCamera);
    t.Method("ActivateFirstPersonCamera", &HelicopterFlight::ActivateFirstPersonCamera);
    t.Method("SwitchCamera", &HelicopterFlight::SwitchCamera);
}

}  // namespace eng
