/*
 * Answers the wheel rays of a Bullet raycast vehicle with a closest-hit query. WheelRay filters
 * what may be hit, and castRay runs it through stepRays_ when there is one, else through the
 * world.
 */
#include "engine/kit/vehicles/VehicleRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/StepRayCaster.h"

namespace eng {
namespace {
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestRayResultCallback(a, b), self_(self) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        // Both tests come before the group and mask check: a ray that starts within the chassis
        // must not find the car itself as ground.
        if (o == self_ || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(p);
    }
    const btCollisionObject* self_;
};
}  // namespace

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRay ray(from, to, chassis_);
    ray.m_collisionFilterGroup = PhysicsGroups::Query;
    ray.m_collisionFilterMask = PhysicsGroups::Solids;
    if (stepRays_)
        stepRays_->RayTest(*world_, from, to, ray);
    else
        world_->rayTest(from, to, ray);
    // On a miss, result is left untouched and the null return alone tells the vehicle so.
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

}  // namespace eng
