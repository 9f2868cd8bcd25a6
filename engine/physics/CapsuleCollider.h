#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule of total `height` (end to end, caps included) and `radius` around `center`, along
// the local axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape CreateShape(const Vec3& scale) const override;
    void ShapeKey(float out[4]) const override;
    static void Describe(FieldTable<CapsuleCollider>& t);
};

}  // namespace eng
