/*
 * Connects a collider's lifetime to the physics world: enabling registers it, disabling removes
 * it, and a refresh only marks it dirty. Without a world, these calls do nothing.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Collider::OnEnable() {
    if (auto* pw = PhysicsWorld::Instance()) pw->AddCollider(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(this);
}

void Collider::DropObject(btCollisionWorld& world) {
    if (!object_) return;
    // The world refers to the object by raw pointer, so it must be removed before it is deleted.
    world.removeCollisionObject(object_.get());
    object_.reset();
}

void Collider::Refresh() {
    if (physics_) physics_->MarkColliderDirty(this);
}

void Collider::Describe(FieldTable<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
    t.Method("Refresh", &Collider::Refresh);
}

}  // namespace eng
