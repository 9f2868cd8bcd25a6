/*
 * Gives game code one interface to a body whether or not its Bullet counterpart exists yet. While
 * body_ is null, velocities and impulses go into the pending fields, and the velocity getters read
 * back from there. Once it exists, calls go straight to Bullet. PhysicsWorld is a friend and
 * shares these fields; enabling and disabling only register the component with it.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void RigidBody::OnEnable() {
    if (auto* pw = PhysicsWorld::Instance()) pw->AddBody(this);
}

void RigidBody::OnDisable() {
    if (physics_) physics_->RemoveBody(this);
}

// Bullet's world holds a raw pointer, so the body leaves the world before it is deleted. The
// compound goes last because the body may still point at it.
void RigidBody::DropBody(btDiscreteDynamicsWorld& world) {
    if (body_ && inWorld_) world.removeRigidBody(body_.get());
    inWorld_ = false;
    body_.reset();
    compound_.reset();
}

Vec3 RigidBody::Velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (!body_) {
        pendingVelocity_ = v;
        return;
    }
    body_->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body by itself. Zero is left out so that stopping
    // a sleeping body lets it sleep on.
    if (v != Vec3(0.0f)) body_->activate();
}

Vec3 RigidBody::AngularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngular_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (!body_) {
        pendingAngular_ = w;
        return;
    }
    body_->setAngularVelocity(ToBt(w));
    if (w != Vec3(0.0f)) body_->activate();
}

void RigidBody::AddForce(const Vec3& impulse) {
    // Tested before the pending branch, so impulses on a kinematic body are dropped, not stored.
    if (isKinematic) return;
    if (!body_) {
        pendingImpulse_ += impulse;
        return;
    }
    body_->activate();
    body_->applyCentralImpulse(ToBt(impulse));
}

void RigidBody::AddForceAtPosition(const Vec3& impulse, const Vec3& worldPoint) {
    if (isKinematic) return;
    if (!body_) {
        pendingImpulse_ += impulse;
        return;
    }
    body_->activate();
    // Bullet wants the offset from the centre of mass: point (2,0,0) with centre (1.5,0,0) gives a
    // lever of (0.5,0,0).
    body_->applyImpulse(ToBt(impulse), ToBt(worldPoint) - body_->getCenterOfMassPosition());
}

void RigidBody::AddTorque(const Vec3& angularImpulse) {
    if (isKinematic) return;
    if (!body_) {
        pendingTorque_ += angularImpulse;
        return;
    }
    body_->activate();
    body_->applyTorqueImpulse(ToBt(angularImpulse));
}

Vec3 RigidBody::WorldCenterOfMass() const {
    if (body_) return FromBt(body_->getCenterOfMassPosition());
    // The w of 1 makes the matrix's translation count.
    return Vec3(GetObject().WorldMatrix() * Vec4(centerOfMass, 1.0f));
}

bool RigidBody::IsSleeping() const {
    // A body that does not exist counts as awake.
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    // True forces activation even for kinematic bodies, which a plain activate() skips.
    if (body_) body_->activate(true);
}

void RigidBody::Describe(FieldTable<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass);
    t.Field("drag", &RigidBody::drag);
    t.Field("angularDrag", &RigidBody::angularDrag);
    t.Field("isKinematic", &RigidBody::isKinematic);
    t.Field("useGravity", &RigidBody::useGravity);
    t.Field("centerOfMass", &RigidBody::centerOfMass);
    t.Field("freezeRotationX", &RigidBody::freezeRotationX);
    t.Field("freezeRotationY", &RigidBody::freezeRotationY);
    t.Field("freezeRotationZ", &RigidBody::freezeRotationZ);
    t.Property(
        "freezeRotation", [](RigidBody& r) { return r.FreezeRotation(); },
        [](RigidBody& r, bool on) { r.SetFreezeRotation(on); });
    t.Property(
        "velocity", [](RigidBody& r) { return r.Velocity(); }, [](RigidBody& r, const Vec3& v) { r.SetVelocity(v); });
    t.Property(
        "angularVelocity", [](RigidBody& r) { return r.AngularVelocity(); },
        [](RigidBody& r, const Vec3& w) { r.SetAngularVelocity(w); });
    t.Method("WakeUp", &RigidBody::WakeUp);
}

}  // namespace eng
