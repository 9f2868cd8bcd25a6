/*
 * Keeps every enabled light in one shared list in the order of enabling, so the newest is the main
 * one and disabling it hands over to the one before.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace eng {

Vec3 Light::Direction() const {
    // A zero vector cannot be normalised, so a near-zero `direction` falls back to the object's
    // forward.
    Vec3 d = glm::length(direction) > 1e-6f ? direction : GetObject().Forward();
    return glm::normalize(d);
}

Light* Light::Main() { return lights_.empty() ? nullptr : lights_.back(); }

void Light::OnEnable() {
    if (live_) return;
    live_ = true;
    lights_.push_back(this);
}

void Light::OnDisable() {
    // The destructor calls this too, so a second call must do nothing.
    if (!live_) return;
    live_ = false;
    lights_.erase(std::remove(lights_.begin(), lights_.end(), this), lights_.end());
}

void Light::Describe(FieldTable<Light>& t) {
    t.Field("direction", &Light::direction);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("ambient", &Light::ambient);
}

}  // namespace eng
