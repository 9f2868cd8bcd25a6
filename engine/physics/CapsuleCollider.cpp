/*
 * Turns a total height, radius and axis into the Bullet capsule for that axis, whose length
 * argument covers only the cylinder between the caps.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Registry.h"

namespace eng {

ColliderShape CapsuleCollider::CreateShape(const Vec3& scale) const {
    Vec3 a = glm::abs(scale);
    // An out-of-range direction falls back to y.
    int axis = direction < 0 || direction > 2 ? 1 : direction;
    float along = a[axis];
    float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    float r = std::max(radius * across, 0.005f);
    // Height 2 and radius 0.5 at scale 1 leave a cylinder of 1. The radius follows the larger
    // cross-axis scale, and once the caps use up the height the shape is a sphere.
    float cylinder = std::max(height * along - 2.0f * r, 0.0f);
    ColliderShape s;
    if (axis == 0)
        s.shape = MakeBullet<btCapsuleShapeX>(r, cylinder);
    else if (axis == 2)
        s.shape = MakeBullet<btCapsuleShapeZ>(r, cylinder);
    else
        s.shape = MakeBullet<btCapsuleShape>(r, cylinder);
    return s;
}

void CapsuleCollider::ShapeKey(float out[4]) const {
    out[0] = radius;
    out[1] = height;
    out[2] = static_cast<float>(direction);
    out[3] = 0.0f;
}

void CapsuleCollider::Describe(FieldTable<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

}  // namespace eng
