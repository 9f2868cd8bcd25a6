/*
 * Trails a target from behind and above and aims at a point over its origin. Enabling places the
 * camera at once; after that each LateUpdate eases it along in unscaled time.
 */
#include "engine/kit/flight/HelicopterCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

void HelicopterCamera::OnEnable() {
    target.Named("target");
    Place(0.0f, true);
}

void HelicopterCamera::LateUpdate() { Place(Time::unscaledDeltaTime, false); }

void HelicopterCamera::Place(float dt, bool snap) {
    const Object* t = target.Get();
    if (!t) return;
    Vec3 f = t->Forward();
    f.y = 0.0f;
    // A target pointing straight up or down has no ground heading, so +Z stands in.
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    const Vec3 want = t->Position() - f * distance + Vec3(0, height, 0);
    Object& self = GetObject();
    Vec3 p = want;
    if (!snap) {
        // Exponential easing behaves alike at any frame rate: a speed of 4 over 0.1 s closes about
        // 33% of the gap.
        const float k = 1.0f - std::exp(-std::max(followSpeed, 0.0f) * dt);
        p = glm::mix(self.Position(), want, k);
    }
    self.SetPosition(p);
    self.SetRotation(LookRotation(t->Position() + Vec3(0, lookHeight, 0) - p));
}

void HelicopterCamera::Describe(FieldTable<HelicopterCamera>& t) {
    t.Field("target", &HelicopterCamera::target);
    t.Field("distance", &HelicopterCamera::distance);
    t.Field("height", &HelicopterCamera::height);
    t.Field("followSpeed", &HelicopterCamera::followSpeed);
    t.Field("lookHeight", &HelicopterCamera::lookHeight);
}

}  // namespace eng
