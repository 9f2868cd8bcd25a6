/*
 * Keeps scene objects in an ownership tree, with activity and world poses derived from the parent
 * chain. Changing the own flag or the parent ends in RefreshActive, which carries the new state
 * down and tells the world about the affected components. Poses work the other way round: a query
 * climbs through Cached, which compares stamps and recomputes just the stale levels, while the
 * setters convert world values into the parent's space and store them in the local pose.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

Object::Object(World& world, std::string n) : name(std::move(n)), world_(&world) {}

Object::~Object() = default;

void Object::SetActive(bool on) {
    if (activeSelf_ == on || destroyed_) return;
    activeSelf_ = on;
    // Under an inactive parent the flag is stored but the hierarchy state stays false, so no
    // component is notified until the parent turns active.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    // An unchanged state ends the descent, since the children depend on this object only through
    // activeInHierarchy_.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Callbacks may add components or children: walk by index.
    for (size_t i = 0; i < components_.size(); ++i) world_->NotifyActivity(components_[i].get());
    // Passes the member, not now: a callback above may have switched this object again, and the
    // children must get the latest state.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void Object::ThrowMissing(const std::type_info& type) const {
    std::string typeName;
    if (const TypeInfo* t = Registry::FindByType(type)) {
        typeName = t->name;
    } else {
        // Not registered (a test's own component): the class name without its namespace.
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        typeName = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        if (auto colons = typeName.rfind("::"); colons != std::string::npos) typeName.erase(0, colons + 2);
    }
    throw MissingReference(name + "#" + typeName);
}

Object& Object::Child(int i) const {
    Object* c = ChildAt(i);
    if (!c) throw MissingReference(name + "/#" + std::to_string(i));
    return *c;
}

Object* Object::FindChild(const std::string& childName) const {
    for (auto& c : children_)
        if (!c->destroyed_ && c->name == childName) return c.get();
    return nullptr;
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

namespace {
// Shared by all objects, so a stamp is never reused: a new parent at a freed parent's address
// cannot match an old parentStamp.
uint64_t lastStamp = 0;  // game objects live on the main thread

bool SameTransform(const Transform& a, const Transform& b) {
    // Bitwise: equal bits give equal results, anything else (even -0 for 0) is recomputed.
    static_assert(sizeof(Transform) == 10 * sizeof(float), "Transform without padding");
    return std::memcmp(&a, &b, sizeof(Transform)) == 0;
}
}  // namespace

const Object::WorldCache& Object::Cached() const {
    // Parents are refreshed first, so a moved grandparent gives the parent a new stamp, which then
    // fails the comparison below.
    const WorldCache* up = parent_ ? &parent_->Cached() : nullptr;
    if (cache_.stamp != 0 && cache_.parent == parent_ && (!up || cache_.parentStamp == up->stamp) &&
        SameTransform(cache_.local, local))
        return cache_;
    // The same arithmetic as walking the chain on every query, so the results are identical.
    Mat4 m = local.Matrix();
    cache_.matrix = up ? up->matrix * m : m;
    cache_.rotation = up ? up->rotation * local.rotation : local.rotation;
    cache_.scale = up ? up->scale * local.scale : local.scale;
    cache_.local = local;
    cache_.parent = parent_;
    cache_.parentStamp = up ? up->stamp : 0;
    cache_.stamp = ++lastStamp;
    return cache_;
}

Mat4 Object::WorldMatrix() const {
    return Cached().matrix;
}

const Mat4& Object::InverseWorldMatrix() const {
    const WorldCache& c = Cached();
    if (c.inverseStamp != c.stamp) {
        cache_.inverse = glm::inverse(c.matrix);
        cache_.inverseStamp = c.stamp;
    }
    return cache_.inverse;
}

Vec3 Object::Position() const {
    if (!parent_) return local.position;
    return Vec3(parent_->Cached().matrix * Vec4(local.position, 1.0f));
}

Quat Object::Rotation() const {
    return parent_ ? parent_->Cached().rotation * local.rotation : local.rotation;
}

Vec3 Object::LossyScale() const {
    return parent_ ? parent_->Cached().scale * local.scale : local.scale;
}

void Object::SetPosition(const Vec3& p) {
    // With an unrotated, unscaled parent at (10, 0, 0), a p of (12, 0, 0) is stored as (2, 0, 0).
    local.position = parent_ ? Vec3(parent_->InverseWorldMatrix() * Vec4(p, 1.0f)) : p;
}

void Object::SetRotation(const Quat& q) {
    local.rotation = parent_ ? glm::inverse(parent_->Cached().rotation) * q : q;
}

void Object::SetParent(Object* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the links change, because these getters go through parent_.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    auto& from = parent_ ? parent_->children_ : world_->roots_;
    std::unique_ptr<Object> self;
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == this) {
            self = std::move(from[i]);
            from.erase(from.begin() + static_cast<long>(i));
            break;
        }
    if (!self) return;
    parent_ = parent;
    (parent ? parent->children_ : world_->roots_).push_back(std::move(self));
    if (keepWorldPosition) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent ? parent->LossyScale() : Vec3(1.0f);
        // A world scale of 2 under a parent scaled by 4 gives 0.5; the floor of 1e-6 avoids
        // dividing by a zero scale.
        local.scale = ws / glm::max(ps, Vec3(1e-6f));
    }
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

Component* Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->ComponentAttached(raw);
    return raw;
}

}  // namespace eng
