/*
 * Adds a small rotation to the object's local rotation on each update, scaled by the frame time.
 */
#include "engine/kit/anim/Spinner.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {

void Spinner::Update() {
    const float len = glm::length(axis);
    if (len <= 0.0f || Time::deltaTime == 0.0f) return;
    Object& o = GetObject();
    // Multiplying on the right turns about the object's own axis; normalizing stops rounding error
    // from building up. 30 degrees per second over 0.02 s adds 0.6 degrees.
    o.local.rotation =
        glm::normalize(o.local.rotation * glm::angleAxis(glm::radians(degreesPerSecond * Time::deltaTime), axis / len));
}

void Spinner::Describe(FieldTable<Spinner>& t) {
    t.Field("axis", &Spinner::axis);
    t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
}

}  // namespace eng
