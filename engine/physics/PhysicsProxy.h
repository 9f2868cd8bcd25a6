#pragma once
#include <cstdint>

namespace eng {

class Collider;
class RigidBody;

// What a Bullet collision object stands for (its user pointer): a body with its compound of
// colliders, or one collider with an object of its own (statics and triggers).
struct PhysicsProxy {
    RigidBody* body = nullptr;     // owning body; nullptr for a static collider
    Collider* collider = nullptr;  // the collider of a collider's own object; nullptr for a body
    uint32_t id = 0;               // stable order key (creation order)
    bool trigger = false;
};

}  // namespace eng

namespace eng {

// Broadphase groups of the engine's collision objects. Statics meet only dynamic bodies;
// kinematics do not meet statics or each other; triggers meet only moving things (a trigger
// carried by a body does not report the static scenery it sweeps through: that would cost a
// mesh test per vehicle and step for events nothing listens to).
namespace PhysicsGroups {
constexpr int Static = 1 << 6;
constexpr int Dynamic = 1 << 7;
constexpr int Kinematic = 1 << 8;
constexpr int StaticTrigger = 1 << 9;
constexpr int BodyTrigger = 1 << 10;
constexpr int Query = 1 << 11;  // rays and sweeps
constexpr int Solids = Static | Dynamic | Kinematic;
constexpr int Triggers = StaticTrigger | BodyTrigger;
constexpr int StaticMask = Dynamic | Query;
constexpr int DynamicMask = Solids | Triggers | Query;
constexpr int KinematicMask = Dynamic | Triggers | Query;
constexpr int StaticTriggerMask = Dynamic | Kinematic | BodyTrigger | Query;
constexpr int BodyTriggerMask = Dynamic | Kinematic | Triggers | Query;
}  // namespace PhysicsGroups

}  // namespace eng
