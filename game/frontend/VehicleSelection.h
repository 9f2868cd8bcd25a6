#pragma once
#include "engine/core/Component.h"

// The garage of the main menu. For now only the chosen vehicle index lives here.
class VehicleSelection : public eng::Component {
public:
    // Index of the vehicle chosen in the garage; 0 at program start, not stored.
    static inline int _index = 0;
};
