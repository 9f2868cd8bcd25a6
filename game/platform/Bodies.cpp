#include "game/platform/Bodies.h"

#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"

namespace {
eng::RigidBody& BodyOf(eng::Object& o) {
    auto* body = o.GetComponent<eng::RigidBody>();
    if (!body) throw eng::MissingReference(o.name + "#RigidBody");
    return *body;
}
}  // namespace

void Bodies::SetDrag(eng::Object& o, float drag) { BodyOf(o).drag = drag; }

void Bodies::SetMass(eng::Object& o, float mass) { BodyOf(o).mass = mass; }

void Bodies::SetKinematic(eng::Object& o, bool kinematic) { BodyOf(o).isKinematic = kinematic; }
