/*
 * Builds a Bullet sphere from the radius and the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Registry.h"

namespace eng {

ColliderShape SphereCollider::CreateShape(const Vec3& scale) const {
    Vec3 a = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1,-3,2) gives 1.5.
    // The floor keeps zero scale from collapsing it.
    float r = std::max(radius * std::max(a.x, std::max(a.y, a.z)), 0.005f);
    ColliderShape s;
    s.shape = MakeBullet<btSphereShape>(r);
    return s;
}

void SphereCollider::ShapeKey(float out[4]) const {
    out[0] = radius;
    out[1] = out[2] = out[3] = 0.0f;
}

void SphereCollider::Describe(FieldTable<SphereCollider>& t) {
    t.Field("radius", &SphereCollider::radius);
}

}  // namespace eng
