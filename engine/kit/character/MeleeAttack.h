#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class Health;

// A punch: damages every living Health within `range` metres and half of `angle` degrees of the
// object's forward direction, at most once per `cooldown` seconds. The player's attack follows
// the Attack action; enemies call Strike() themselves. `arm`, if set, swings as the blow lands, and
// the character's animator plays its "punch" clip when it has one.
class MeleeAttack : public Component {
public:
    float damage = 10.0f;      // hit points taken from each target
    float range = 1.6f;        // metres, on the ground plane
    float angle = 90.0f;       // full width of the cone, degrees
    float cooldown = 0.8f;     // seconds between blows
    bool useInput = false;     // true: the Attack action triggers it
    Ref<Object> arm;           // swung forward and back on each blow
    float swingDuration = 0.3f;  // seconds for the arm to swing out and back

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Strikes now if the cooldown allows; returns how many targets were hit, or -1 when still
    // cooling down. A disabled attack hits nothing. With `only` set, the blow can land on that character alone (an enemy's blow
    // does not hurt the other enemies crowding round the same target).
    int Strike(const Health* only = nullptr);
    // Handler form of Strike.
    void Attack() { Strike(); }
    // True when a blow may be struck now.
    bool Ready() const;
    // True when `target` stands in the cone in front.
    bool InReach(const Health& target) const;
    // Number of blows struck so far.
    int Blows() const { return blows_; }

    static void Describe(FieldTable<MeleeAttack>& t);

private:
    void AdvanceSwing(float dt);

    double lastBlow_ = -1e9;
    int blows_ = 0;
    Quat armRest_{1.0f, 0.0f, 0.0f, 0.0f};
    float swingTime_ = -1.0f;  // seconds into the arm swing, -1 at rest
};

}  // namespace eng
