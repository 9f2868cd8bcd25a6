/*
 * Builds a Bullet box from the scaled size, using absolute half extents so mirrored scales work
 * and a small minimum so flat boxes keep some thickness.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Registry.h"

namespace eng {

ColliderShape BoxCollider::CreateShape(const Vec3& scale) const {
    Vec3 h = glm::abs(size * scale) * 0.5f;
    h = glm::max(h, Vec3(0.005f));
    ColliderShape s;
    s.shape = MakeBullet<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Keep the margin inside small boxes.
    float m = std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.2f);
    s.shape->setMargin(m);
    return s;
}

void BoxCollider::ShapeKey(float out[4]) const {
    out[0] = size.x;
    out[1] = size.y;
    out[2] = size.z;
    out[3] = 0.0f;
}

void BoxCollider::Describe(FieldTable<BoxCollider>& t) {
    t.Field("size", &BoxCollider::size);
}

}  // namespace eng
