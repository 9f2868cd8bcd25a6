#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

// Spins an object about its own z axis by a fixed step each frame (fans, signs, beacons).
class RotateObject : public eng::Component {
public:
    float rotationSpeed = 100.0f;  // the step is rotationSpeed x 20 degrees a frame
    void Update() override;
    static void Describe(eng::FieldTable<RotateObject>& t);
};
