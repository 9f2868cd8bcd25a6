#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btPersistentManifold;

namespace eng {

class Collider;
class Component;
class Object;
class PhysicsStepListener;
class RigidBody;
class StepRayCaster;

// The Bullet world of the running scene. Steps at the World's fixed 60 Hz steps, keeps bodies and
// their objects in sync, and delivers trigger and collision events after each step. One at a time.
//  - Before a step: new and changed bodies and colliders are built; kinematic bodies and statics
//    take their objects' poses; a dynamic body whose object was moved by a script jumps there
//    (keeping its velocity); drag is applied as v *= 1 / (1 + drag * dt).
//  - After a step: dynamic bodies write their poses to their objects; touching pairs are compared
//    with the last step's and the events go out: trigger exits, trigger enters, collision enters.
//    Each goes to the components of both colliders' objects, and of the body's object too when a
//    collider sits below it. A collider that is disabled, deactivated or destroyed leaves its pairs
//    without an exit; enabled again inside, it gets a fresh enter.
//  - Triggers report dynamic and kinematic bodies and other body-carried triggers; static
//    triggers do not report statics, and body-carried triggers do not report static scenery.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    // The live physics world, or nullptr.
    static PhysicsWorld* Instance();

    void FixedStep(float dt) override;
    void OnSceneUnload() override;

    // The nearest collider along a ray from `from` in direction `dir` within `maxDistance`.
    // `ignore` leaves out one body (the caster's own).
    bool Raycast(const Vec3& from, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers = true,
                 const RigidBody* ignore = nullptr);

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    // Fixed steps taken so far.
    int64_t StepCount() const { return steps_; }
    // Bodies and colliders in the world (tests, benchmarks).
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const { return static_cast<int>(colliders_.size()); }
    // The Bullet world (vehicles, raycasters).
    btDiscreteDynamicsWorld* Native() const;
    // Short rays (the wheels', Raycast's): the answers of Bullet's own ray test, found through a grid.
    StepRayCaster& StepRays() const;
    // Applies pending additions and removals now (done at each step and raycast anyway).
    void Sync();

    // Vehicles and other per-step actors.
    void AddStepListener(PhysicsStepListener* l);
    void RemoveStepListener(PhysicsStepListener* l);

    // Internal: component registration, called by the components' OnEnable/OnDisable.
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void MarkColliderDirty(Collider* c);
    // Internal: the proxy of a Bullet collision object, nullptr for foreign ones.
    static bool IsTriggerObject(const btCollisionObject* o);
    static const RigidBody* OwnerBody(const btCollisionObject* o);

private:
    struct Impl;
    struct Event {
        enum Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter } kind;
        uint32_t a, b;       // collider ids
        int collisionIndex;  // into collisions_ (A's view; B's is flipped), -1 for triggers
    };

    void ScanAll(Object* o);
    void ResolveCollider(Collider* c);
    void DetachCollider(Collider* c);
    void BuildBody(RigidBody* b);
    void ApplyBodyParams(RigidBody* b);
    void AddNativeBody(RigidBody* b);
    void PreStep(float dt);
    void PostStep();
    void CollectContacts();
    void DispatchEvents();
    void DropPairsOf(uint32_t colliderId);
    void CheckColliderChanges();
    void SyncStatics();
    RigidBody* FindOwner(Collider* c) const;
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    void Deliver(Event::Kind kind, Collider& self, Collider& other, const Collision* collision);
    void DeliverTo(Object& o, Event::Kind kind, Collider& other, const Collision* collision);

    std::unique_ptr<Impl> impl_;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<RigidBody*> dirtyBodies_;
    std::vector<Collider*> staticObjects_;  // colliders with their own Bullet object and no owner
    std::vector<PhysicsStepListener*> listeners_;
    // Touching pairs of this step and the last, as sorted keys (lower proxy id << 32 | higher).
    std::vector<uint64_t> triggerPairs_, lastTriggerPairs_;
    std::vector<uint64_t> contactPairs_, lastContactPairs_;
    std::vector<Event> events_;
    std::vector<Collision> collisions_;
    std::vector<Collider*> colliderById_;  // registered colliders by id (pair keys back to colliders)
    uint32_t nextBodyId_ = 1;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    int64_t steps_ = 0;
    bool structureDirty_ = false;
    bool dispatching_ = false;
};

}  // namespace eng
