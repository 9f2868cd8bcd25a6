#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class Object;

// A keyframed move played while its object is active: `target` (its own object when empty)
// goes through `points` (world positions) at the seconds in `times`, or evenly over `duration`
// when no times are given, and holds the last point at the end. Each activation plays it from
// the first key again. The target faces `lookAt` when that is set, else the way it moves.
// Cut-scenes are a few of these on one object: one for the camera, one for each actor.
class CutscenePath : public Component {
public:
    Ref<Object> target;
    std::vector<Vec3> points;
    std::vector<float> times;  // seconds from activation, one per point, rising
    float duration = 5.0f;     // used when `times` is empty
    Ref<Object> lookAt;
    bool faceAlongPath = true;  // without lookAt: turn to face the way it moves

    // Seconds played since the last activation.
    float Elapsed() const { return elapsed_; }
    // Where the target stands `t` seconds into the path.
    Vec3 PositionAt(float t) const;

    void OnEnable() override;
    void Update() override;

    static void Describe(FieldTable<CutscenePath>& t);

private:
    float KeyTime(int i) const;
    void Apply();
    float elapsed_ = 0.0f;
};

}  // namespace eng
