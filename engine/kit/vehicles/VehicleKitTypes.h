#pragma once

namespace eng {

// Registers the vehicle kit: CarController, CarCamera, AIDriver, WaypointFollower, TrafficSystem.
void RegisterVehicleKitTypes();

}  // namespace eng
