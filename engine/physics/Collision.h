#pragma once
#include <array>

#include "engine/core/Transform.h"

namespace eng {

class Collider;
class Object;
class RigidBody;

// One point where two colliders touch.
struct ContactPoint {
    Vec3 point{0.0f};         // world position on the surface between the two
    Vec3 normal{0.0f};        // world direction pointing from the other collider towards the receiver
    float separation = 0.0f;  // negative while they interpenetrate
};

// What OnCollisionEnter receives: the collider that was hit and where.
struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;    // the other collider
    Object* object = nullptr;        // the other collider's object
    RigidBody* rigidbody = nullptr;  // the other collider's body, or nullptr for a static collider
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;
    Vec3 relativeVelocity{0.0f};  // receiver's velocity minus the other's, just before they met
};

}  // namespace eng
