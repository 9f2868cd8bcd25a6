#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Registry.h"
#include "engine/physics/MeshRayGrid.h"

namespace eng {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    ++version_;
    Refresh();
}

ColliderShape MeshCollider::CreateShape(const Vec3& scale) const {
    ColliderShape s;
    if (!mesh_ || mesh_->TriangleCount() == 0 || mesh_->vertices.empty()) return s;
    // The shape reads the triangles in place: it keeps this mesh alive even if SetMesh replaces it.
    s.data = mesh_;
    btIndexedMesh part;
    part.m_numTriangles = mesh_->TriangleCount();
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh_->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto arrays = MakeBullet<btTriangleIndexVertexArray>();
    arrays->addIndexedMesh(part, PHY_INTEGER);
    auto mesh = MakeBullet<btBvhTriangleMeshShape>(arrays.get(), true, true);
    s.triangles = std::move(arrays);
    // Short rays (wheels) look up the triangles under them instead of walking the tree.
    if (std::shared_ptr<const MeshRayGrid> grid = MeshRayGrid::Build(*mesh)) {
        mesh->setUserIndex(MeshRayGrid::kShapeTag);
        mesh->setUserPointer(const_cast<MeshRayGrid*>(grid.get()));
        s.rayGrid = std::move(grid);
    }
    if (scale == Vec3(1.0f)) {
        s.shape = std::move(mesh);
        return s;
    }
    // A scaled mesh is a wrapper around the unscaled one, which it does not own: s.inner does.
    s.shape = MakeBullet<btScaledBvhTriangleMeshShape>(mesh.get(), btVector3(scale.x, scale.y, scale.z));
    s.inner = std::move(mesh);
    return s;
}

void MeshCollider::ShapeKey(float out[4]) const {
    out[0] = static_cast<float>(version_);
    out[1] = out[2] = out[3] = 0.0f;
}

void MeshCollider::Describe(FieldTable<MeshCollider>&) {}

}  // namespace eng
