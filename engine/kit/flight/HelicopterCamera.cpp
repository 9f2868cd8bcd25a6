#include "engine/kit/flight/HelicopterCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// Rotation whose forward (+Z) points along `d`, kept upright.
Quat LookAlong(const Vec3& d) {
    const float len = glm::length(d);
    if (len < 1e-5f) return Quat(1, 0, 0, 0);
    const Vec3 n = d / len;
    const float yaw = std::atan2(n.x, n.z);
    const float pitch = std::asin(std::clamp(-n.y, -1.0f, 1.0f));
    return glm::angleAxis(yaw, Vec3(0, 1, 0)) * glm::angleAxis(pitch, Vec3(1, 0, 0));
}
}  // namespace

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
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    const Vec3 want = t->Position() - f * distance + Vec3(0, height, 0);
    Object& self = GetObject();
    Vec3 p = want;
    if (!snap) {
        const float k = 1.0f - std::exp(-std::max(followSpeed, 0.0f) * dt);
        p = glm::mix(self.Position(), want, k);
    }
    self.SetPosition(p);
    self.SetRotation(LookAlong(t->Position() + Vec3(0, lookHeight, 0) - p));
}

void HelicopterCamera::Describe(FieldTable<HelicopterCamera>& t) {
    t.Field("target", &HelicopterCamera::target);
    t.Field("distance", &HelicopterCamera::distance);
    t.Field("height", &HelicopterCamera::height);
    t.Field("followSpeed", &HelicopterCamera::followSpeed);
    t.Field("lookHeight", &HelicopterCamera::lookHeight);
}

}  // namespace eng
