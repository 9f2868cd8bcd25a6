/*
 * Sorts the leaves of a Bullet mesh tree into square x-z cells once, then answers short rays from
 * the cells beneath them. Build copies each leaf's triangle and box, measures their extent, picks
 * a cell size and fills the cells by counting sort. Raycast prepares the ray as Bullet does,
 * gathers the leaves that pass both box tests and calls back at the end in ascending leaf order. A
 * false result means the caller has to walk the tree itself. Queries change nothing in the grid;
 * their working list lives on the stack.
 */
#include "engine/physics/MeshRayGrid.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kMinCell = 4.0f;       // metres (mesh units)
constexpr int kMaxCellsPerAxis = 512;  // bigger meshes get bigger cells
constexpr int kMaxRayCells = 64;       // longer rays walk the tree
constexpr size_t kMaxPassed = 256;     // leaves a ray may overlap (more: the tree is walked)
// At four bytes an entry this caps cellLeaves_ at 64 MiB and keeps the offsets well within 32
// bits.
constexpr uint64_t kMaxEntries = 1u << 24;

// How far outside a leaf's box a ray may pass and still be let through by the ray-box test's
// rounding: leaves are listed in every cell within this distance.
float Slack(float extent) {
    // The second term follows the loss of float precision at large coordinates: an extent of 1000
    // gives 0.01 + 0.01 = 0.02.
    return 0.01f + 1e-5f * extent;
}

}  // namespace

MeshRayGrid::~MeshRayGrid() = default;

std::unique_ptr<MeshRayGrid> MeshRayGrid::Build(btBvhTriangleMeshShape& shape) {
    btOptimizedBvh* bvh = shape.getOptimizedBvh();
    // Raycast compares quantized boxes, so a tree without them cannot be served.
    if (!bvh || !bvh->isQuantized()) return nullptr;
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return nullptr;
    // The tree's nodes: the root's escape index spans them all.
    const int count = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (count <= 0 || count > nodes.size()) return nullptr;

    std::unique_ptr<MeshRayGrid> g(new MeshRayGrid);
    // Borrowed, not owned: Raycast quantizes each ray with this tree, because the stored boxes are
    // in its units.
    g->bvh_ = bvh;
    btStridingMeshInterface* mesh = shape.getMeshInterface();
    const btVector3& meshScaling = mesh->getScaling();
    for (int i = 0; i < count; ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (!node.isLeafNode()) continue;
        Leaf leaf;
        leaf.part = node.getPartId();
        leaf.triangleIndex = node.getTriangleIndex();
        QuantizedBox box;
        for (int k = 0; k < 3; ++k) {
            box.min[k] = node.m_quantizedAabbMin[k];
            box.max[k] = node.m_quantizedAabbMax[k];
        }
        // Pushed in the same pass as the leaf, so one index addresses both boxes_ and leaves_.
        g->boxes_.push_back(box);
        leaf.bounds[0] = bvh->unQuantize(node.m_quantizedAabbMin);
        leaf.bounds[1] = bvh->unQuantize(node.m_quantizedAabbMax);
        // The triangle as the tree's node callback reads it.
        const unsigned char* vertexbase;
        int numverts, stride, indexstride, numfaces;
        PHY_ScalarType type, indicestype;
        const unsigned char* indexbase;
        mesh->getLockedReadOnlyVertexIndexBase(&vertexbase, numverts, type, stride, &indexbase, indexstride, numfaces,
                                               indicestype, leaf.part);
        const unsigned char* gfx = indexbase + leaf.triangleIndex * indexstride;
        for (int j = 2; j >= 0; j--) {
            int index = 0;
            switch (indicestype) {
                case PHY_INTEGER:
                    index = static_cast<int>(reinterpret_cast<const unsigned int*>(gfx)[j]);
                    break;
                case PHY_SHORT:
                    index = reinterpret_cast<const unsigned short*>(gfx)[j];
                    break;
                case PHY_UCHAR:
                    index = gfx[j];
                    break;
                default:
                    break;
            }
            if (type == PHY_FLOAT) {
                const float* v = reinterpret_cast<const float*>(vertexbase + index * stride);
                leaf.triangle[j] =
                    btVector3(v[0] * meshScaling.getX(), v[1] * meshScaling.getY(), v[2] * meshScaling.getZ());
            } else {
                // Doubles are narrowed before scaling; scaling first could round to a different
                // last bit.
                const double* v = reinterpret_cast<const double*>(vertexbase + index * stride);
                leaf.triangle[j] = btVector3(btScalar(v[0]) * meshScaling.getX(), btScalar(v[1]) * meshScaling.getY(),
                                             btScalar(v[2]) * meshScaling.getZ());
            }
        }
        mesh->unLockReadOnlyVertexBase(leaf.part);
        g->leaves_.push_back(leaf);
    }
    // The extent below starts from the first leaf, so there has to be one.
    if (g->leaves_.empty()) return nullptr;

    float minX = g->leaves_[0].bounds[0].x(), maxX = g->leaves_[0].bounds[1].x();
    float minZ = g->leaves_[0].bounds[0].z(), maxZ = g->leaves_[0].bounds[1].z();
    for (const Leaf& l : g->leaves_) {
        minX = std::min(minX, l.bounds[0].x());
        maxX = std::max(maxX, l.bounds[1].x());
        minZ = std::min(minZ, l.bounds[0].z());
        maxZ = std::max(maxZ, l.bounds[1].z());
    }
    if (!(std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minZ) && std::isfinite(maxZ))) return nullptr;
    // The largest coordinate counts, not the width: a mesh from 900 to 1000 needs the slack of
    // 1000.
    const float reach = std::max({std::abs(minX), std::abs(maxX), std::abs(minZ), std::abs(maxZ)});
    g->slack_ = Slack(reach);
    minX -= g->slack_;
    minZ -= g->slack_;
    maxX += g->slack_;
    maxZ += g->slack_;
    // Cells are square and the longer side decides. Up to 2048 the minimum of 4 holds; a side of
    // 4096 gives cells of 8.
    const float cell = std::max(kMinCell, std::max(maxX - minX, maxZ - minZ) / kMaxCellsPerAxis);
    g->minX_ = minX;
    g->minZ_ = minZ;
    g->maxX_ = maxX;
    g->maxZ_ = maxZ;
    g->invCell_ = 1.0f / cell;
    // The added one covers the remainder: 10 units in cells of 4 give 2.5, cut to 2, so 3 cells. A
    // side at the full 512 cells needs a 513th, hence the upper bound.
    g->nx_ = std::clamp(static_cast<int>((maxX - minX) * g->invCell_) + 1, 1, kMaxCellsPerAxis + 1);
    g->nz_ = std::clamp(static_cast<int>((maxZ - minZ) * g->invCell_) + 1, 1, kMaxCellsPerAxis + 1);

    // Counting sort of the leaves into the cells their (slightly grown) boxes touch, in tree order.
    const size_t cells = static_cast<size_t>(g->nx_) * static_cast<size_t>(g->nz_);
    g->cellStart_.assign(cells + 1, 0);
    uint64_t entries = 0;
    for (const Leaf& l : g->leaves_) {
        const int x0 = g->CellX(l.bounds[0].x() - g->slack_), x1 = g->CellX(l.bounds[1].x() + g->slack_);
        const int z0 = g->CellZ(l.bounds[0].z() - g->slack_), z1 = g->CellZ(l.bounds[1].z() + g->slack_);
        entries += static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(z1 - z0 + 1);
        // Checked before this leaf's cells are counted, so one huge leaf cannot run the loop past
        // the limit.
        if (entries > kMaxEntries) return nullptr;
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++g->cellStart_[static_cast<size_t>(z) * g->nx_ + x + 1];
    }
    // Counts were stored one slot late, so a running sum turns them into start offsets. Counts 2,
    // 0, 3 are held as 0, 2, 0, 3 and become 0, 2, 2, 5; the middle cell is empty as its start
    // equals its end.
    for (size_t c = 0; c < cells; ++c) g->cellStart_[c + 1] += g->cellStart_[c];
    g->cellLeaves_.resize(entries);
    // The next free slot of each cell. It is a copy, because cellStart_ has to keep the starts for
    // the queries.
    std::vector<uint32_t> fill(g->cellStart_.begin(), g->cellStart_.end() - 1);
    // Going through the leaves in order leaves each cell's list ascending, which lets Raycast skip
    // sorting for a single cell. The cell ranges must match those of the counting pass, or entries
    // would spill into a neighbour.
    for (size_t i = 0; i < g->leaves_.size(); ++i) {
        const Leaf& l = g->leaves_[i];
        const int x0 = g->CellX(l.bounds[0].x() - g->slack_), x1 = g->CellX(l.bounds[1].x() + g->slack_);
        const int z0 = g->CellZ(l.bounds[0].z() - g->slack_), z1 = g->CellZ(l.bounds[1].z() + g->slack_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                g->cellLeaves_[fill[static_cast<size_t>(z) * g->nx_ + x]++] = static_cast<uint32_t>(i);
    }
    return g;
}

// Positions beyond the grid fall into the edge cell, so a ray that reaches past the mesh still
// gets a valid range.
int MeshRayGrid::CellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - minX_) * invCell_)), 0, nx_ - 1);
}

int MeshRayGrid::CellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - minZ_) * invCell_)), 0, nz_ - 1);
}

// True means the ray is fully answered, even if it met nothing. Callbacks wait until every leaf
// has been tested, so each false return comes before the first one.
bool MeshRayGrid::Raycast(btTriangleCallback& cb, const btVector3& from, const btVector3& to) const {
    const float lx = std::min(from.x(), to.x()) - slack_, hx = std::max(from.x(), to.x()) + slack_;
    const float lz = std::min(from.z(), to.z()) - slack_, hz = std::max(from.z(), to.z()) + slack_;
    if (!(std::isfinite(lx) && std::isfinite(hx) && std::isfinite(lz) && std::isfinite(hz))) return false;
    if (hx < minX_ || lx > maxX_ || hz < minZ_ || lz > maxZ_) return true;  // clear of every leaf
    const int x0 = CellX(lx), x1 = CellX(hx), z0 = CellZ(lz), z1 = CellZ(hz);
    // This counts the rectangle around the ray, not the cells it crosses: a diagonal over 9 by 9
    // cells is 81 and goes to the tree.
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxRayCells) return false;

    // The ray as btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay sets it up (no box extents).
    const btVector3 zero(0, 0, 0);
    btVector3 rayDirection = (to - from);
    rayDirection.safeNormalize();
    // Taken before the direction is inverted below. A ray from the origin to (0, 0, 10) has
    // direction (0, 0, 1) and length 10.
    const btScalar lambdaMax = rayDirection.dot(to - from);
    // A large finite number stands in for 1/0; infinity times a zero distance would give NaN in
    // the box test.
    rayDirection[0] = rayDirection[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[0];
    rayDirection[1] = rayDirection[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[1];
    rayDirection[2] = rayDirection[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[2];
    unsigned int sign[3] = {rayDirection[0] < 0.0, rayDirection[1] < 0.0, rayDirection[2] < 0.0};
    btVector3 rayAabbMin = from;
    btVector3 rayAabbMax = from;
    rayAabbMin.setMin(to);
    rayAabbMax.setMax(to);
    rayAabbMin += zero;
    rayAabbMax += zero;
    unsigned short qmin[3], qmax[3];
    // The last argument picks the rounding: the minimum goes down and the maximum up, so the
    // quantized box does not shrink below the ray.
    bvh_->quantizeWithClamp(qmin, rayAabbMin, 0);
    bvh_->quantizeWithClamp(qmax, rayAabbMax, 1);

    // The leaves under the ray that pass the tree's two leaf tests (which do not depend on the
    // order), then in tree order. A leaf has passed its ancestors' tests when it passes its own:
    // their boxes hold its box.
    // Only the cells the ray passes through (within the slack) can list such a leaf: where the
    // ray meets a leaf's box lies in a cell that lists it.
    const float dx = to.x() - from.x(), dz = to.z() - from.z();
    const float cell = 1.0f / invCell_;
    // Clips the segment, as t from 0 to 1, against the cell's x and z ranges; an empty remainder
    // means a miss. Moving in x from 0 to 8, the cell from 4 to 8 leaves t from 0.5 to 1, before
    // widening. The widening keeps cells the ray merely grazes.
    auto crosses = [&](int x, int z) {
        float t0 = 0.0f, t1 = 1.0f;
        auto slab = [&t0, &t1](float o, float d, float lo, float hi) {
            // A ray parallel to this axis cannot be divided by d; it is either inside the range
            // all along or not at all.
            if (d == 0.0f) return o >= lo && o <= hi;
            float a = (lo - o) / d, b = (hi - o) / d;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            return t0 <= t1;
        };
        const float cx = minX_ + static_cast<float>(x) * cell, cz = minZ_ + static_cast<float>(z) * cell;
        return slab(from.x(), dx, cx - 2.0f * slack_, cx + cell + 2.0f * slack_) &&
               slab(from.z(), dz, cz - 2.0f * slack_, cz + cell + 2.0f * slack_);
    };
    // With one cell there are no duplicates and the list is already ascending, so both the
    // crossing test and the sort can go.
    const bool single = x0 == x1 && z0 == z1;
    uint32_t passed[kMaxPassed];
    size_t n = 0;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            if (!single && !crosses(x, z)) continue;
            const size_t c = static_cast<size_t>(z) * nx_ + x;
            for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const QuantizedBox& q = boxes_[cellLeaves_[k]];
                // The integer test comes first because it is cheap and reads just the compact
                // boxes.
                if (!testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, q.min, q.max)) continue;
                const Leaf& l = leaves_[cellLeaves_[k]];
                btVector3 bounds[2] = {l.bounds[0] - zero, l.bounds[1] - zero};
                btScalar param = 1.0;
                if (!btRayAabb2(from, rayDirection, sign, bounds, param, 0.0f, lambdaMax)) continue;
                // Duplicates still count here: a leaf listed in four crossed cells takes four
                // slots.
                if (n == kMaxPassed) return false;
                passed[n++] = cellLeaves_[k];
            }
        }
    size_t end = n;
    if (!single) {
        // Ascending indices are tree order, and sorting also brings duplicates together, which
        // unique needs.
        std::sort(passed, passed + n);
        end = static_cast<size_t>(std::unique(passed, passed + n) - passed);
    }
    for (size_t i = 0; i < end; ++i) {
        const Leaf& l = leaves_[passed[i]];
        // The callback takes a non-const pointer, so it gets a copy and the stored triangle stays
        // as it is.
        btVector3 triangle[3] = {l.triangle[0], l.triangle[1], l.triangle[2]};
        cb.processTriangle(triangle, l.part, l.triangleIndex);
    }
    return true;
}

}  // namespace eng
