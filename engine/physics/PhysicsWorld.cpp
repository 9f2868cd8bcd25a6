/*
 * Runs a Bullet world for the engine's bodies and colliders and turns its contacts into component
 * events. Registering or changing a component just marks it dirty; Sync then resolves colliders
 * before it builds bodies, ahead of a step or a ray. FixedStep carries object poses into Bullet,
 * steps, writes the results back, and then collects and dispatches events. Sorted pair keys kept
 * from the previous step tell new contacts from old ones. Code that adds or removes Bullet
 * objects, or refreshes their boxes by hand, also invalidates the shared ray caster.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsStepListener.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/StepRayCaster.h"

namespace eng {
namespace {

// Not owning. It is set by the constructor and cleared as the destructor's last statement, so
// callbacks during teardown still find the world.
PhysicsWorld* instance = nullptr;

// Contacts closer than this count as touching for collision events (Bullet keeps points a little
// apart before they meet); triggers need a real overlap.
constexpr float kContactSlop = 0.01f;

// The smaller id goes into the high half, so the order of arguments does not matter: 7 and 3 give
// (3 << 32) | 7 either way. CollectContacts splits the key again for exits.
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// The cast is unchecked: the user pointer of an object in this world has to be a PhysicsProxy or
// null.
const PhysicsProxy* ProxyOf(const btCollisionObject* o) {
    return static_cast<const PhysicsProxy*>(o->getUserPointer());
}

// Null for statics as well as for objects without a proxy, so two null owners do not mean a common
// body.
const RigidBody* OwnerOf(const btCollisionObject* o) {
    const PhysicsProxy* p = ProxyOf(o);
    return p ? p->body : nullptr;
}

// Group and mask test, and never a body against its own triggers.
struct PairFilter : btOverlapFilterCallback {
    // Both sides have to accept each other. Static (64) is not in StaticMask (128 | 2048), so two
    // statics are dropped here; static and dynamic each list the other and pass.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const RigidBody* ra = OwnerOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const RigidBody* rb = OwnerOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        // The null check matters: without it two objects that have no body would count as parts of
        // the same one.
        return !(ra && ra == rb);
    }
};

// Closest hit, leaving out one body, remembering the compound child that was hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    const RigidBody* ignore = nullptr;
    int childIndex = -1;
    // Runs on the broadphase proxy, so an ignored body costs no shape test. Triggers carried by
    // that body have the same owner in their proxy and are left out with it.
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!ClosestRayResultCallback::needsCollision(p)) return false;
        return !(ignore && OwnerOf(static_cast<const btCollisionObject*>(p->m_clientObject)) == ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        // Each closer hit overwrites the index, so the last one stands. A hit without shape info
        // resets it to -1, or the index of a farther hit would survive.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};

// Keeps the order of the remaining elements and does nothing when the value is absent.
template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

template <class T>
void PushUnique(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

}  // namespace

// Member order matters: the world takes pointers to the four members above it, so they are
// constructed before it and destroyed after it.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    StepRayCaster stepRays{PhysicsGroups::Solids};
};

namespace {
// Each internal step moves the broadphase boxes before its actions cast their rays.
void BeforeInternalStep(btDynamicsWorld* world, btScalar) {
    // The user info is the pointer handed to setInternalTickCallback in the constructor; the cast
    // holds as long as both name the same type.
    static_cast<StepRayCaster*>(world->getWorldUserInfo())->Invalidate();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    assert(!instance && "one physics world at a time");
    instance = this;
    impl_->world.setGravity(ToBt(gravity_));
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    // The final true asks for the call before each internal step instead of after it.
    impl_->world.setInternalTickCallback(&BeforeInternalStep, &impl_->stepRays, true);
    // Statics move only when their objects do; those AABBs are updated by hand.
    impl_->world.setForceUpdateAllAabbs(false);
    bodies_.reserve(512);
    colliders_.reserve(4096);
    colliderById_.reserve(4096);
    // Slot 0 stays empty, so that id 0 can mean a collider has no id yet.
    colliderById_.push_back(nullptr);
    dirtyColliders_.reserve(1024);
    dirtyBodies_.reserve(256);
    staticObjects_.reserve(4096);
    triggerPairs_.reserve(1024);
    lastTriggerPairs_.reserve(1024);
    contactPairs_.reserve(2048);
    lastContactPairs_.reserve(2048);
    events_.reserve(512);
    collisions_.reserve(256);
    // Components made before the physics world existed.
    if (World* w = World::CurrentOrNull())
        for (auto& r : w->Roots()) ScanAll(r.get());
}

// Bodies go first, while listeners are still registered to hear of it. Removing a body marks its
// colliders dirty, and RemoveCollider then takes them off that list again. Each removal shortens
// its vector, which ends the loops.
PhysicsWorld::~PhysicsWorld() {
    while (!bodies_.empty()) RemoveBody(bodies_.back());
    while (!colliders_.empty()) RemoveCollider(colliders_.back());
    // Calls go through a copy, so a listener that unregisters itself in the callback does not
    // disturb the loop.
    auto listeners = listeners_;
    listeners_.clear();
    for (PhysicsStepListener* l : listeners) l->OnPhysicsWorldDestroyed();
    instance = nullptr;
}

PhysicsWorld* PhysicsWorld::Instance() {
    return instance;
}

btDiscreteDynamicsWorld* PhysicsWorld::Native() const {
    return &impl_->world;
}

StepRayCaster& PhysicsWorld::StepRays() const {
    return impl_->stepRays;
}

// Bullet passes a new world gravity just to bodies that are awake, so each built body that uses
// gravity is set and woken here. A body not built yet picks up gravity_ in ApplyBodyParams.
void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    for (RigidBody* b : bodies_)
        if (b->body_ && b->useGravity) {
            b->body_->setGravity(ToBt(g));
            b->body_->activate();
        }
}

bool PhysicsWorld::IsTriggerObject(const btCollisionObject* o) {
    const PhysicsProxy* p = ProxyOf(o);
    // An object without a proxy is judged by its Bullet flag.
    return p ? p->trigger : (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

const RigidBody* PhysicsWorld::OwnerBody(const btCollisionObject* o) {
    return OwnerOf(o);
}

// An inactive or destroyed object ends the descent, so its whole subtree is passed over.
// Components that already have a world are skipped. Nothing is built here; the components are just
// queued.
void PhysicsWorld::ScanAll(Object* o) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
    for (auto& c : o->Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && !b->physics_) AddBody(b);
        if (auto* k = dynamic_cast<Collider*>(c.get()); k && !k->physics_) AddCollider(k);
    }
    for (auto& ch : o->Children()) ScanAll(ch.get());
}

// ---- registration ----

void PhysicsWorld::AddStepListener(PhysicsStepListener* l) {
    // A listener added twice is still called once per step.
    PushUnique(listeners_, l);
}

void PhysicsWorld::RemoveStepListener(PhysicsStepListener* l) {
    EraseValue(listeners_, l);
}

// Queues the colliders a body at `o` could own. The walk stops at a lower object with an active
// body of its own, since FindOwner takes the nearest one; `top` exempts the starting object, which
// may carry the very body being added.
static void MarkSubtreeColliders(PhysicsWorld& pw, Object& o, bool top) {
    if (!top)
        if (auto* rb = o.GetComponent<RigidBody>(); rb && rb->IsActiveAndEnabled()) return;  // has its own body
    for (auto& c : o.Components())
        if (auto* k = dynamic_cast<Collider*>(c.get()); k && k->IsActiveAndEnabled()) pw.MarkColliderDirty(k);
    for (auto& ch : o.Children()) MarkSubtreeColliders(pw, *ch, false);
}

// Records the body without touching Bullet; BuildBody makes the native object in the next Sync.
// physics_ has to be set by then, because FindOwner accepts just the bodies registered here.
void PhysicsWorld::AddBody(RigidBody* b) {
    if (b->physics_) return;
    b->physics_ = this;
    b->proxy_ = PhysicsProxy{b, nullptr, nextBodyId_++, false};
    b->shapeDirty_ = true;
    bodies_.push_back(b);
    PushUnique(dirtyBodies_, b);
    structureDirty_ = true;
    // Colliders below it may have belonged to another body or stood static until now.
    MarkSubtreeColliders(*this, b->GetObject(), true);
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    if (b->physics_ != this) return;
    // Listeners hear of it first, while the Bullet body still exists, so they can take down what
    // they built on it.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnBodyRemoved(*b);
    // Solids lose their owner but stay registered. Marked dirty, they are resolved again in the
    // next Sync and join a body higher up or become static.
    for (Collider* c : b->solids_) {
        DropPairsOf(c->id_);
        c->owner_ = nullptr;
        c->childIndex_ = -1;
        if (c->physics_ == this) MarkColliderDirty(c);
    }
    // Unlike solids, these have Bullet objects of their own, which have to leave the world as
    // well.
    for (Collider* c : b->triggers_) {
        DropPairsOf(c->id_);
        c->DropObject(impl_->world);
        impl_->stepRays.Invalidate();
        c->owner_ = nullptr;
        if (c->physics_ == this) MarkColliderDirty(c);
    }
    // The colliders' owner_ is already null, so a later DetachCollider does not look for them in
    // these lists.
    b->solids_.clear();
    b->triggers_.clear();
    b->DropBody(impl_->world);
    impl_->stepRays.Invalidate();
    b->physics_ = nullptr;
    b->appliedMass_ = -1.0f;
    EraseValue(bodies_, b);
    EraseValue(dirtyBodies_, b);
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->physics_) return;
    c->physics_ = this;
    // A collider that comes back keeps its id if its slot is free or already its own. Otherwise it
    // takes the next index: with slot 0 reserved, the first collider gets 1.
    if (c->id_ == 0 || c->id_ >= colliderById_.size() || (colliderById_[c->id_] && colliderById_[c->id_] != c)) {
        c->id_ = static_cast<uint32_t>(colliderById_.size());
        colliderById_.push_back(c);
    } else {
        colliderById_[c->id_] = c;
    }
    colliders_.push_back(c);
    MarkColliderDirty(c);
}

// The dirty_ flag keeps a collider from being queued twice without a search. structureDirty_ is
// what lets the next Sync do any work.
void PhysicsWorld::MarkColliderDirty(Collider* c) {
    if (c->physics_ != this) return;
    if (!c->dirty_) {
        c->dirty_ = true;
        dirtyColliders_.push_back(c);
    }
    structureDirty_ = true;
}

// Takes a collider out of its body or out of the world but leaves it registered. It is also the
// first step of ResolveCollider, so it has to cope with a collider that was never built.
void PhysicsWorld::DetachCollider(Collider* c) {
    if (RigidBody* owner = c->owner_) {
        // Under an owner, a collider with its own object is a trigger; one without is a solid
        // whose shape sits in the body's shape.
        if (c->object_) {
            EraseValue(owner->triggers_, c);
        } else {
            EraseValue(owner->solids_, c);
            owner->shapeDirty_ = true;
            // Out of the world until its shape is rebuilt (the old compound refers to this shape).
            if (owner->inWorld_) {
                impl_->world.removeRigidBody(owner->body_.get());
                impl_->stepRays.Invalidate();
                owner->inWorld_ = false;
            }
            PushUnique(dirtyBodies_, owner);
            structureDirty_ = true;
        }
        c->owner_ = nullptr;
    }
    if (c->object_) {
        c->DropObject(impl_->world);
        impl_->stepRays.Invalidate();
        // Does nothing for a trigger carried by a body, which is not in this list.
        EraseValue(staticObjects_, c);
    }
    c->childIndex_ = -1;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->physics_ != this) return;
    DropPairsOf(c->id_);
    DetachCollider(c);
    // The shape is let go after the detach, since until then a Bullet object in the world may
    // still use it.
    c->shape_ = {};
    if (c->dirty_) {
        EraseValue(dirtyColliders_, c);
        c->dirty_ = false;
    }
    EraseValue(colliders_, c);
    // The slot is emptied, not erased: ids are indices into this table, and events still queued
    // for this id then find null and are skipped.
    if (c->id_ < colliderById_.size()) colliderById_[c->id_] = nullptr;
    c->physics_ = nullptr;
}

// Forgets the pairs with this id, so no exit is reported for them and a later touch counts as new.
// remove_if keeps the rest in order, which the binary searches in CollectContacts rely on.
void PhysicsWorld::DropPairsOf(uint32_t id) {
    auto has = [id](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; };
    lastTriggerPairs_.erase(std::remove_if(lastTriggerPairs_.begin(), lastTriggerPairs_.end(), has),
                            lastTriggerPairs_.end());
    lastContactPairs_.erase(std::remove_if(lastContactPairs_.begin(), lastContactPairs_.end(), has),
                            lastContactPairs_.end());
}

// Starts at the collider's own object and climbs, so the nearest registered body wins.
RigidBody* PhysicsWorld::FindOwner(Collider* c) const {
    for (Object* o = &c->GetObject(); o; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->physics_ == this) return rb;
    return nullptr;
}

// ---- building ----

static void BodyFrame(const RigidBody& b, const Vec3& com, Vec3& p, Quat& q) {
    const Object& o = b.GetObject();
    // A Bullet body turns about its origin, so the frame sits at the centre of mass. The world
    // matrix scales the offset: an unrotated object at y 5 with scale 2 and centre (0, 1, 0) has
    // its frame at y 7.
    q = o.Rotation();
    p = com == Vec3(0.0f) ? o.Position() : Vec3(o.WorldMatrix() * Vec4(com, 1.0f));
}

// A collider's pose in its owner's body frame.
static void LocalPose(const Collider& c, const RigidBody& b, Vec3& lp, Quat& lq) {
    Vec3 bp;
    Quat bq;
    BodyFrame(b, b.centerOfMass, bp, bq);
    const Object& o = c.GetObject();
    Vec3 wp = Vec3(o.WorldMatrix() * Vec4(c.center, 1.0f));
    Quat inv = glm::inverse(bq);
    // The difference of two world positions already contains the scale, so just the body's
    // rotation is undone. With an unrotated body at x 10, a collider at x 12 gets a local x of 2.
    lp = inv * (wp - bp);
    lq = inv * o.Rotation();
}

// Rebuilds one collider from its current fields, whatever it was before: part of a body, a trigger
// moving with a body, or an object standing alone. A solid on a body is merely listed there and
// left to BuildBody; the other two get their Bullet object here.
void PhysicsWorld::ResolveCollider(Collider* c) {
    DetachCollider(c);
    c->shape_ = {};
    Object& o = c->GetObject();
    // These three values record what the shape was built from; CheckColliderChanges compares the
    // live fields with them.
    c->ShapeKey(c->builtKey_);
    c->builtTrigger_ = c->isTrigger;
    c->builtCenter_ = c->center;
    c->shape_ = c->CreateShape(o.LossyScale());
    // Without a shape the collider stays registered but has no object, until a change marks it
    // dirty again.
    if (!c->shape_) return;
    RigidBody* owner = FindOwner(c);
    c->proxy_ = PhysicsProxy{owner, c, c->id_, c->isTrigger};
    if (owner && !c->isTrigger) {
        // Returns with owner_ still null, so this mesh neither joins the body nor becomes a static
        // of its own.
        if (c->StaticOnly() && !owner->isKinematic) {
            LogWarning("MeshCollider on " + o.Path() + " is left out: a moving body cannot carry a triangle mesh");
            return;
        }
        c->owner_ = owner;
        owner->solids_.push_back(c);
        owner->shapeDirty_ = true;
        // Out of the world until BuildBody has put the new solid into its shape.
        if (owner->inWorld_) {
            impl_->world.removeRigidBody(owner->body_.get());
            impl_->stepRays.Invalidate();
            owner->inWorld_ = false;
        }
        PushUnique(dirtyBodies_, owner);
        return;
    }
    auto obj = MakeBullet<btCollisionObject>();
    obj->setCollisionShape(c->shape_.Get());
    // Bullet keeps the address of a member of the collider, so the object must be dropped before
    // the collider goes away.
    obj->setUserPointer(&c->proxy_);
    obj->setFriction(c->friction);
    obj->setRestitution(c->bounciness);
    int flags = obj->getCollisionFlags();
    // Contacts are still found and can be read as events, but the solver does not push anything
    // apart.
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    int group, mask;
    if (owner) {
        // A trigger moving with its body.
        c->owner_ = owner;
        owner->triggers_.push_back(c);
        LocalPose(*c, *owner, c->localPos_, c->localRot_);
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips a pair when both objects sleep. Staying awake keeps the trigger tested, and
        // its box refreshed, while its body rests.
        obj->setActivationState(DISABLE_DEACTIVATION);
        group = PhysicsGroups::BodyTrigger;
        mask = PhysicsGroups::BodyTriggerMask;
        Vec3 bp;
        Quat bq;
        BodyFrame(*owner, owner->centerOfMass, bp, bq);
        obj->setWorldTransform(ToBt(bp + bq * c->localPos_, bq * c->localRot_));
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Solid statics sleep as Bullet's own static bodies do, so resting bodies cost nothing;
        // trigger volumes stay awake and keep testing what sleeps inside them.
        obj->setActivationState(c->isTrigger ? ACTIVE_TAG : ISLAND_SLEEPING);
        group = c->isTrigger ? PhysicsGroups::StaticTrigger : PhysicsGroups::Static;
        mask = c->isTrigger ? PhysicsGroups::StaticTriggerMask : PhysicsGroups::StaticMask;
        // The pose just built is remembered, so SyncStatics acts on later movement alone.
        c->lastPos_ = o.Position();
        c->lastRot_ = o.Rotation();
        obj->setWorldTransform(ToBt(Vec3(o.WorldMatrix() * Vec4(c->center, 1.0f)), c->lastRot_));
        staticObjects_.push_back(c);
    }
    obj->setCollisionFlags(flags);
    c->object_ = std::move(obj);
    impl_->world.addCollisionObject(c->object_.get(), group, mask);
    impl_->stepRays.Invalidate();
}

// Gives a body a shape made of its current solids, creating the Bullet body the first time and
// reusing it afterwards. Its solids must already have been resolved, because their shapes are
// taken as they are.
void PhysicsWorld::BuildBody(RigidBody* b) {
    if (b->physics_ != this) return;
    Object& o = b->GetObject();
    b->appliedCom_ = b->centerOfMass;
    // PreStep and PostStep convert between object position and body origin with this scaled
    // offset.
    b->comScaled_ = b->centerOfMass * o.LossyScale();
    Vec3 bp;
    Quat bq;
    BodyFrame(*b, b->appliedCom_, bp, bq);

    // Leave out triangle meshes on a body that is no longer kinematic.
    for (size_t i = 0; i < b->solids_.size();) {
        Collider* c = b->solids_[i];
        if (c->StaticOnly() && !b->isKinematic) {
            LogWarning("MeshCollider on " + c->GetObject().Path() +
                       " is left out: a moving body cannot carry a triangle mesh");
            c->owner_ = nullptr;
            // The index stays put after an erase, as the next collider has moved into this place.
            b->solids_.erase(b->solids_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // All poses are worked out anew, because a changed centre of mass shifts every one of them.
    for (Collider* c : b->solids_) LocalPose(*c, *b, c->localPos_, c->localRot_);
    for (Collider* c : b->triggers_) LocalPose(*c, *b, c->localPos_, c->localRot_);

    // The old compound goes once the body uses the new shape.
    BulletPtr<btCompoundShape> oldCompound = std::move(b->compound_);
    btCollisionShape* shape = nullptr;
    // The absolute value of w is compared because q and -q are the same rotation.
    auto identity = [](const Collider* c) {
        return glm::length(c->localPos_) < 1e-5f && std::abs(std::abs(c->localRot_.w) - 1.0f) < 1e-6f;
    };
    // A single solid in the body's own frame is used directly and saves the compound. A body with
    // no solids takes the other branch and gets an empty compound.
    if (b->solids_.size() == 1 && identity(b->solids_[0])) {
        shape = b->solids_[0]->shape_.Get();
        b->solids_[0]->childIndex_ = 0;
    } else {
        // The first argument gives the compound a tree over its children, used here from five
        // upwards.
        b->compound_ = MakeBullet<btCompoundShape>(b->solids_.size() > 4, static_cast<int>(b->solids_.size()));
        for (size_t i = 0; i < b->solids_.size(); ++i) {
            Collider* c = b->solids_[i];
            b->compound_->addChildShape(ToBt(c->localPos_, c->localRot_), c->shape_.Get());
            // The child index has to equal the place in solids_, as ColliderOf looks the collider
            // up by it.
            c->childIndex_ = static_cast<int>(i);
        }
        shape = b->compound_.get();
    }

    if (!b->body_) {
        // Mass and inertia are just starting values; ApplyBodyParams sets the real ones below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, btVector3(1, 1, 1));
        b->body_ = MakeBullet<btRigidBody>(info);
        b->body_->setUserPointer(&b->proxy_);
        // Bullet's damping is off because PreStep applies drag itself.
        b->body_->setDamping(0.0f, 0.0f);
    }
    if (b->inWorld_) {
        // The body leaves the world before its shape changes and is added again in
        // ApplyBodyParams, which enters it with the box of the new shape.
        impl_->world.removeRigidBody(b->body_.get());
        impl_->stepRays.Invalidate();
        b->inWorld_ = false;
    }
    b->body_->setCollisionShape(shape);
    oldCompound.reset();
    // A Bullet body has one friction and one restitution, so the first solid decides for all of
    // them.
    if (!b->solids_.empty()) {
        b->body_->setFriction(b->solids_[0]->friction);
        b->body_->setRestitution(b->solids_[0]->bounciness);
    }
    btTransform t = ToBt(bp, bq);
    b->body_->setWorldTransform(t);
    // Set along with the world transform, so that placing a kinematic body here is not read as
    // motion and turned into velocity.
    b->body_->setInterpolationWorldTransform(t);
    b->shapeDirty_ = false;
    b->appliedMass_ = -1.0f;  // forces the parameters below
    ApplyBodyParams(b);
    // Without this the next PreStep would take the pose for a move made by a script.
    b->lastPos_ = o.Position();
    b->lastRot_ = o.Rotation();
    // Values asked for before there was a Bullet body. They follow ApplyBodyParams because
    // impulses need the real mass, and velocity comes before impulse because setting it afterwards
    // would wipe the impulse out.
    if (b->pendingVelocity_ != Vec3(0.0f)) b->body_->setLinearVelocity(ToBt(b->pendingVelocity_));
    if (b->pendingAngular_ != Vec3(0.0f)) b->body_->setAngularVelocity(ToBt(b->pendingAngular_));
    if (b->pendingImpulse_ != Vec3(0.0f)) b->body_->applyCentralImpulse(ToBt(b->pendingImpulse_));
    if (b->pendingTorque_ != Vec3(0.0f)) b->body_->applyTorqueImpulse(ToBt(b->pendingTorque_));
    b->pendingVelocity_ = b->pendingAngular_ = b->pendingImpulse_ = b->pendingTorque_ = Vec3(0.0f);
}

// Copies mass, kinematic state, gravity and frozen axes to Bullet and remembers what was applied,
// so PreStep can spot a change. It ends with the body in the world.
void PhysicsWorld::ApplyBodyParams(RigidBody* b) {
    btRigidBody* rb = b->body_.get();
    if (!rb) return;
    bool meshes = false;
    for (Collider* c : b->solids_) meshes |= c->StaticOnly();
    if (meshes && !b->isKinematic && !b->shapeDirty_) {
        // A kinematic body with a mesh turned dynamic: rebuilt without the mesh before the next step.
        b->shapeDirty_ = true;
        PushUnique(dirtyBodies_, b);
        structureDirty_ = true;
    }
    // Group and mask are fixed when a body is added, so a change of kind takes a removal and a new
    // add.
    if (b->inWorld_) {
        impl_->world.removeRigidBody(rb);
        b->inWorld_ = false;
    }
    impl_->stepRays.Invalidate();
    b->appliedMass_ = b->mass;
    b->appliedKinematic_ = b->isKinematic;
    b->appliedGravity_ = b->useGravity;
    b->appliedFreeze_[0] = b->freezeRotationX;
    b->appliedFreeze_[1] = b->freezeRotationY;
    b->appliedFreeze_[2] = b->freezeRotationZ;
    // Both flags are cleared because a zero mass makes Bullet set the static flag too; a body
    // turned dynamic would otherwise keep it.
    int flags =
        rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    int group, mask;
    if (b->isKinematic) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
        group = PhysicsGroups::Kinematic;
        mask = PhysicsGroups::KinematicMask;
    } else {
        rb->setCollisionFlags(flags);
        // Bullet treats zero mass as immovable, so a dynamic body gets at least this much.
        float m = std::max(b->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = rb->getCollisionShape();
        bool empty = b->solids_.empty();
        if (empty) {
            // Two fifths of mass times radius squared: a mass of 10 gives 0.4 * 10 * 0.25 = 1. An
            // empty compound has no shape to work an inertia out from.
            float k = 0.4f * m * 0.25f;  // a solid ball of radius 0.5
            inertia = btVector3(k, k, k);
        } else {
            shape->calculateLocalInertia(m, inertia);
        }
        rb->setMassProps(m, inertia);
        // A plain setActivationState does not leave DISABLE_DEACTIVATION, which the body has if it
        // was kinematic.
        rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
        group = PhysicsGroups::Dynamic;
        mask = PhysicsGroups::DynamicMask;
    }
    // setMassProps changes the local inertia; this brings the world-space tensor into line with
    // it.
    rb->updateInertiaTensor();
    rb->setAngularFactor(btVector3(b->freezeRotationX ? 0.0f : 1.0f, b->freezeRotationY ? 0.0f : 1.0f,
                                   b->freezeRotationZ ? 0.0f : 1.0f));
    // Set before the body is added, since adding gives world gravity to dynamic bodies without
    // this flag.
    if (b->useGravity)
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    impl_->world.addRigidBody(rb, group, mask);
    b->inWorld_ = true;
    // Comes after the add, which may set gravity itself. A body that does not use gravity has any
    // earlier value cleared to zero.
    rb->setGravity(b->useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

// Does the queued building and returns at once when there is none, so Raycast can call it every
// time. Colliders come first because resolving them queues the bodies that the second loop builds.
void PhysicsWorld::Sync() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider* c = dirtyColliders_[i];
        // Cleared before resolving, so a mark set meanwhile queues the collider again; the index
        // loop would then reach the new entry.
        c->dirty_ = false;
        if (c->physics_ == this) ResolveCollider(c);
    }
    dirtyColliders_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) BuildBody(dirtyBodies_[i]);
    dirtyBodies_.clear();
}

// ---- stepping ----

void PhysicsWorld::CheckColliderChanges() {
    // The components' fields can change without a call to this class, so they are compared with
    // the built values before each step. The four floats of ShapeKey stand for the shape's
    // dimensions as the collider reports them.
    float key[4];
    for (Collider* c : colliders_) {
        if (c->dirty_) continue;
        c->ShapeKey(key);
        if (c->isTrigger != c->builtTrigger_ || c->center != c->builtCenter_ || key[0] != c->builtKey_[0] ||
            key[1] != c->builtKey_[1] || key[2] != c->builtKey_[2] || key[3] != c->builtKey_[3])
            MarkColliderDirty(c);
    }
    for (RigidBody* b : bodies_)
        if (b->centerOfMass != b->appliedCom_) {
            // The centre of mass is the body's origin, so moving it changes the pose of every
            // collider in the body.
            b->shapeDirty_ = true;
            PushUnique(dirtyBodies_, b);
            structureDirty_ = true;
        }
}

// Moves the objects of statics that have moved since they were last placed.
void PhysicsWorld::SyncStatics() {
    for (Collider* c : staticObjects_) {
        const Object& o = c->GetObject();
        Vec3 p = o.Position();
        Quat q = o.Rotation();
        // The exact comparison is meant: the stored values are copies, so an untouched object
        // matches bit for bit.
        if (p == c->lastPos_ && q == c->lastRot_) continue;
        c->lastPos_ = p;
        c->lastRot_ = q;
        c->object_->setWorldTransform(ToBt(Vec3(o.WorldMatrix() * Vec4(c->center, 1.0f)), q));
        // Needed because Bullet was told to refresh just the boxes of active objects, and a solid
        // static sleeps.
        impl_->world.updateSingleAabb(c->object_.get());
        impl_->stepRays.Invalidate();
    }
}

// Brings each body up to its component and object before the step. Parameters come first, then the
// pose, then drag, and carried triggers last, since they are placed from the body's final
// transform.
void PhysicsWorld::PreStep(float dt) {
    for (RigidBody* b : bodies_) {
        btRigidBody* rb = b->body_.get();
        if (!rb || !b->inWorld_) continue;
        if (b->mass != b->appliedMass_ || b->isKinematic != b->appliedKinematic_ ||
            b->useGravity != b->appliedGravity_ || b->freezeRotationX != b->appliedFreeze_[0] ||
            b->freezeRotationY != b->appliedFreeze_[1] || b->freezeRotationZ != b->appliedFreeze_[2]) {
            ApplyBodyParams(b);
        }
        const Object& o = b->GetObject();
        if (b->isKinematic) {
            Vec3 p = o.Position();
            Quat q = o.Rotation();
            if (p != b->lastPos_ || q != b->lastRot_) {
                b->lastPos_ = p;
                b->lastRot_ = q;
                // The interpolation transform is left behind on purpose: Bullet derives a
                // kinematic body's velocity from the difference, which lets it push what it meets.
                rb->setWorldTransform(ToBt(p + q * b->comScaled_, q));
            }
            b->preStepVelocity_ = FromBt(rb->getLinearVelocity());
        } else {
            Vec3 p = o.Position();
            Quat q = o.Rotation();
            if (p != b->lastPos_ || q != b->lastRot_) {
                // A script moved the object: the body jumps there, keeping its velocity.
                b->lastPos_ = p;
                b->lastRot_ = q;
                btTransform t = ToBt(p + q * b->comScaled_, q);
                rb->setWorldTransform(t);
                // Moving both transforms makes this a jump instead of a motion.
                rb->setInterpolationWorldTransform(t);
                rb->activate();
                // Refreshed by hand so that rays cast by the step listeners find the body in its
                // new place.
                impl_->world.updateSingleAabb(rb);
                impl_->stepRays.Invalidate();
            }
            if (rb->isActive()) {
                // Dividing instead of subtracting keeps the velocity from changing sign, however
                // large the drag: 0.5 at a step of 0.02 gives a factor of 1 / 1.01, about 0.99.
                if (b->drag > 0.0f) rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + b->drag * dt)));
                if (b->angularDrag > 0.0f)
                    rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + b->angularDrag * dt)));
            }
            // Kept from before the solver runs; CollectContacts works out the impact velocity from
            // it.
            b->preStepVelocity_ = FromBt(rb->getLinearVelocity());
        }
        if (!b->triggers_.empty()) {
            const btTransform& t = rb->getWorldTransform();
            for (Collider* c : b->triggers_) c->object_->setWorldTransform(t * ToBt(c->localPos_, c->localRot_));
        }
    }
}

// Writes the simulated poses back to the objects. Kinematic bodies follow their object instead,
// and sleeping ones have not moved.
void PhysicsWorld::PostStep() {
    for (RigidBody* b : bodies_) {
        btRigidBody* rb = b->body_.get();
        if (!rb || !b->inWorld_ || b->isKinematic || !rb->isActive()) continue;
        Object& o = b->GetObject();
        const btTransform& t = rb->getWorldTransform();
        Quat q = FromBt(t.getRotation());
        // Undoes the offset added in PreStep: with the centre at (0, 1, 0) and no rotation, a body
        // origin at y 6 puts the object at y 5.
        Vec3 p = FromBt(t.getOrigin()) - q * b->comScaled_;
        o.SetPosition(p);
        o.SetRotation(q);
        // Under a parent the world pose may read back slightly rounded. The value read back is
        // stored, or PreStep would see the difference as a script's move and wake the body.
        if (o.Parent()) {
            b->lastPos_ = o.Position();
            b->lastRot_ = o.Rotation();
        } else {
            b->lastPos_ = p;
            b->lastRot_ = q;
        }
    }
}

// The order carries the step: changed fields are queued before Sync builds, and poses go in before
// listeners act on the bodies. PostStep runs before the events, so handlers see the new poses.
// What handlers change in the structure is built by a later Sync.
void PhysicsWorld::FixedStep(float dt) {
    CheckColliderChanges();
    Sync();
    SyncStatics();
    PreStep(dt);
    // Goes by index because a listener may add or remove listeners during the call.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->PrePhysicsStep(dt);
    // Zero substeps makes Bullet take exactly one step of dt, without saving up or interpolating
    // time.
    impl_->world.stepSimulation(dt, 0, dt);
    ++steps_;
    PostStep();
    CollectContacts();
    DispatchEvents();
}

// Finds the collider behind a Bullet object. An object made for one collider answers for itself;
// for a body, the child index picks from solids_, and an index out of range, such as -1, falls
// back to the first solid.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    const PhysicsProxy* p = ProxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    RigidBody* b = p->body;
    if (!b || b->solids_.empty()) return nullptr;
    if (b->compound_) {
        if (childIndex >= 0 && childIndex < static_cast<int>(b->solids_.size()))
            return b->solids_[static_cast<size_t>(childIndex)];
        return b->solids_[0];
    }
    return b->solids_[0];
}

// Reads the contact manifolds after a step and sorts the result into current pairs, events and
// collision details. It changes no component; handlers run later, in DispatchEvents.
void PhysicsWorld::CollectContacts() {
    triggerPairs_.clear();
    contactPairs_.clear();
    events_.clear();
    collisions_.clear();
    btCollisionDispatcher& d = impl_->dispatcher;
    int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int nc = m->getNumContacts();
        if (nc == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const PhysicsProxy* pa = ProxyOf(oa);
        const PhysicsProxy* pb = ProxyOf(ob);
        if (!pa || !pb) continue;
        bool trigger = pa->trigger || pb->trigger;
        // Four entries are enough because a manifold holds at most four points. Several points
        // between the same two colliders then count once within it.
        uint64_t seen[4];
        int seenCount = 0;
        for (int j = 0; j < nc; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Points 0.005 apart therefore count for two solids but not when a trigger is
            // involved.
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            Collider* ca = ColliderOf(oa, pt.m_index0);
            Collider* cb = ColliderOf(ob, pt.m_index1);
            if (!ca || !cb) continue;
            uint64_t key = PairKey(ca->id_, cb->id_);
            bool dup = false;
            for (int s = 0; s < seenCount; ++s) dup |= seen[s] == key;
            if (dup) continue;
            seen[seenCount++] = key;
            if (trigger) {
                triggerPairs_.push_back(key);
                if (!std::binary_search(lastTriggerPairs_.begin(), lastTriggerPairs_.end(), key))
                    events_.push_back({Event::TriggerEnter, ca->id_, cb->id_, -1});
                continue;
            }
            // Recorded before the test for old contacts, so a lasting contact stays on the list
            // and is not announced again in the next step.
            contactPairs_.push_back(key);
            if (std::binary_search(lastContactPairs_.begin(), lastContactPairs_.end(), key)) continue;
            // A new contact: its points as A sees them.
            Collision col;
            col.collider = cb;
            col.object = &cb->GetObject();
            col.rigidbody = cb->owner_;
            for (int k = 0; k < nc && col.contactCount < Collision::kMaxContacts; ++k) {
                const btManifoldPoint& q = m->getContactPoint(k);
                if (q.getDistance() > kContactSlop) continue;
                // A manifold between two compounds can mix points of several child pairs; just
                // those of this pair belong to the event.
                if (ColliderOf(oa, q.m_index0) != ca || ColliderOf(ob, q.m_index1) != cb) continue;
                ContactPoint& cp = col.contacts[static_cast<size_t>(col.contactCount++)];
                // The midpoint between the two surfaces: with A at y 0 and B at y -0.02 it lies at
                // -0.01.
                cp.point = FromBt((q.getPositionWorldOnA() + q.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal on B points towards A, which is the view of the collider that
                // this record is for.
                cp.normal = FromBt(q.m_normalWorldOnB);
                cp.separation = q.getDistance();
            }
            // The solver has already changed the current velocities, so the ones from before the
            // step are used. A side without a body counts as standing still.
            Vec3 va = pa->body ? pa->body->preStepVelocity_ : Vec3(0.0f);
            Vec3 vb = pb->body ? pb->body->preStepVelocity_ : Vec3(0.0f);
            col.relativeVelocity = va - vb;
            collisions_.push_back(col);
            events_.push_back({Event::CollisionEnter, ca->id_, cb->id_, static_cast<int>(collisions_.size() - 1)});
        }
    }
    // Sorted for the searches here and in the next step; duplicates can arise when several
    // manifolds yield the same pair.
    std::sort(triggerPairs_.begin(), triggerPairs_.end());
    triggerPairs_.erase(std::unique(triggerPairs_.begin(), triggerPairs_.end()), triggerPairs_.end());
    std::sort(contactPairs_.begin(), contactPairs_.end());
    contactPairs_.erase(std::unique(contactPairs_.begin(), contactPairs_.end()), contactPairs_.end());
    // Exits: pairs of the last step that no longer touch (in key order, before this step's enters).
    size_t enters = events_.size();
    for (uint64_t key : lastTriggerPairs_)
        if (!std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), key))
            events_.push_back({Event::TriggerExit, uint32_t(key >> 32), uint32_t(key), -1});
    // Moves the exits to the front: enters E1, E2 followed by exit X1 become X1, E1, E2. The
    // collision indices stay right, as they point into collisions_, which is not moved.
    std::rotate(events_.begin(), events_.begin() + static_cast<long>(enters), events_.end());
    // The current lists become the previous ones, and the old buffers are reused in the next step.
    lastTriggerPairs_.swap(triggerPairs_);
    lastContactPairs_.swap(contactPairs_);
}

// Tells both sides of every event. Events hold ids instead of pointers, and the ids are looked up
// again after each delivery, because a handler may remove either collider.
void PhysicsWorld::DispatchEvents() {
    dispatching_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        Collider* a = e.a < colliderById_.size() ? colliderById_[e.a] : nullptr;
        Collider* b = e.b < colliderById_.size() ? colliderById_[e.b] : nullptr;
        if (!a || !b) continue;  // removed by an earlier handler
        if (e.kind == Event::CollisionEnter) {
            Collision mine = collisions_[static_cast<size_t>(e.collisionIndex)];
            Deliver(e.kind, *a, *b, &mine);
            a = e.a < colliderById_.size() ? colliderById_[e.a] : nullptr;
            b = e.b < colliderById_.size() ? colliderById_[e.b] : nullptr;
            if (!a || !b) continue;
            // The second side gets a mirrored copy: the other collider is A, and normals and
            // relative velocity are reversed. A velocity of (0, -5, 0) for A reads (0, 5, 0) for
            // B.
            Collision theirs = collisions_[static_cast<size_t>(e.collisionIndex)];
            theirs.collider = a;
            theirs.object = &a->GetObject();
            theirs.rigidbody = a->owner_;
            theirs.relativeVelocity = -theirs.relativeVelocity;
            for (int k = 0; k < theirs.contactCount; ++k) theirs.contacts[static_cast<size_t>(k)].normal *= -1.0f;
            Deliver(e.kind, *b, *a, &theirs);
        } else {
            Deliver(e.kind, *a, *b, nullptr);
            a = e.a < colliderById_.size() ? colliderById_[e.a] : nullptr;
            b = e.b < colliderById_.size() ? colliderById_[e.b] : nullptr;
            if (!a || !b) continue;
            Deliver(e.kind, *b, *a, nullptr);
        }
    }
    dispatching_ = false;
}

// Events go to the collider's own object and, when the collider sits below its body's object, to that too.
void PhysicsWorld::Deliver(Event::Kind kind, Collider& self, Collider& other, const Collision* collision) {
    Object& own = self.GetObject();
    Handle otherHandle = other.GetHandle();
    // Fetched before the first delivery, whose handlers may take the collider off its body. An
    // empty handle means there is no body.
    Handle bodyObject = self.owner_ ? self.owner_->GetObject().GetHandle() : Handle{};
    DeliverTo(own, kind, other, collision);
    // The comparison prevents a second delivery when collider and body sit on the same object.
    if (bodyObject.index && bodyObject != own.GetHandle() && HandleTable::Lookup(otherHandle))
        if (auto* bo = static_cast<Object*>(HandleTable::Lookup(bodyObject))) DeliverTo(*bo, kind, other, collision);
}

// Calls the matching handler on each active component of one object. Handles are taken up front
// and checked again in every round, and the component count is read afresh too, as handlers may
// add or remove components.
void PhysicsWorld::DeliverTo(Object& o, Event::Kind kind, Collider& other, const Collision* collision) {
    Handle otherHandle = other.GetHandle();
    Handle objectHandle = o.GetHandle();
    for (size_t i = 0;; ++i) {
        // A handler may have destroyed either object outright: look before touching them.
        if (!HandleTable::Lookup(objectHandle) || !HandleTable::Lookup(otherHandle)) return;
        if (i >= o.Components().size()) return;
        Component* c = o.Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        switch (kind) {
            case Event::TriggerEnter:
                World::Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case Event::TriggerExit:
                World::Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
            case Event::CollisionEnter:
                World::Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*collision); });
                break;
        }
    }
}

void PhysicsWorld::OnSceneUnload() {
    // The objects' OnDisable remove their bodies and colliders; nothing carries over.
    lastTriggerPairs_.clear();
    // With the old pairs gone, the next step reports no exits for the scene that was unloaded.
    lastContactPairs_.clear();
}

bool PhysicsWorld::Raycast(const Vec3& from, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers,
                           const RigidBody* ignore) {
    // Builds what is still queued, so a collider registered a moment ago can already be hit.
    Sync();
    float len = glm::length(dir);
    // A direction of almost no length cannot be normalised.
    if (len < 1e-8f || maxDistance <= 0.0f) return false;
    // Normalising makes maxDistance a real length: direction (0, 0, 2) with a limit of 10 ends 10
    // units away, not 20.
    Vec3 d = dir / len;
    btVector3 a = ToBt(from), b = ToBt(from + d * maxDistance);
    RayCallback cb(a, b);
    cb.ignore = ignore;
    // Each object group's mask contains Query, so it is the ray's own mask that decides whether
    // triggers take part.
    cb.m_collisionFilterGroup = PhysicsGroups::Query;
    cb.m_collisionFilterMask =
        ignoreTriggers ? PhysicsGroups::Solids : (PhysicsGroups::Solids | PhysicsGroups::Triggers);
    impl_->stepRays.RayTest(impl_->world, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld);
    // The fraction runs along the whole ray: 0.25 of a limit of 10 is a distance of 2.5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = ColliderOf(cb.m_collisionObject, cb.childIndex);
    const PhysicsProxy* p = ProxyOf(cb.m_collisionObject);
    hit.rigidbody = p ? p->body : nullptr;
    hit.object = hit.collider ? &hit.collider->GetObject() : nullptr;
    // An object that leads to no collider counts as a miss, although the other fields of `hit`
    // have been written by then.
    return hit.collider != nullptr;
}

}  // namespace eng
