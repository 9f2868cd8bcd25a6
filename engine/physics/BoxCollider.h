#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box of `size` (full edge lengths, in the object's local units) around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};

    ColliderShape CreateShape(const Vec3& scale) const override;
    void ShapeKey(float out[4]) const override;
    static void Describe(FieldTable<BoxCollider>& t);
};

}  // namespace eng
