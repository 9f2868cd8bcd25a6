/*
 * Routes a component's activity changes and sequences to the world of the object it sits on, so
 * all of these calls except TypeName and IsActiveAndEnabled need object_ to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

const char* Component::TypeName() const {
    // Cached after the first successful lookup; while the result is null, each call looks again.
    if (!type_) type_ = Registry::FindByType(typeid(*this));
    return type_ ? type_->name.c_str() : "Component";
}

void Component::Update() {
    noUpdate_ = true;
}

void Component::LateUpdate() {
    noLateUpdate_ = true;
}

bool Component::IsActiveAndEnabled() const {
    return live_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->GetWorld().NotifyActivity(this);
}

SequenceHandle Component::StartSequence(Sequence s) {
    return object_->GetWorld().StartSequence(this, std::move(s));
}

void Component::StopSequence(SequenceHandle h) {
    object_->GetWorld().StopSequence(h);
}

void Component::StopAllSequences() {
    object_->GetWorld().StopSequencesOf(this);
}

}  // namespace eng
