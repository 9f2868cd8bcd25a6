#pragma once
#include <string>

#include "engine/core/Transform.h"

namespace eng {

class CarController;
class Object;
class World;

// Builds a drivable vehicle by code: a root object with a RigidBody, a chassis BoxCollider and a
// CarController (traffic spawns, tests, benchmarks). Scenes build theirs from prefabs instead.
class VehicleBuilder {
public:
    // A 1200 kg car (or a 300 kg quad bike) standing at `position`, facing `yawDegrees`.
    static CarController* Make(World& world, const std::string& name, const Vec3& position, float yawDegrees = 0.0f,
                               bool quadBike = false, Object* parent = nullptr);
};

}  // namespace eng
