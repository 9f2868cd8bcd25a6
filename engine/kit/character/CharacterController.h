#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class RigidBody;
class CapsuleCollider;

// Walks, runs, turns and jumps a character: a capsule standing on its feet (the object's origin)
// on a rigid body whose rotation physics leaves alone. The player's character reads the
// MoveForward/Back/Left/Right, Run and Jump actions and the MoveX/MoveY axes, relative to the
// heading of `cameraObject`; other characters are steered through Move(). Walls stop it and it
// slides along them; its capsule enters trigger volumes like any other collider.
class CharacterController : public Component {
public:
    float walkSpeed = 2.5f;     // metres per second
    float runSpeed = 6.0f;      // metres per second while Run is held
    float acceleration = 25.0f; // how quickly it reaches the speed asked for, m/s²
    float airControl = 0.3f;    // share of `acceleration` while in the air
    float turnSpeed = 720.0f;   // degrees per second towards the walking direction
    float jumpSpeed = 5.0f;     // upward speed at take-off
    float height = 1.8f;        // capsule, feet to head
    float radius = 0.35f;       // capsule radius
    float mass = 70.0f;         // kilograms, for the body it makes when the scene gives none
    bool playerControlled = true;  // false: steered by Move()/Jump() (enemies, pedestrians)
    Ref<Object> cameraObject;   // movement is relative to its heading; world axes when empty

    // Finds or makes the capsule and the body, and freezes the body's rotation.
    void Awake() override;
    void OnEnable() override;
    // Reads the input and sets the body's velocity and the heading.
    void Update() override;
    // Stops walking (its body stays in the world).
    void OnDisable() override;

    // Non-player steering: walk (or run) along a world direction; zero stands still.
    void Move(const Vec3& worldDirection, bool run);
    // Non-player steering: jump at the next chance.
    void Jump() { jumpRequested_ = true; }
    // Turns towards a world direction at `turnSpeed` this frame.
    void FaceTowards(const Vec3& worldDirection);

    // Standing on something (checked each frame with a short ray below the feet).
    bool IsGrounded() const { return grounded_; }
    // Current speed over the ground, m/s.
    float GroundSpeed() const;
    // The body it walks with.
    RigidBody* Body() const;

    static void Describe(FieldTable<CharacterController>& t);

private:
    Vec3 WantedDirection(bool& run) const;
    bool ProbeGround() const;
    Vec3 LowerSphere(float& radius) const;
    float LandingSpeed(float vy, float dt) const;
    void TurnTowards(const Vec3& direction, float dt);

    Ref<RigidBody> body_;
    Ref<CapsuleCollider> capsule_;
    Vec3 aiDirection_{0.0f};
    bool aiRun_ = false;
    bool jumpRequested_ = false;
    bool grounded_ = false;
    float jumpLock_ = 0.0f;  // seconds after a jump during which the ground check is ignored
};

}  // namespace eng
