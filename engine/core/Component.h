#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace eng {

class Object;
class Collider;
struct Collision;
struct TypeInfo;

// Something attached to an object. Every component can be enabled and disabled and receives
// the engine's callbacks while it is enabled and its object is active in the hierarchy.
class Component : public Entity {
public:
    ~Component() override = default;

    // The object this component sits on.
    Object& GetObject() const { return *object_; }
    // The registered type name ("GameManager", "RigidBody"), or "Component" when unregistered.
    const char* TypeName() const;
    const TypeInfo* Type() const { return type_; }

    // True when the component gets callbacks: enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Enabled() const { return enabled_; }
    // Enables or disables the component, firing OnEnable/OnDisable when that changes activity.
    void SetEnabled(bool on);

    // Starts a timed sequence owned by this component: it runs at once up to its first wait and
    // ends with its last step, when stopped, or when this component's object is destroyed.
    SequenceHandle StartSequence(Sequence s);
    // Stops a sequence started by this component (nothing happens if it already ended).
    void StopSequence(SequenceHandle h);
    // Stops every sequence of this component.
    void StopAllSequences();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The world calls these every frame only for types that override them: the bodies here
    // mark the component so the world stops visiting it.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

private:
    friend class Object;
    friend class World;
    friend class Registry;
    Object* object_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has been called and OnDisable not since
    bool destroyed_ = false;
    bool noUpdate_ = false;      // set by the empty Update: the type does not override it
    bool noLateUpdate_ = false;  // likewise for LateUpdate
};

}  // namespace eng
