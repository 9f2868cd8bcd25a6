/*
 * Makes the helicopter flight and camera components known to the registry under the names given
 * here.
 */
#include "engine/kit/flight/FlightKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/flight/HelicopterCamera.h"
#include "engine/kit/flight/HelicopterFlight.h"

namespace eng {

void RegisterFlightKitTypes() {
    Registry::Register<HelicopterFlight>("HelicopterFlight");
    Registry::Register<HelicopterCamera>("HelicopterCamera");
}

}  // namespace eng
