#pragma once

namespace eng {

// Registers CityGenerator, BirdFlock and LightFlasher.
void RegisterKitWorldTypes();

}  // namespace eng
