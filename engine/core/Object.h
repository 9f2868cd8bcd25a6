#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

// A scene object: name, tag, active flag, an ordered list of children, a local transform and
// components. Objects are owned by their parent (or by the world for roots).
class Object : public Entity {
public:
    Object(World& world, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";

    World& GetWorld() const { return *world_; }

    // Own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every parent's.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activates or deactivates; components of the subtree get OnEnable/OnDisable as their activity changes.
    void SetActive(bool on);
    // True when the tag matches exactly.
    bool CompareTag(const std::string& t) const { return tag == t; }

    Object* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Child at index i, or nullptr past the end.
    Object* ChildAt(int i) const {
        return i >= 0 && i < ChildCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
    }
    // Child at index i; throws MissingReference past the end (scripts index children by position).
    Object& Child(int i) const;
    // First direct child with that name, or nullptr.
    Object* FindChild(const std::string& childName) const;
    // Path from the scene root ("City/Cars/Car3").
    std::string Path() const;
    // Moves this object under `parent` (nullptr: to the scene root), keeping the world pose or the local one.
    void SetParent(Object* parent, bool keepWorldPosition = true);

    // Local pose (written freely: the world pose below notices the change at its next query).
    Transform local;
    // World pose, cached per object and recomputed only when this object's local pose, its
    // parent or a pose up the chain changed since the last query.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    Mat4 WorldMatrix() const;
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    // Adds a component of type T (registered or not) and returns it.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Attaches a component made elsewhere (the scene loader uses this).
    Component* Attach(std::unique_ptr<Component> c);
    // First component of type T, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    // First component of type T; throws MissingReference ("Plain#Image": this object's name and the
    // type's registered name) when there is none.
    template <class T>
    T& Require() const {
        if (T* t = GetComponent<T>()) return *t;
        ThrowMissing(typeid(T));
    }
    // First component of type T on this object or a descendant (active or not), or nullptr.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }

    // Objects that survive scene loads (services that live for the whole run).
    bool persistent = false;
    bool IsDestroyed() const { return destroyed_; }

private:
    friend class World;
    void RefreshActive(bool parentActive);
    // The world pose cache: what it was computed from and the results.
    struct WorldCache {
        Transform local;  // the local pose it was computed from
        const Object* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t stamp = 0;  // 0: never computed; changes with every recomputation
        Mat4 matrix{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        Mat4 inverse{1.0f};         // of matrix, made when a child is placed in world space
        uint64_t inverseStamp = 0;  // the stamp it was made at
    };
    // Brings the cache of this object and of its parents up to date.
    const WorldCache& Cached() const;
    // The inverse of the world matrix, kept until the pose changes (children placed in world space).
    const Mat4& InverseWorldMatrix() const;
    mutable WorldCache cache_;
    [[noreturn]] void ThrowMissing(const std::type_info& type) const;
    World* world_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
};

}  // namespace eng
