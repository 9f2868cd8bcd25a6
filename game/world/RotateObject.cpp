/*
 * Adds a fixed turn about the object's local z axis each frame.
 */
#include "game/world/RotateObject.h"

#include "engine/core/Object.h"

void RotateObject::Update() {
    eng::Object& o = GetObject();
    // At the default 100 the step is 2000 degrees, five full turns plus a visible 200.
    o.local.rotation = o.local.rotation * glm::angleAxis(glm::radians(rotationSpeed * 20.0f), eng::Vec3(0, 0, 1));
}

void RotateObject::Describe(eng::FieldTable<RotateObject>& t) { t.Field("rotationSpeed", &RotateObject::rotationSpeed); }
