/*
 * Writes straight to the fields of the object's rigid body, looked up on each call, so no body
 * reference is kept between calls.
 */
#include "game/platform/Bodies.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"

void Bodies::SetDrag(eng::Object& o, float drag) {
    o.Require<eng::RigidBody>().drag = drag;
}

void Bodies::SetMass(eng::Object& o, float mass) {
    o.Require<eng::RigidBody>().mass = mass;
}

void Bodies::SetKinematic(eng::Object& o, bool kinematic) {
    o.Require<eng::RigidBody>().isKinematic = kinematic;
}
