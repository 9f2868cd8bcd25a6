/*
 * Appends triangles, quads and boxes to one growing vertex and index list, which Build hands over
 * as a shared mesh. Triangles and quads get vertices of their own, while the faces of a box share
 * its eight corners.
 */
#include "engine/physics/StaticMeshBuilder.h"

namespace eng {

uint32_t StaticMeshBuilder::Vertex(const Vec3& v) {
    mesh_.vertices.push_back(v);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void StaticMeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    uint32_t ia = Vertex(a), ib = Vertex(b), ic = Vertex(c);
    mesh_.indices.insert(mesh_.indices.end(), {ia, ib, ic});
}

void StaticMeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    uint32_t ia = Vertex(a), ib = Vertex(b), ic = Vertex(c), id = Vertex(d);
    mesh_.indices.insert(mesh_.indices.end(), {ia, ib, ic, ia, ic, id});
}

void StaticMeshBuilder::AddBox(const Vec3& centre, const Vec3& size, const Quat& rotation) {
    Vec3 h = size * 0.5f;
    Vec3 p[8];
    // The bits of i choose the signs for x, y and z: corner 5 (binary 101) is +x, -y, +z. The
    // faces table relies on this numbering.
    for (int i = 0; i < 8; ++i)
        p[i] = centre + rotation * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    for (auto& v : p) mesh_.vertices.push_back(v);
    // Faces counter-clockwise seen from outside.
    static const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& f : faces)
        mesh_.indices.insert(mesh_.indices.end(),
                             {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

void StaticMeshBuilder::AddGround(float minX, float minZ, float maxX, float maxZ, float y) {
    // Going along +z before +x makes the normal point to +y; this needs minX < maxX and minZ <
    // maxZ.
    AddQuad(Vec3(minX, y, minZ), Vec3(minX, y, maxZ), Vec3(maxX, y, maxZ), Vec3(maxX, y, minZ));
}

std::shared_ptr<const TriangleMesh> StaticMeshBuilder::Build() {
    auto m = std::make_shared<TriangleMesh>(std::move(mesh_));
    // A moved-from mesh has no guaranteed contents, so the builder takes a fresh one.
    mesh_ = TriangleMesh{};
    return m;
}

}  // namespace eng
