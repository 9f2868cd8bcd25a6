#pragma once

namespace eng {
class Object;
}

// The game's few writes to a vehicle's rigid body. Each throws MissingReference when the object
// carries no rigid body.
class Bodies {
public:
    // Linear drag of a vehicle being driven and of one left standing.
    static constexpr float DrivenDrag = 0.01f;
    static constexpr float ParkedDrag = 10.0f;

    static void SetDrag(eng::Object& o, float drag);
    static void SetMass(eng::Object& o, float mass);
    static void SetKinematic(eng::Object& o, bool kinematic);
};
