/*
 * Enters the rigid body and the colliders in the engine's Registry under their string names. The
 * four concrete colliders give "Collider" as their second argument, and that entry is registered
 * before them.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

void RegisterPhysicsTypes() {
    Registry::Register<RigidBody>("RigidBody");
    Registry::Register<Collider>("Collider", nullptr, false);
    Registry::Register<BoxCollider>("BoxCollider", "Collider");
    Registry::Register<SphereCollider>("SphereCollider", "Collider");
    Registry::Register<CapsuleCollider>("CapsuleCollider", "Collider");
    Registry::Register<MeshCollider>("MeshCollider", "Collider");
}

}  // namespace eng
