#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionWorld;
class btCollisionObject;

namespace eng {

class StepRayCaster;

// Wheel rays for a raycast vehicle: solid colliders only (trigger volumes are not ground) and
// never the vehicle's own chassis. With `stepRays` (the physics world's) the rays are answered
// through its grid, with the same hits as the world's own ray test.
class VehicleRaycaster : public btVehicleRaycaster {
public:
    VehicleRaycaster(btCollisionWorld* world, const btCollisionObject* chassis, StepRayCaster* stepRays = nullptr)
        : world_(world), chassis_(chassis), stepRays_(stepRays) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld* world_;
    const btCollisionObject* chassis_;
    StepRayCaster* stepRays_;
};

}  // namespace eng
