#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class CharacterController;
class MeleeAttack;
class Health;

// A hostile character: idles until its target comes within `detectRadius`, then walks up to it
// and strikes with its MeleeAttack once within `attackRange`. It gives up when the target gets
// beyond `loseRadius`, and stops for good when it or its target dies. Blocked by a wall while
// chasing, it steps to one side for a moment and tries again.
class EnemyAI : public Component {
public:
    // What the enemy is doing this frame.
    enum class State { Idle, Chase, Attack, Dead };

    Ref<Object> target;         // whom to go for; found by `targetTag` when empty
    std::string targetTag;      // tag of the target to look up when `target` is empty
    float detectRadius = 12.0f;  // notices the target within this many metres
    float loseRadius = 18.0f;    // gives up the chase beyond this many metres
    float attackRange = 1.3f;   // metres between the two, on the ground plane
    float moveSpeed = 2.5f;     // without a CharacterController the object is moved directly
    float turnSpeed = 540.0f;   // degrees per second
    bool runWhenChasing = false; // chases at the controller's run speed

    void Awake() override;
    // Picks up its controller, attack and health on the same object.
    void Start() override;
    // One step of the state machine.
    void Update() override;
    void OnDisable() override;

    State CurrentState() const { return state_; }
    // "Idle", "Chase", "Attack", "Dead" (the scenario property `state`).
    static const char* StateName(State s);

    static void Describe(FieldTable<EnemyAI>& t);

private:
    Object* FindTarget();
    void Halt();
    void Face(const Vec3& direction);

    State state_ = State::Idle;
    float searchTimer_ = 0.0f;
    float stuckTime_ = 0.0f;   // seconds spent chasing without getting anywhere
    float detourTime_ = 0.0f;  // seconds left walking round an obstacle
    float detourSide_ = 1.0f;
    Vec3 lastPosition_{0.0f};  // where it stood last frame while chasing
    Ref<CharacterController> mover_;
    Ref<MeleeAttack> melee_;
    Ref<Health> health_;
};

}  // namespace eng
