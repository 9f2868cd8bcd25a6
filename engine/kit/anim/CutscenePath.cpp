/*
 * Turns elapsed time into a position on a polyline and writes it to the moved object. OnEnable
 * zeroes the clock and places the object at once, Update advances the clock, and both go through
 * Apply, which samples PositionAt for the position and, without lookAt, for the heading as well.
 */
#include "engine/kit/anim/CutscenePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

float CutscenePath::KeyTime(int i) const {
    const int n = static_cast<int>(points.size());
    // Explicit times count only when there is one per point; otherwise keys spread evenly: 5
    // points over 5 s put key 2 at 2.5 s.
    if (static_cast<int>(times.size()) == n) return times[static_cast<size_t>(i)];
    return n > 1 ? duration * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}

Vec3 CutscenePath::PositionAt(float t) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return Vec3(0.0f);
    if (t <= KeyTime(0)) return points.front();
    for (int i = 1; i < n; ++i) {
        const float t1 = KeyTime(i);
        if (t <= t1) {
            const float t0 = KeyTime(i - 1);
            // The earlier tests put t after t0 and no later than t1: keys at 2 s and 4 s give 0.5
            // at t = 3.
            const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
            return glm::mix(points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)], f);
        }
    }
    return points.back();
}

void CutscenePath::OnEnable() {
    elapsed_ = 0.0f;
    Apply();
}

void CutscenePath::Update() {
    elapsed_ += Time::deltaTime;
    Apply();
}

void CutscenePath::Apply() {
    if (points.empty()) return;
    Object& moved = target ? *target.Get() : GetObject();
    const Vec3 pos = PositionAt(elapsed_);
    Vec3 facing(0.0f);
    if (lookAt) {
        facing = lookAt.Get()->Position() - pos;
    } else if (faceAlongPath) {
        facing = PositionAt(elapsed_ + 0.05f) - pos;
        // At the last point the look-ahead yields no movement, so the heading comes from the
        // stretch just covered.
        if (glm::length(facing) < 1e-5f) facing = pos - PositionAt(elapsed_ - 0.05f);
    }
    moved.SetPosition(pos);
    if (glm::length(facing) > 1e-5f) moved.SetRotation(LookRotation(facing));
}

void CutscenePath::Describe(FieldTable<CutscenePath>& t) {
    t.Field("target", &CutscenePath::target);
    t.Field("points", &CutscenePath::points);
    t.Field("times", &CutscenePath::times);
    t.Field("duration", &CutscenePath::duration);
    t.Field("lookAt", &CutscenePath::lookAt);
    t.Field("faceAlongPath", &CutscenePath::faceAlongPath);
}

}  // namespace eng
