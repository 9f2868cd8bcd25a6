#pragma once
#include <memory>

#include "engine/physics/TriangleMesh.h"

namespace eng {

// Collects triangles for a MeshCollider (ground, roads, building blocks made by code):
//   StaticMeshBuilder b; b.AddQuad(...); b.AddBox(...); meshCollider->SetMesh(b.Build());
class StaticMeshBuilder {
public:
    // One triangle; its front face is counter-clockwise seen from outside.
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    // The six faces of a box of `size` centred at `centre`, turned by `rotation`.
    void AddBox(const Vec3& centre, const Vec3& size, const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A flat rectangle at height `y` from (minX, minZ) to (maxX, maxZ), facing up.
    void AddGround(float minX, float minZ, float maxX, float maxZ, float y = 0.0f);
    int TriangleCount() const { return mesh_.TriangleCount(); }
    // The mesh built so far; the builder starts empty again.
    std::shared_ptr<const TriangleMesh> Build();

private:
    uint32_t Vertex(const Vec3& v);
    TriangleMesh mesh_;
};

}  // namespace eng
