/*
 * Places a camera on a sphere around a pivot above its target and keeps solid things from blocking
 * the view. Each LateUpdate reads the look axes, eases the near/far blend, lets Follow turn the
 * yaw towards the target's heading, adds the player's orbiting and finally has Place set position
 * and rotation. Snap does the same placement without easing and resets the state that the
 * per-frame path builds on.
 */
#include "engine/kit/character/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {

void ThirdPersonCamera::Awake() {
    target.Named("target");
    if (minDistance > distance) minDistance = distance;
}

void ThirdPersonCamera::OnEnable() {
    Snap();
}

float ThirdPersonCamera::ViewDistance() const {
    // Halfway through the change, 4.5 m far and 2.4 m near give 3.45 m.
    return distance + (nearDistance - distance) * blend_;
}

float ThirdPersonCamera::ViewPivotHeight() const {
    return pivotHeight + (nearPivotHeight - pivotHeight) * blend_;
}

void ThirdPersonCamera::Snap() {
    if (const Object* t = target.Get()) {
        const Vec3 f = t->Forward();
        yaw_ = glm::degrees(portable::Atan2(f.x, f.z));
    }
    // The blend must be settled before ViewDistance is read, and both before Place uses them.
    blend_ = nearView ? 1.0f : 0.0f;
    current_ = ViewDistance();
    lookIdle_ = 0.0f;
    Place(0.0f, true);
    // Without this, the next Follow would measure the jump from an old position as walking speed.
    if (const Object* t = target.Get()) lastTargetPos_ = t->Position();
}

void ThirdPersonCamera::LateUpdate() {
    // Orbiting answers the player even while the game is paused.
    const float dt = Time::unscaledDeltaTime;
    const float lookX = Input::Axis(Input::LookX), lookY = Input::Axis(Input::LookY);
    lookIdle_ = std::fabs(lookX) + std::fabs(lookY) > 0.01f ? 0.0f : lookIdle_ + dt;
    if (useInput && Input::Pressed(Action::NextCamera)) ToggleView();
    const float want = nearView ? 1.0f : 0.0f;
    if (blend_ != want) {
        // With 0.4 s of easing, a frame of 0.1 s moves the blend by 0.25. The min and max below
        // stop it exactly on the goal, so the inequality test ends the easing.
        const float step = viewEaseSeconds > 0.0f ? dt / viewEaseSeconds : 1.0f;
        blend_ = want > blend_ ? std::min(want, blend_ + step) : std::max(want, blend_ - step);
    }
    // Takes scaled time, unlike the orbiting, so a paused game does not swing the camera.
    Follow(Time::deltaTime);
    yaw_ += lookX * orbitSpeed * dt;
    // Keeps the yaw within -180 to 180 so that it does not grow with endless orbiting.
    yaw_ = std::remainder(yaw_, 360.0f);
    pitch = std::clamp(pitch - lookY * orbitSpeed * dt, minPitch, maxPitch);
    Place(dt, false);
}

void ThirdPersonCamera::Follow(float dt) {
    const Object* t = target.Get();
    if (!t || dt <= 0.0f) return;
    const Vec3 p = t->Position();
    Vec3 moved = p - lastTargetPos_;
    // Stored before the early return below, so the next speed covers one step even when no turning
    // was done.
    lastTargetPos_ = p;
    moved.y = 0.0f;
    const float speed = glm::length(moved) / dt;
    if (followSpeed <= 0.0f || lookIdle_ < 1.0f || speed < 0.5f || speed > 50.0f) return;  // > 50: teleported
    const Vec3 f = t->Forward();
    const float want = glm::degrees(portable::Atan2(f.x, f.z));
    // Picks the shorter way round: from -170 to 170 the plain difference is 340, which becomes
    // -20.
    const float diff = std::remainder(want - yaw_, 360.0f);
    // Turning is slower behind a slow target: at 1.5 m/s it gets half of followSpeed, and from 3
    // m/s all of it.
    const float step = followSpeed * std::min(speed / 3.0f, 1.0f) * dt;
    yaw_ += std::clamp(diff, -step, step);
}

void ThirdPersonCamera::Place(float dt, bool snap) {
    const Object* t = target.Get();
    if (!t) return;
    const float wanted = ViewDistance();
    const Vec3 pivot = t->Position() + Vec3(0.0f, ViewPivotHeight(), 0.0f);
    // Pitch is applied first and yaw about the world's up axis after it, so the horizon stays
    // level.
    const Quat rot =
        glm::angleAxis(glm::radians(yaw_), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(pitch), Vec3(1, 0, 0));
    const Vec3 back = -(rot * Vec3(0, 0, 1));

    // Pull in in front of whatever solid stands between the pivot and the wanted place.
    float allowed = wanted;
    if (PhysicsWorld* physics = GetObject().GetWorld().GetSystem<PhysicsWorld>()) {
        RaycastHit hit;
        const float start = 0.3f;  // starts outside the character's own capsule
        const RigidBody* own = t->GetComponent<RigidBody>();
        // The ray reaches collisionMargin past the wanted place, so a wall just behind the camera
        // counts too. For a hit 2.0 m along the ray, the camera goes to 2.0 + 0.3 - 0.2 = 2.1 m
        // from the pivot.
        if (physics->Raycast(pivot + back * start, back, wanted - start + collisionMargin, hit, true, own))
            allowed = std::max(minDistance, hit.distance + start - collisionMargin);
    }
    if (snap || allowed < current_)
        current_ = allowed;  // in at once, so the view is never blocked
    else
        current_ = std::min(allowed, current_ + returnSpeed * dt);

    Object& self = GetObject();
    self.SetPosition(pivot + back * current_);
    self.SetRotation(rot);
}

void ThirdPersonCamera::Describe(FieldTable<ThirdPersonCamera>& t) {
    t.Field("target", &ThirdPersonCamera::target);
    t.Field("distance", &ThirdPersonCamera::distance);
    t.Field("minDistance", &ThirdPersonCamera::minDistance);
    t.Field("pivotHeight", &ThirdPersonCamera::pivotHeight);
    t.Field("pitch", &ThirdPersonCamera::pitch);
    t.Field("minPitch", &ThirdPersonCamera::minPitch);
    t.Field("maxPitch", &ThirdPersonCamera::maxPitch);
    t.Field("orbitSpeed", &ThirdPersonCamera::orbitSpeed);
    t.Field("returnSpeed", &ThirdPersonCamera::returnSpeed);
    t.Field("collisionMargin", &ThirdPersonCamera::collisionMargin);
    t.Field("followSpeed", &ThirdPersonCamera::followSpeed);
    t.Field("nearDistance", &ThirdPersonCamera::nearDistance);
    t.Field("nearPivotHeight", &ThirdPersonCamera::nearPivotHeight);
    t.Field("viewEaseSeconds", &ThirdPersonCamera::viewEaseSeconds);
    t.Field("useInput", &ThirdPersonCamera::useInput);
    t.Field("nearView", &ThirdPersonCamera::nearView);
    t.Method("ToggleView", &ThirdPersonCamera::ToggleView);
    // Read-only: the setter ignores what is written, since the blend follows nearView.
    t.Property(
        "viewBlend", [](ThirdPersonCamera& c) { return c.ViewBlend(); }, [](ThirdPersonCamera&, float) {});
    t.Property(
        "yaw", [](ThirdPersonCamera& c) { return c.Yaw(); }, [](ThirdPersonCamera& c, float v) { c.SetYaw(v); });
}

}  // namespace eng
