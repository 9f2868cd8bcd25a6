#pragma once
#include <cstdint>
#include <map>
#include <tuple>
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
    // Adds one level of a thing drawn in levels of detail: drawn while the cell of its origin is `from` metres
    // or more but less than `to` (0: no limit) from the camera. Such meshes go into batches of
    // their own, in cells of `kLevelCell` metres, and a batch's distance is measured to its cell
    // (see CellDistance), so the levels of one cell take turns exactly: never both, never neither.
    void AddLevel(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive, uint8_t surface,
                  float from, float to);
    static constexpr float kLevelCell = 32.0f;
    // Forgets everything added.
    void Clear();
    const std::vector<Mesh>& Batches() const { return batches_; }

    // Where and how far a batch is drawn.
    struct BatchInfo {
        bool backdrop = false;  // meshes wider than two cells (ground, far backdrops): drawn last
        float from = 0.0f;      // nearest distance it is drawn from (0 but for far levels of detail)
        float to = 0.0f;        // farthest distance it is drawn at (0: no limit)
        bool level = false;     // one level of detail: its distance is CellDistance to its cell
        Vec2 cellMin{0.0f};     // the ground square (x, z) of a level batch's cell, kLevelCell wide
        Vec2 CellMax() const { return cellMin + Vec2(kLevelCell); }
    };
    const BatchInfo& Info(size_t i) const { return info_[i]; }
    // Distance on the ground from `eye` to the nearest point of the square lo..hi: the one measure
    // every level of a cell is chosen by.
    static float CellDistance(const Vec3& eye, const Vec2& lo, const Vec2& hi);
    size_t VertexCount() const;

private:
    Mesh& BatchFor(int64_t key, const BatchInfo& info, size_t extraVertices);
    size_t NewBatch(const BatchInfo& info);
    int64_t CellKey(const Vec3& p, float cell) const;
    // Appends the transformed vertices' mesh (or `count` indices of it) to batch `b`.
    void AddTransformed(Mesh& b, const Mesh& mesh, bool mirrored);
    void Append(Mesh& b, const uint32_t* tri, size_t count, bool mirrored, std::vector<int32_t>& remap);
    void Transform(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive, uint8_t surface);
    float cellSize_;
    size_t maxVertices_;
    std::vector<Mesh> batches_;
    std::vector<BatchInfo> info_;  // by batch
    std::unordered_map<int64_t, size_t> openBatch_;
    using LevelKey = std::tuple<int64_t, int64_t, float, float>;  // cell x, cell z, from, to
    std::map<LevelKey, size_t> openLevel_;
    std::vector<MeshVertex> transformed_;
    std::vector<int32_t> remap_;
};

}  // namespace eng
