#pragma once
#include "engine/core/Transform.h"

namespace eng {

class Collider;
class Object;
class RigidBody;

// The nearest thing a ray met.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // nullptr for a static collider
    Object* object = nullptr;        // the collider's object
};

}  // namespace eng
