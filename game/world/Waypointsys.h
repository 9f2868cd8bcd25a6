#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

// Marks a waypoint for level designers: a coloured sphere and an optional icon drawn by scene
// tools. It does nothing while the game runs.
class Waypointsys : public eng::Component {
public:
    eng::Vec4 color{1.0f, 0.0f, 0.0f, 1.0f};
    float radius = 0.25f;
    std::string iconName;
    static void Describe(eng::FieldTable<Waypointsys>& t) {
        t.Field("color", &Waypointsys::color);
        t.Field("radius", &Waypointsys::radius);
        t.Field("iconName", &Waypointsys::iconName);
    }
};
