#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;

// Named bool parameters that scripts set ("open", "die", "idle"). Optionally one of them drives
// a pose: while `poseParameter` is true the object eases from its rest pose towards the rest
// pose moved by `poseOffset` and turned by `poseRotation`, and back when it turns false.
class Animator : public Component {
public:
    std::string poseParameter;  // empty: no pose
    Vec3 poseOffset{0.0f};      // local position added in the pose
    Vec3 poseRotation{0.0f};    // Euler degrees applied on top of the rest rotation in the pose
    float poseSeconds = 0.5f;   // time the blend takes one way (scaled time)

    // Sets a bool parameter (made on first use).
    void SetBool(std::string_view name, bool value);
    // A bool parameter; false when it was never set.
    bool GetBool(std::string_view name) const;
    // 0 at rest .. 1 fully in the pose.
    float PoseWeight() const { return weight_; }

    void Awake() override;
    void Update() override;

    static void Describe(FieldTable<Animator>& t);

private:
    void Apply();
    std::vector<std::pair<std::string, bool>> bools_;
    Transform rest_;
    float weight_ = 0.0f;
};

}  // namespace eng
