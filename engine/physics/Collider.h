#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsProxy.h"

class btCollisionWorld;

namespace eng {

template <class T>
class FieldTable;
class PhysicsWorld;
class RigidBody;

// Base of every collider. A collider on an object with a RigidBody (or below one, on children
// without a body of their own) is part of that body's shape; one without any body is static.
// A trigger collider does not collide: it reports OnTriggerEnter/OnTriggerExit instead.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};      // shape centre in the object's local space
    float friction = 0.5f;  // the body takes its first solid collider's friction and bounciness
    float bounciness = 0.0f;

    // The body this collider moves with, or nullptr for a static collider.
    RigidBody* AttachedRigidbody() const { return owner_; }
    // Rebuilds the collider's shape after its object's scale changed (field changes are seen by themselves).
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(FieldTable<Collider>& t);

    // Internal: makes the Bullet shape for the given world scale (empty when there is nothing to collide with).
    virtual ColliderShape CreateShape(const Vec3& scale) const = 0;
    // Internal: the shape parameters, compared every step to catch field changes.
    virtual void ShapeKey(float out[4]) const = 0;
    // Internal: true for shapes a moving body cannot carry (triangle meshes).
    virtual bool StaticOnly() const { return false; }

private:
    friend class PhysicsWorld;
    // Takes the own collision object out of `world` and deletes it.
    void DropObject(btCollisionWorld& world);

    PhysicsWorld* physics_ = nullptr;
    RigidBody* owner_ = nullptr;
    ColliderShape shape_;                  // owned; a body's compound refers to it
    BulletPtr<btCollisionObject> object_;  // own object (statics and triggers), uses shape_
    PhysicsProxy proxy_;
    uint32_t id_ = 0;  // stable id while registered (pair keys)
    float builtKey_[4] = {};
    bool builtTrigger_ = false;
    Vec3 builtCenter_{0.0f};
    bool dirty_ = false;
    int childIndex_ = -1;  // index in the owner's compound
    Vec3 localPos_{0.0f};  // pose relative to the owner's body frame
    Quat localRot_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 lastPos_{0.0f};  // object's world pose when last synced (statics)
    Quat lastRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng
