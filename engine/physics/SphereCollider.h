#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A sphere of `radius` around `center` (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape CreateShape(const Vec3& scale) const override;
    void ShapeKey(float out[4]) const override;
    static void Describe(FieldTable<SphereCollider>& t);
};

}  // namespace eng
