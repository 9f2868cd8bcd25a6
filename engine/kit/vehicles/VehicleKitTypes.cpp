/*
 * Binds each vehicle component class to a text name in the Registry. One call to
 * RegisterVehicleKitTypes covers the whole kit, so a component added to the kit needs its own line
 * there.
 */
#include "engine/kit/vehicles/VehicleKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/vehicles/WaypointFollower.h"

namespace eng {

void RegisterVehicleKitTypes() {
    Registry::Register<CarController>("CarController");
    Registry::Register<CarCamera>("CarCamera");
    Registry::Register<AIDriver>("AIDriver");
    Registry::Register<WaypointFollower>("WaypointFollower");
    Registry::Register<TrafficSystem>("TrafficSystem");
}

}  // namespace eng
