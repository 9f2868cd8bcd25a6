/*
 * Lands blows on the Health components in front of a character and swings its arm as it does so.
 * Strike is the one entry point, reached from input in Update, from the Attack handler or from
 * other components; it checks the cooldown, gathers targets through InReach and then damages them.
 * The arm swing is only visual: Strike starts its timer and Update advances it, while the damage
 * falls at once.
 */
#include "engine/kit/character/MeleeAttack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/character/Health.h"

namespace eng {

void MeleeAttack::Awake() { arm.Named("arm"); }

void MeleeAttack::Update() {
    if (useInput && Input::Pressed(Action::Attack)) Strike();
    if (swingTime_ >= 0.0f) AdvanceSwing(Time::deltaTime);
}

void MeleeAttack::OnDisable() {
    if (swingTime_ >= 0.0f) AdvanceSwing(1e9f);  // back to rest at once
}

void MeleeAttack::AdvanceSwing(float dt) {
    // Forward for the first half, back for the second; no allocation, so blows cost nothing.
    swingTime_ += dt;
    Object* a = arm.Get();
    // The floor keeps the divisions below valid for a zero duration. With 0.3 s, half is 0.15: k
    // is 0.5 at 0.075 s going out and 0.5 again at 0.225 s coming back.
    const float half = std::max(swingDuration * 0.5f, 1e-3f);
    if (swingTime_ >= 2.0f * half) {
        if (a) a->local.rotation = armRest_;
        swingTime_ = -1.0f;
        return;
    }
    if (!a) return;
    const float k = swingTime_ < half ? swingTime_ / half : 2.0f - swingTime_ / half;
    const Quat forward = armRest_ * glm::angleAxis(glm::radians(-100.0f), Vec3(1, 0, 0));
    a->local.rotation = portable::Slerp(armRest_, forward, k);
}

bool MeleeAttack::Ready() const { return Time::time - lastBlow_ >= cooldown; }

bool MeleeAttack::InReach(const Health& target) const {
    const Object& self = GetObject();
    const Object& other = target.GetObject();
    if (&other == &self) return false;
    Vec3 d = other.Position() - self.Position();
    d.y = 0.0f;
    const float dist = glm::length(d);
    if (dist > range) return false;
    if (dist < 1e-4f) return true;  // standing inside each other
    Vec3 f = self.Forward();
    f.y = 0.0f;
    // Facing straight up or down leaves no heading on the ground, so nothing is in the cone.
    if (glm::length(f) < 1e-4f) return false;
    // An angle of 90 gives cos 45, about 0.707; 360 gives -1, which accepts every direction. The
    // small tolerance keeps targets exactly on the edge.
    const float cosHalf = std::cos(glm::radians(std::clamp(angle, 0.0f, 360.0f) * 0.5f));
    return glm::dot(glm::normalize(f), d / dist) >= cosHalf - 1e-5f;
}

int MeleeAttack::Strike(const Health* only) {
    if (!IsActiveAndEnabled()) return 0;  // switched off (its owner died, or is driving)
    if (!Ready()) return -1;
    // The cooldown starts even when the blow hits nobody.
    lastBlow_ = Time::time;
    ++blows_;
    CharacterAnimation::PlayReaction(GetObject(), "punch");
    if (Object* a = arm.Get(); a && IsActiveAndEnabled()) {
        // Taken only from a resting arm; a blow struck in mid-swing would otherwise store a tilted
        // pose as the rest pose.
        if (swingTime_ < 0.0f) armRest_ = a->local.rotation;
        swingTime_ = 0.0f;
    }
    // Collect first: a death hook may enable or disable other health components.
    Health* hits[16];
    int n = 0;
    for (Health* h : Health::Live())
        if (n < 16 && (!only || h == only) && !h->IsDead() && InReach(*h)) hits[n++] = h;
    // Damage to one target may destroy another through the death hook, so each is looked up again
    // by handle just before its turn. The returned count is of targets gathered.
    Handle handles[16];
    for (int i = 0; i < n; ++i) handles[i] = hits[i]->GetHandle();
    for (int i = 0; i < n; ++i)
        if (auto* h = static_cast<Health*>(HandleTable::Lookup(handles[i]))) h->TakeDamage(damage);
    return n;
}

void MeleeAttack::Describe(FieldTable<MeleeAttack>& t) {
    t.Field("damage", &MeleeAttack::damage);
    t.Field("range", &MeleeAttack::range);
    t.Field("angle", &MeleeAttack::angle);
    t.Field("cooldown", &MeleeAttack::cooldown);
    t.Field("useInput", &MeleeAttack::useInput);
    t.Field("arm", &MeleeAttack::arm);
    t.Field("swingDuration", &MeleeAttack::swingDuration);
    t.Method("Attack", &MeleeAttack::Attack);
}

}  // namespace eng
