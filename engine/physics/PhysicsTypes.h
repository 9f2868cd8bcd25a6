#pragma once

namespace eng {

// Registers RigidBody and the colliders with their scene fields.
void RegisterPhysicsTypes();

}  // namespace eng
