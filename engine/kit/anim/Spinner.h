#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;

// Turns its object about a local axis at a steady rate of scaled time (turntables, fans, signs).
class Spinner : public Component {
public:
    Vec3 axis{0.0f, 1.0f, 0.0f};     // local axis, need not be unit length
    float degreesPerSecond = 30.0f;  // positive turns anticlockwise seen from the axis tip

    void Update() override;
    static void Describe(FieldTable<Spinner>& t);
};

}  // namespace eng
