#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
const char* const kShapeNames[] = {"box", "cylinder", "sphere", "plane", "capsule", "wedge", "cone"};
static_assert(sizeof(kShapeNames) / sizeof(kShapeNames[0]) == static_cast<size_t>(PrimitiveShape::Count));

// Every primitive is convex around the origin: faces are turned so their normal points away from it.
// `inside` is a point strictly inside the solid (the origin unless a face plane runs through it).
void Quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& inside = Vec3(0.0f)) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f) std::swap(b, d);
    m.AddQuad(a, b, c, d);
}
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec3& inside = Vec3(0.0f)) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
    m.AddTriangle(a, b, c);
}
int Sides(int segments) { return std::clamp(segments, 3, 64); }
Vec3 Ring(float radius, int i, int n, float y) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    return Vec3(radius * std::cos(a), y, radius * std::sin(a));
}
// A ring band between two heights of a round shape, plus optional flat caps.
void Band(Mesh& m, float r0, float y0, float r1, float y1, int n) {
    for (int i = 0; i < n; ++i) {
        Vec3 a = Ring(r0, i, n, y0), b = Ring(r0, i + 1, n, y0), c = Ring(r1, i + 1, n, y1), d = Ring(r1, i, n, y1);
        if (r0 <= 1e-6f) Tri(m, a, c, d);
        else if (r1 <= 1e-6f) Tri(m, a, b, c);
        else Quad(m, a, b, c, d);
    }
}
void Cap(Mesh& m, float r, float y, int n) {
    // Fan over the ring's own vertices: n-2 triangles, one shared normal.
    Vec3 first = Ring(r, 0, n, y);
    for (int i = 1; i + 1 < n; ++i) Tri(m, first, Ring(r, i, n, y), Ring(r, i + 1, n, y));
}
// Rings of a sphere of radius r centred at (0, cy, 0), from latitude lat0 to lat1 (radians).
void SphereBands(Mesh& m, float r, float cy, float lat0, float lat1, int rings, int n) {
    for (int k = 0; k < rings; ++k) {
        float a0 = lat0 + (lat1 - lat0) * static_cast<float>(k) / static_cast<float>(rings);
        float a1 = lat0 + (lat1 - lat0) * static_cast<float>(k + 1) / static_cast<float>(rings);
        Band(m, r * std::cos(a0), cy + r * std::sin(a0), r * std::cos(a1), cy + r * std::sin(a1), n);
    }
}
}  // namespace

bool PrimitiveShapeByName(const std::string& name, PrimitiveShape& out) {
    for (size_t i = 0; i < static_cast<size_t>(PrimitiveShape::Count); ++i)
        if (name == kShapeNames[i]) {
            out = static_cast<PrimitiveShape>(i);
            return true;
        }
    return false;
}

const char* PrimitiveShapeName(PrimitiveShape s) {
    return s < PrimitiveShape::Count ? kShapeNames[static_cast<size_t>(s)] : "?";
}

Mesh Primitives::Box(const Vec3& size) {
    Mesh m;
    Vec3 h = size * 0.5f;
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    Quad(m, p[0], p[1], p[3], p[2]);  // -z
    Quad(m, p[4], p[5], p[7], p[6]);  // +z
    Quad(m, p[0], p[2], p[6], p[4]);  // -x
    Quad(m, p[1], p[3], p[7], p[5]);  // +x
    Quad(m, p[0], p[1], p[5], p[4]);  // -y
    Quad(m, p[2], p[3], p[7], p[6]);  // +y
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Plane(const Vec3& size) {
    Mesh m;
    float x = size.x * 0.5f, z = size.z * 0.5f;
    // Not closed, so the winding is fixed by hand: counter-clockwise seen from above.
    m.AddQuad(Vec3(-x, 0, -z), Vec3(-x, 0, z), Vec3(x, 0, z), Vec3(x, 0, -z));
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Cylinder(const Vec3& size, int segments) {
    Mesh m;
    int n = Sides(segments);
    float r = size.x * 0.5f, h = size.y * 0.5f;
    Band(m, r, -h, r, h, n);
    Cap(m, r, -h, n);
    Cap(m, r, h, n);
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Cone(const Vec3& size, int segments) {
    Mesh m;
    int n = Sides(segments);
    float r = size.x * 0.5f, h = size.y * 0.5f;
    Band(m, r, -h, 0.0f, h, n);
    Cap(m, r, -h, n);
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Sphere(const Vec3& size, int segments) {
    Mesh m;
    int n = Sides(segments);
    int rings = std::max(2, n / 2);
    SphereBands(m, size.x * 0.5f, 0.0f, -kPi * 0.5f, kPi * 0.5f, rings, n);
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Capsule(const Vec3& size, int segments) {
    Mesh m;
    int n = Sides(segments);
    float r = size.x * 0.5f;
    float body = std::max(0.0f, size.y - 2.0f * r) * 0.5f;
    int rings = std::max(1, n / 4);
    SphereBands(m, r, -body, -kPi * 0.5f, 0.0f, rings, n);
    if (body > 0.0f) Band(m, r, -body, r, body, n);
    SphereBands(m, r, body, 0.0f, kPi * 0.5f, rings, n);
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Wedge(const Vec3& size) {
    Mesh m;
    Vec3 h = size * 0.5f;
    Vec3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
    Vec3 t0(-h.x, h.y, -h.z), t1(h.x, h.y, -h.z);
    // The slope's plane runs through the box centre: judge outside from the prism's own centroid.
    Vec3 in(0.0f, -h.y / 3.0f, -h.z / 3.0f);
    Quad(m, b0, b1, b2, b3, in);  // bottom
    Quad(m, b0, b1, t1, t0, in);  // back wall
    Quad(m, t0, t1, b2, b3, in);  // slope
    Tri(m, b0, t0, b3, in);       // sides
    Tri(m, b1, t1, b2, in);
    m.ComputeBounds();
    return m;
}

Mesh Primitives::Make(PrimitiveShape shape, const Vec3& size, int segments) {
    switch (shape) {
        case PrimitiveShape::Cylinder: return Cylinder(size, segments);
        case PrimitiveShape::Sphere: return Sphere(size, segments);
        case PrimitiveShape::Plane: return Plane(size);
        case PrimitiveShape::Capsule: return Capsule(size, segments);
        case PrimitiveShape::Wedge: return Wedge(size);
        case PrimitiveShape::Cone: return Cone(size, segments);
        default: return Box(size);
    }
}

}  // namespace eng
