/*
 * Builds flat-shaded geometry face by face, each with its own vertices and a normal taken from its
 * winding, and packs colours into the vertex format.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Clamping first keeps a value above 1 from spilling into the next channel's bits; 0.5 becomes
// 127.5 and rounds to 128.
uint32_t ToByte(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Red sits in the lowest byte: opaque red (1, 0, 0, 1) packs to 0xff0000ff.
uint32_t PackColor(const Vec4& c) { return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24); }

Vec4 UnpackColor(uint32_t c) {
    return Vec4(static_cast<float>(c & 0xff), static_cast<float>((c >> 8) & 0xff), static_cast<float>((c >> 16) & 0xff),
                static_cast<float>(c >> 24)) /
           255.0f;
}

void Mesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint32_t color) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Corners on one line give a zero cross product, so the normal falls back to up instead of
    // dividing by zero.
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
    auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3* p : {&a, &b, &c, &d}) vertices.push_back({*p, n, color});
    // Both triangles share the diagonal a-c and keep the winding. The normal comes from a, b and c
    // alone, so d must lie in their plane.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
    auto base = static_cast<uint32_t>(vertices.size());
    for (const Vec3* p : {&a, &b, &c}) vertices.push_back({*p, n, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0.0f);
        return;
    }
    // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
    // it.
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

}  // namespace eng
