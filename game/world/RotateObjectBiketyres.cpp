/*
 * Adds a fixed turn about the tyre's local x axis each frame.
 */
#include "game/world/RotateObjectBiketyres.h"

#include "engine/core/Object.h"

void RotateObjectBiketyres::Update() {
    eng::Object& o = GetObject();
    // Multiplying on the right keeps the axis local, so the tyre spins correctly however it is
    // tilted.
    o.local.rotation = o.local.rotation * glm::angleAxis(glm::radians(rotationSpeed * 20.0f), eng::Vec3(1, 0, 0));
}

void RotateObjectBiketyres::Describe(eng::FieldTable<RotateObjectBiketyres>& t) {
    t.Field("rotationSpeed", &RotateObjectBiketyres::rotationSpeed);
}
