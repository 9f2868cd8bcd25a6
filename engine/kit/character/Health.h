#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;

// Hit points of a character. Damage is clamped to 0..maxHealth; the first time health reaches 0
// the character dies: the death hook runs, then the character falls over and its controller,
// attack and AI are switched off. Damage to the dead changes nothing. Each blow plays the "hit" clip
// of the character's animator when it has one.
class Health : public Component {
public:
    // Called each time a health component passes into the dead state, before its own death
    // handling. The game installs it; empty by default.
    static inline std::function<void()> deathHook;

    float maxHealth = 100.0f;
    float currentHealth = 100.0f;
    // Seconds the fall to the ground takes.
    float fallDuration = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Removes `amount` hit points (a negative amount heals); clamped to 0..maxHealth.
    void TakeDamage(float amount);
    // Damage that kills at once.
    void Kill();
    // Back to full health and standing, with controller, attack and AI on again.
    void Revive();
    // True once health has reached 0, until Revive.
    bool IsDead() const { return dead_; }
    // Health as a fraction of the maximum (0..1).
    float Fraction() const { return maxHealth > 0.0f ? currentHealth / maxHealth : 0.0f; }

    // Every enabled health component on an active object (melee attacks look for targets here).
    static const std::vector<Health*>& Live() { return live_; }

    static void Describe(FieldTable<Health>& t);

private:
    void Die();
    void EnableControl(bool on);
    Sequence FallOver();

    bool dead_ = false;
    bool lying_ = false;
    unsigned disabledByDeath_ = 0;  // parts switched off by the death, one bit each
    Quat standingRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 standingPosition_{0.0f};
    SequenceHandle fall_{};
    static inline std::vector<Health*> live_;
};

}  // namespace eng
