#pragma once
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <vector>

class btBvhTriangleMeshShape;
class btQuantizedBvh;
class btTriangleCallback;

namespace eng {

// A grid over the x-z plane of a triangle mesh shape's tree leaves, for short rays. A ray is
// answered exactly as btBvhTriangleMeshShape::performRaycast answers it: the same triangles pass
// the same two leaf tests (quantized box, then the ray against the leaf's box) and reach the
// callback in the same order (tree order), so hits, ties and normals are bit for bit Bullet's.
// Only the leaves listed in the cells under the ray are looked at instead of walking the tree
// from its root, where a big flat ground triangle keeps every level of the tree open.
class MeshRayGrid {
public:
    // A mesh shape whose user index is this has its grid as its user pointer.
    static constexpr int kShapeTag = 0x4d524701;

    // The grid of `shape`'s tree, or nullptr when it has none that can be used (no quantized
    // tree, or too many cell entries). The shape must outlive the grid and keep its tree.
    static std::unique_ptr<MeshRayGrid> Build(btBvhTriangleMeshShape& shape);
    ~MeshRayGrid();

    // Reports the triangles the ray from `from` to `to` (the mesh's own space) overlaps to `cb`,
    // as performRaycast would. False, with nothing reported, when the ray crosses more cells
    // than the grid serves (a long ray): use performRaycast then.
    bool Raycast(btTriangleCallback& cb, const btVector3& from, const btVector3& to) const;

    int LeafCount() const { return static_cast<int>(leaves_.size()); }
    int CellCount() const { return nx_ * nz_; }

private:
    struct Leaf {
        btVector3 triangle[3];  // as the tree's node callback builds them (mesh scaling applied)
        btVector3 bounds[2];    // the leaf's box, unquantized
        int part;
        int triangleIndex;
    };
    struct QuantizedBox {
        unsigned short min[3], max[3];
    };
    MeshRayGrid() = default;
    int CellX(float x) const;
    int CellZ(float z) const;

    const btQuantizedBvh* bvh_ = nullptr;
    std::vector<Leaf> leaves_;          // in tree order
    std::vector<QuantizedBox> boxes_;   // the leaves' quantized boxes, apart (scanned first)
    std::vector<uint32_t> cellStart_;   // per cell, into cellLeaves_ (one more than cells)
    std::vector<uint32_t> cellLeaves_;  // leaf indices, ascending within each cell
    float minX_ = 0.0f, minZ_ = 0.0f;   // the grid's extent (the leaves' boxes, grown by slack_)
    float maxX_ = 0.0f, maxZ_ = 0.0f;
    float slack_ = 0.0f;
    float invCell_ = 1.0f;
    int nx_ = 0, nz_ = 0;
};

}  // namespace eng
