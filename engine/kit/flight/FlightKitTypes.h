#pragma once

namespace eng {

// Registers the helicopter types: HelicopterFlight, HelicopterCamera.
void RegisterFlightKitTypes();

}  // namespace eng
