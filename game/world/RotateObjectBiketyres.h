#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

// Spins a bike tyre about its own x axis by a fixed step each frame.
class RotateObjectBiketyres : public eng::Component {
public:
    float rotationSpeed = 100.0f;  // the step is rotationSpeed x 20 degrees a frame
    void Update() override;
    static void Describe(eng::FieldTable<RotateObjectBiketyres>& t);
};
