#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// Packs a colour (components 0..1) into RGBA8 as stored in vertices.
uint32_t PackColor(const Vec4& c);
// Unpacks an RGBA8 vertex colour.
Vec4 UnpackColor(uint32_t c);

// Surface kinds the shader knows (vertex `material`).
enum class Surface : uint8_t { Plain = 0, Windows = 1, LaneMark = 2 };

// One vertex of a flat-shaded mesh: every face has its own vertices so normals stay per face.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t color = 0xffffffffu;  // RGBA8
    uint8_t material = 0;          // Surface
    uint8_t emissive = 0;          // 0..255: how much the colour glows
    uint8_t pad0 = 0, pad1 = 0;
};
static_assert(sizeof(MeshVertex) == 32);

// A triangle mesh on the CPU: what primitives, glTF files and the static batcher produce.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};

    // Adds a flat quad (a, b, c, d counter-clockwise seen from outside) with its face normal.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, uint32_t color = 0xffffffffu);
    // Adds a flat triangle (counter-clockwise seen from outside).
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color = 0xffffffffu);
    // Recomputes the bounds from the vertices.
    void ComputeBounds();
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace eng
