/*
 * Keeps a character's hit points and carries it through death and revival. Damage passes through
 * TakeDamage; when health reaches zero, Die runs the hook, switches the control components off and
 * starts FallOver as a sequence spread over frames. FallOver stores the standing pose that Revive
 * later puts back. The shared live list, which melee strikes search for targets, is kept up by
 * OnEnable and OnDisable.
 */
#include "engine/kit/character/Health.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/MeleeAttack.h"

namespace eng {

void Health::Awake() {
    // Written as a negated comparison so that NaN is replaced too, not just zero and negative
    // values.
    if (!(maxHealth > 0.0f)) {
        LogWarning("Health on '" + GetObject().name + "': maxHealth must be above 0, using 100");
        maxHealth = 100.0f;
    }
    if (!(currentHealth > 0.0f)) {
        LogWarning("Health on '" + GetObject().name + "': currentHealth must be above 0, starting at maxHealth");
        currentHealth = maxHealth;
    }
    currentHealth = std::min(currentHealth, maxHealth);
}

// dead_ without lying_ means Die ran while this component was inactive and started no fall; lying_
// is set as FallOver begins, so a fall already begun is not started twice.
void Health::OnEnable() {
    live_.push_back(this);
    // Killed while hidden: it falls once it shows again.
    if (dead_ && !lying_) fall_ = StartSequence(FallOver());
}

void Health::OnDisable() { live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end()); }

void Health::TakeDamage(float amount) {
    // NaN would pass through std::clamp unchanged and leave a health that never compares as 0 or
    // less.
    if (dead_ || std::isnan(amount)) return;
    // With 30 left, a blow of 50 gives -20, clamped to 0; healing by 20 at 90 of 100 stops at 100.
    currentHealth = std::clamp(currentHealth - amount, 0.0f, maxHealth);
    if (amount > 0.0f) CharacterAnimation::PlayReaction(GetObject(), "hit");
    if (currentHealth <= 0.0f) Die();
}

void Health::Kill() { TakeDamage(maxHealth + currentHealth + 1.0f); }

void Health::Die() {
    // Set before the hook runs, so damage dealt from inside the hook returns early instead of
    // entering Die again.
    dead_ = true;
    // The hook may do anything the game likes, including scene changes; our own handling
    // goes on afterwards on whatever is still there.
    if (deathHook) deathHook();
    if (GetObject().IsDestroyed()) return;
    EnableControl(false);
    if (IsActiveAndEnabled()) fall_ = StartSequence(FallOver());
}

void Health::Revive() {
    // The fall must stop first, or it would go on tilting the revived character.
    StopSequence(fall_);
    if (lying_) {
        GetObject().SetRotation(standingRotation_);
        Vec3 p = GetObject().Position();
        GetObject().SetPosition(Vec3(p.x, standingPosition_.y, p.z));
        lying_ = false;
    }
    dead_ = false;
    currentHealth = maxHealth;
    EnableControl(true);
}

void Health::EnableControl(bool on) {
    Object& o = GetObject();
    Component* parts[3] = {o.GetComponent<CharacterController>(), o.GetComponent<MeleeAttack>(), o.GetComponent<EnemyAI>()};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i]) continue;
        // Bits are 1 for the controller, 2 for the attack and 4 for the AI. If the attack was
        // already off at death the mask is 5, and reviving leaves the attack off.
        const unsigned bit = 1u << i;
        if (!on) {
            // Remember what was on, so reviving does not wake parts the game had switched off.
            if (parts[i]->Enabled()) disabledByDeath_ |= bit;
            parts[i]->SetEnabled(false);
        } else if (disabledByDeath_ & bit) {
            parts[i]->SetEnabled(true);
        }
    }
    if (on) disabledByDeath_ = 0;
}

Sequence Health::FallOver() {
    Object& o = GetObject();
    standingRotation_ = o.Rotation();
    standingPosition_ = o.Position();
    lying_ = true;
    // A character stands on its feet (the object's origin); lying, its body rests one radius up.
    float lift = 0.0f;
    if (auto* c = o.GetComponent<CharacterController>()) lift = c->radius;
    // Multiplying on the right tilts about the character's own X axis, turning its +Z side up,
    // whatever its heading.
    const Quat lying = standingRotation_ * glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));
    const float duration = std::max(fallDuration, 0.0f);
    float t = 0.0f;
    while (t < duration) {
        co_await NextFrame();
        t += Time::deltaTime;
        float k = std::min(t / duration, 1.0f);
        k = k * k;  // gathers speed as it falls
        o.SetRotation(portable::Slerp(standingRotation_, lying, k));
        Vec3 p = o.Position();
        o.SetPosition(Vec3(p.x, standingPosition_.y + lift * k, p.z));
    }
    // With a fallDuration of 0 the loop is skipped, and these lines alone lay the character down.
    o.SetRotation(lying);
    Vec3 p = o.Position();
    o.SetPosition(Vec3(p.x, standingPosition_.y + lift, p.z));
}

void Health::Describe(FieldTable<Health>& t) {
    t.Field("maxHealth", &Health::maxHealth);
    t.Field("currentHealth", &Health::currentHealth);
    t.Field("fallDuration", &Health::fallDuration);
    // Writing false to a living character does nothing, so it cannot be used to refill health.
    t.Property("isDead", [](Health& h) { return h.IsDead(); }, [](Health& h, bool dead) {
        if (dead) h.Kill();
        else if (h.IsDead()) h.Revive();
    });
    t.Method("TakeDamage", &Health::TakeDamage);
    t.Method("Kill", &Health::Kill);
    t.Method("Revive", &Health::Revive);
}

}  // namespace eng
