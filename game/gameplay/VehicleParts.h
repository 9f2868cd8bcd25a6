#pragma once

// The children of the player's vehicles, by index. Scenes and rules address a vehicle's parts by
// position, so these indices are fixed. A car and a quad bike both keep seven indexed children
// (a quad bike has empty ones where it has no part); their models follow from index 7.
//
// scripts/gen-gameplay-scene.py reads this file to build the vehicle prefabs: keep each entry a
// `static constexpr int Name = index;` line inside its struct.

// A car: a root tagged "Car" with the rigid body and the car controller.
struct CarPart {
    static constexpr int Driving = 0;      // shown while the player drives it; hidden on the wheel view
    static constexpr int BrakeLights = 1;  // shown while the brake is held
    static constexpr int SirenLights = 2;  // shown while the siren is on
    static constexpr int Indicators = 3;   // the indicator group (IndicatorPart)
    static constexpr int Boarding = 4;     // shown during the seating wait
    static constexpr int CutScene = 5;     // shown while the car waits in the level 1 start cut-scene
    static constexpr int Marker = 6;       // hidden once the player chooses to drive this car
};

// The lamps of a car's indicator group.
struct IndicatorPart {
    static constexpr int Left = 0;
    static constexpr int Right = 1;
};

// A quad bike: a root tagged "Quard". Index 3 is its cut-scene object where a car has indicators.
struct QuadPart {
    static constexpr int Driving = 0;      // shown while the player rides it
    static constexpr int SirenLights = 2;  // as on a car
    static constexpr int CutScene = 3;     // shown while it waits in the level 1 start cut-scene
    static constexpr int Cover = 4;        // hidden when the quad bike is boarded
};

// The helicopter (the object carrying the flight controller).
struct HelicopterPart {
    static constexpr int Parked = 0;  // hidden when the helicopter is boarded
};

// The siren buttons and the driving-state rules act on a car or a quad bike alike.
static_assert(CarPart::SirenLights == QuadPart::SirenLights && CarPart::Driving == QuadPart::Driving);
