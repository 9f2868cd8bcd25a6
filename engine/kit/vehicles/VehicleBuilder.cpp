/*
 * Assembles a drivable vehicle from code: an object with a box chassis, a rigid body and a
 * controller, in car or quad bike proportions.
 */
#include "engine/kit/vehicles/VehicleBuilder.h"

#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace eng {

CarController* VehicleBuilder::Make(World& world, const std::string& name, const Vec3& position, float yawDegrees,
                                    bool quadBike, Object* parent) {
    Object* o = world.CreateObject(name, parent);
    o->SetPosition(position);
    o->SetRotation(QuatFromEuler(Vec3(0.0f, yawDegrees, 0.0f)));
    auto* box = o->AddComponent<BoxCollider>();
    if (quadBike) {
        box->size = Vec3(1.1f, 0.6f, 1.9f);
        box->center = Vec3(0.0f, 0.65f, 0.0f);
    } else {
        // The box's underside sits 0.45 m above the object's origin (0.9 - 0.45), and the quad
        // bike's 0.35 m.
        box->size = Vec3(1.8f, 0.9f, 4.3f);
        box->center = Vec3(0.0f, 0.9f, 0.0f);
    }
    auto* rb = o->AddComponent<RigidBody>();
    rb->mass = quadBike ? 300.0f : 1200.0f;
    rb->drag = 0.01f;
    rb->angularDrag = 0.5f;
    auto* car = o->AddComponent<CarController>();
    car->quadBike = quadBike;
    // Must come before the centre of mass is copied, or the body would get the car's value.
    if (quadBike) car->ApplyQuadBikeDefaults();
    rb->centerOfMass = car->centerOfMass;
    return car;
}

}  // namespace eng
