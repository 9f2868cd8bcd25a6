#include "game/world/KnockDown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Animator.h"
#include "engine/physics/RigidBody.h"

namespace {

constexpr float kLift = 0.12f;  // the lying model is raised this much, so its back stays above ground

}  // namespace

void KnockDown::Awake() {
    if (eng::Object* m = model.Get()) rest_ = m->local;
}

void KnockDown::Update() {
    if (!down_) {
        if (!animator_) animator_ = GetObject().GetComponent<eng::Animator>();
        const eng::Animator* a = animator_.Get();
        if (!a || !a->GetBool(parameter)) return;
        StartFall();
    }
    Slide();
    if (weight_ >= 1.0f) return;
    // Early in the fall the throw may still be turning (the car keeps pushing): follow it.
    if (weight_ < 0.5f) AimFall();
    const float step = fallSeconds > 0.0f ? eng::Time::deltaTime / fallSeconds : 1.0f;
    weight_ = std::min(1.0f, weight_ + step);
    Pose();
}

void KnockDown::StartFall() {
    down_ = true;
    // Backwards by default: a walker hit with no body to throw falls away from where he faced.
    direction_ = -GetObject().Forward();
    direction_.y = 0.0f;
    if (glm::length(direction_) < 1e-4f) direction_ = eng::Vec3(0, 0, -1);
    direction_ = glm::normalize(direction_);
    AimFall();
    // The clip flails the limbs (once, holding its last pose); the tip-over lays him down either way.
    if (eng::Animator* a = animator_.Get(); a && !fallClip.empty() && a->HasClip(fallClip)) {
        a->Play(fallClip, 0.15f, false);
        clip_ = true;
    }
}

void KnockDown::AimFall() {
    const auto* body = GetObject().GetComponent<eng::RigidBody>();
    if (!body) return;
    eng::Vec3 v = body->Velocity();
    v.y = 0.0f;
    const float speed = glm::length(v);
    if (speed > 1.0f) direction_ = v / speed;
}

void KnockDown::Slide() {
    auto* body = GetObject().GetComponent<eng::RigidBody>();
    const float dt = eng::Time::deltaTime;
    if (!body || body->isKinematic || slideDrag <= 0.0f || dt <= 0.0f) return;
    eng::Vec3 v = body->Velocity();
    const float ground = std::sqrt(v.x * v.x + v.z * v.z);
    const bool rising = v.y > maxRise;
    if (ground < 0.05f && !rising) return;  // at rest: leave him to sleep
    // A body on the tarmac scrapes to a stop within metres, not like a puck on ice.
    const float keep = ground < 0.3f ? 0.0f : 1.0f / (1.0f + slideDrag * dt);
    v.x *= keep;
    v.z *= keep;
    if (rising) v.y = maxRise;
    body->SetVelocity(v);
}

void KnockDown::Pose() {
    eng::Object* m = model.Get();
    if (!m) return;
    // The tip turns the model's up axis towards the fall direction, in its parent's frame.
    const eng::Quat parentRot = m->Parent() ? m->Parent()->Rotation() : eng::Quat(1, 0, 0, 0);
    const eng::Vec3 dir = glm::inverse(parentRot) * direction_;
    eng::Vec3 axis = glm::cross(eng::Vec3(0, 1, 0), dir);
    if (glm::length(axis) < 1e-4f) axis = eng::Vec3(1, 0, 0);
    axis = glm::normalize(axis);
    // Eases in like a body giving way: slow start, fast finish.
    const float eased = weight_ * weight_;
    m->local.rotation = glm::angleAxis(glm::radians(88.0f) * eased, axis) * rest_.rotation;
    m->local.position = rest_.position + eng::Vec3(0, kLift * eased, 0);
}

void KnockDown::Describe(eng::FieldTable<KnockDown>& t) {
    t.Field("model", &KnockDown::model);
    t.Field("parameter", &KnockDown::parameter);
    t.Field("fallClip", &KnockDown::fallClip);
    t.Field("fallSeconds", &KnockDown::fallSeconds);
    t.Field("slideDrag", &KnockDown::slideDrag);
    t.Field("maxRise", &KnockDown::maxRise);
    t.Property(
        "down", [](KnockDown& k) { return k.Down(); }, [](KnockDown&, bool) {});
    t.Property(
        "fallen", [](KnockDown& k) { return k.Fallen(); }, [](KnockDown&, float) {});
}
