#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// Triangles for a static mesh collider: vertices and three indices per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace eng
