#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

// Merges the meshes of things that never move into a few big meshes, one or more per square
// cell of the ground (so whole cells can be culled), with the world transform and colour baked
// into the vertices. A wide mesh of many triangles is split among the cells it covers.
class StaticBatcher {
public:
    // `cellSize` metres per cell side; a batch is split when it would pass `maxVertices`.
    explicit StaticBatcher(float cellSize = 128.0f, size_t maxVertices = 1u << 18);

    // Adds one mesh placed at `world`, tinted by `color` (or glowing in `emissive` when given).
    // Meshes with a `drawDistance` (metres, 0 for none) are batched apart from the others.
    void Add(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive, uint8_t surface,
             float drawDistance = 0.0f);
    // Forgets everything added.
    void Clear();
    const std::vector<Mesh>& Batches() const { return batches_; }
    // True for the batch of meshes wider than two cells (ground, far backdrops): drawn last.
    bool IsBackdrop(size_t i) const { return i < backdrop_.size() && backdrop_[i] != 0; }
    // Farthest distance batch i is drawn at (0: no limit).
    float DrawDistance(size_t i) const { return i < distance_.size() ? distance_[i] : 0.0f; }
    size_t VertexCount() const;

private:
    Mesh& BatchFor(int64_t key, bool backdrop, size_t extraVertices);
    int64_t CellKey(const Vec3& p) const;
    float cellSize_;
    size_t maxVertices_;
    std::vector<Mesh> batches_;
    std::vector<uint8_t> backdrop_;
    std::vector<float> distance_;
    float addDistance_ = 0.0f;
    std::unordered_map<int64_t, size_t> openBatch_;
    std::vector<MeshVertex> transformed_;
    std::vector<int32_t> remap_;
};

}  // namespace eng
