#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

namespace eng {

// A triangle mesh given by code (StaticMeshBuilder). Static or kinematic only: on a moving
// body it is left out with a warning.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    // Sets the triangles (shared: several colliders may use one mesh).
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
    const TriangleMesh* Mesh() const { return mesh_.get(); }

    ColliderShape CreateShape(const Vec3& scale) const override;
    void ShapeKey(float out[4]) const override;
    bool StaticOnly() const override { return true; }
    static void Describe(FieldTable<MeshCollider>& t);

private:
    std::shared_ptr<const TriangleMesh> mesh_;
    uint32_t version_ = 0;
};

}  // namespace eng
