#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

// A flat-shaded vertex that moves with up to four joints of a skin.
struct SkinnedVertex {
    MeshVertex base;
    uint8_t joints[4] = {0, 0, 0, 0};   // indices into the skin's joint list
    uint8_t weights[4] = {0, 0, 0, 0};  // 0..255, adding up to 255 (all 0: follows no joint)
};
static_assert(sizeof(SkinnedVertex) == 40);

// A skinned triangle mesh on the CPU, in the bind pose.
struct SkinnedMesh {
    static constexpr int kMaxJoints = 64;
    std::vector<SkinnedVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    int skin = 0;        // the skin of the model the joints index
    int jointCount = 0;  // joints of that skin

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

}  // namespace eng
