#include "engine/kit/anim/Animator.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_)
        if (n == name) {
            v = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (auto& [n, v] : bools_)
        if (n == name) return v;
    return false;
}

void Animator::Awake() { rest_ = GetObject().local; }

void Animator::Update() {
    if (poseParameter.empty()) return;
    const float target = GetBool(poseParameter) ? 1.0f : 0.0f;
    if (weight_ == target) return;
    const float step = poseSeconds > 0.0f ? Time::deltaTime / poseSeconds : 1.0f;
    weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
    Apply();
}

void Animator::Apply() {
    Transform& t = GetObject().local;
    t.position = rest_.position + poseOffset * weight_;
    t.rotation = rest_.rotation * portable::Slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), QuatFromEuler(poseRotation), weight_);
}

void Animator::Describe(FieldTable<Animator>& t) {
    t.Field("poseParameter", &Animator::poseParameter);
    t.Field("poseOffset", &Animator::poseOffset);
    t.Field("poseRotation", &Animator::poseRotation);
    t.Field("poseSeconds", &Animator::poseSeconds);
    t.Property(
        "poseWeight", [](Animator& a) { return a.PoseWeight(); }, [](Animator&, float) {});
}

}  // namespace eng
