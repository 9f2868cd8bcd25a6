#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletPtr.h"
#include "engine/physics/PhysicsProxy.h"

class btDiscreteDynamicsWorld;

namespace eng {

template <class T>
class FieldTable;
class Collider;
class PhysicsWorld;

// A body moved by physics (or, kinematic, by its object). Its colliders are those on its object
// and on descendants without a body of their own. Fields may be changed at any time: the next
// fixed step picks them up. Writing the object's position or rotation teleports a dynamic body.
class RigidBody : public Component {
public:
    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // each step: velocity *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool isKinematic = false;   // moved by its object only; pushes dynamic bodies
    bool useGravity = true;
    Vec3 centerOfMass{0.0f};       // in the object's local space
    bool freezeRotationX = false;  // world axes about which physics does not turn the body
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    // Linear velocity in m/s (world).
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    // Angular velocity in rad/s (world).
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Adds an impulse (kg·m/s) through the centre of mass.
    void AddForce(const Vec3& impulse);
    // Adds an impulse at a world point (pushes and turns).
    void AddForceAtPosition(const Vec3& impulse, const Vec3& worldPoint);
    // Adds an angular impulse (kg·m²/s, world axes).
    void AddTorque(const Vec3& angularImpulse);
    // All three rotation freezes at once.
    bool FreezeRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }
    void SetFreezeRotation(bool on) { freezeRotationX = freezeRotationY = freezeRotationZ = on; }
    // World position of the centre of mass.
    Vec3 WorldCenterOfMass() const;
    // True while Bullet has put the body to sleep.
    bool IsSleeping() const;
    // Wakes the body up.
    void WakeUp();
    // The Bullet body while it is in the physics world (vehicles build on it), else nullptr.
    btRigidBody* Native() const { return body_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(FieldTable<RigidBody>& t);

private:
    friend class PhysicsWorld;
    // Takes the Bullet body out of `world` and deletes it with its compound.
    void DropBody(btDiscreteDynamicsWorld& world);

    PhysicsWorld* physics_ = nullptr;
    BulletPtr<btCompoundShape> compound_;  // when the body has more than one shape or an offset one
    BulletPtr<btRigidBody> body_;          // uses compound_ or its one collider's shape
    PhysicsProxy proxy_;
    std::vector<Collider*> solids_;    // colliders in the body's shape
    std::vector<Collider*> triggers_;  // trigger colliders moving with the body
    bool shapeDirty_ = true;
    bool listed_ = false;
    // Values applied to Bullet, compared each step with the fields.
    float appliedMass_ = -1.0f;
    bool appliedKinematic_ = false, appliedGravity_ = true;
    bool appliedFreeze_[3] = {false, false, false};
    Vec3 appliedCom_{0.0f};
    Vec3 comScaled_{0.0f};  // centre of mass offset in world units (object's scale applied)
    bool inWorld_ = false;
    // Object pose written after the last step (a different one means a script moved it).
    Vec3 lastPos_{0.0f};
    Quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 preStepVelocity_{0.0f};
    // Set before the body exists.
    Vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f}, pendingImpulse_{0.0f}, pendingTorque_{0.0f};
};

}  // namespace eng
