#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

StaticBatcher::StaticBatcher(float cellSize, size_t maxVertices) : cellSize_(cellSize), maxVertices_(maxVertices) {}

void StaticBatcher::Clear() {
    batches_.clear();
    info_.clear();
    openBatch_.clear();
    openLevel_.clear();
}

size_t StaticBatcher::VertexCount() const {
    size_t n = 0;
    for (auto& b : batches_) n += b.vertices.size();
    return n;
}

Mesh& StaticBatcher::BatchFor(int64_t key, const BatchInfo& info, size_t extraVertices) {
    // Things with a draw distance share batches only with things of the same distance (the levels
    // of detail have batches of their own, see AddLevel).
    if (info.to > 0.0f) key ^= static_cast<int64_t>(std::lround(info.to)) * 0x9E3779B97F4A7C15ll;
    auto it = openBatch_.find(key);
    if (it == openBatch_.end() || batches_[it->second].vertices.size() + extraVertices > maxVertices_)
        it = openBatch_.insert_or_assign(key, NewBatch(info)).first;
    return batches_[it->second];
}

size_t StaticBatcher::NewBatch(const BatchInfo& info) {
    batches_.emplace_back();
    info_.push_back(info);
    return batches_.size() - 1;
}

int64_t StaticBatcher::CellKey(const Vec3& p, float cell) const {
    auto cx = static_cast<int64_t>(std::floor(p.x / cell));
    auto cz = static_cast<int64_t>(std::floor(p.z / cell));
    return (cx << 32) ^ (cz & 0xffffffff);
}

float StaticBatcher::CellDistance(const Vec3& eye, const Vec2& lo, const Vec2& hi) {
    Vec2 e(eye.x, eye.z);
    return glm::length(glm::clamp(e, lo, hi) - e);
}

void StaticBatcher::AddLevel(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive,
                             uint8_t surface, float from, float to) {
    if (mesh.vertices.empty()) return;
    Transform(mesh, world, color, emissive, surface);
    // Whole, into the cell of its origin: a thing with levels of detail is a small one, and every
    // level of it, whatever its own bounds, lands in the same cell.
    const Vec3 at(world[3]);
    const auto cx = static_cast<int64_t>(std::floor(at.x / kLevelCell)),
               cz = static_cast<int64_t>(std::floor(at.z / kLevelCell));
    BatchInfo info;
    info.from = std::max(0.0f, from);
    info.to = std::max(0.0f, to);
    info.level = true;
    info.cellMin = Vec2(static_cast<float>(cx), static_cast<float>(cz)) * kLevelCell;
    // Looked up by the cell and the band as they are (no hash of them): one level never lands in
    // another's batch.
    const LevelKey key{cx, cz, info.from, info.to};
    auto it = openLevel_.find(key);
    if (it == openLevel_.end() || batches_[it->second].vertices.size() + mesh.vertices.size() > maxVertices_)
        it = openLevel_.insert_or_assign(key, NewBatch(info)).first;
    AddTransformed(batches_[it->second], mesh, glm::determinant(glm::mat3(world)) < 0.0f);
}

void StaticBatcher::Transform(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive,
                              uint8_t surface) {
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    // Vertices in world space with their colour baked in.
    transformed_.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& v = mesh.vertices[i];
        MeshVertex& o = transformed_[i];
        o = v;
        o.position = Vec3(world * Vec4(v.position, 1.0f));
        Vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        o.normal = len > 0.0f ? n / len : Vec3(0, 1, 0);
        if (emissive) {
            o.color = PackColor(*emissive);
            o.emissive = 255;
        } else {
            o.color = PackColor(UnpackColor(v.color) * color);
        }
        o.material = surface;
    }
}

void StaticBatcher::AddTransformed(Mesh& b, const Mesh& mesh, bool mirrored) {
    remap_.assign(mesh.vertices.size(), -1);
    Append(b, mesh.indices.data(), mesh.indices.size(), mirrored, remap_);
}

void StaticBatcher::Append(Mesh& b, const uint32_t* tri, size_t count, bool mirrored, std::vector<int32_t>& remap) {
    bool first = b.vertices.empty();
    for (size_t t = 0; t < count; t += 3) {
        uint32_t idx[3] = {tri[t], tri[t + 1], tri[t + 2]};
        if (mirrored) std::swap(idx[1], idx[2]);  // a negative scale turns faces inside out
        for (uint32_t k : idx) {
            int32_t& slot = remap[k];
            if (slot < 0) {
                slot = static_cast<int32_t>(b.vertices.size());
                const MeshVertex& v = transformed_[k];
                if (first) b.boundsMin = b.boundsMax = v.position, first = false;
                b.boundsMin = glm::min(b.boundsMin, v.position);
                b.boundsMax = glm::max(b.boundsMax, v.position);
                b.vertices.push_back(v);
            }
            b.indices.push_back(static_cast<uint32_t>(slot));
        }
    }
}

void StaticBatcher::Add(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive, uint8_t surface,
                        float drawDistance) {
    if (mesh.vertices.empty()) return;
    BatchInfo info;
    info.to = std::max(0.0f, drawDistance);
    BatchInfo backdrop = info;
    backdrop.backdrop = true;
    Transform(mesh, world, color, emissive, surface);
    bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    Vec3 lo = transformed_[0].position, hi = lo;
    for (auto& v : transformed_) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    float wide = std::max(hi.x - lo.x, hi.z - lo.z);

    if (wide <= 2.0f * cellSize_ || mesh.indices.size() < 3 * 16) {
        // Small things (or a few huge triangles) go whole into one cell, or the backdrop.
        bool isBackdrop = wide > 2.0f * cellSize_;
        Mesh& b = isBackdrop ? BatchFor(INT64_MIN, backdrop, mesh.vertices.size())
                             : BatchFor(CellKey((lo + hi) * 0.5f, cellSize_), info, mesh.vertices.size());
        AddTransformed(b, mesh, mirrored);
        return;
    }
    // A wide mesh of many triangles (lane marks, pavements): each triangle goes to its own cell so
    // the cells can still be culled; triangles wider than two cells make the backdrop.
    std::unordered_map<int64_t, std::vector<int32_t>> remaps;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3& a = transformed_[mesh.indices[t]].position;
        const Vec3& b = transformed_[mesh.indices[t + 1]].position;
        const Vec3& c = transformed_[mesh.indices[t + 2]].position;
        Vec3 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
        bool isBackdrop = std::max(thi.x - tlo.x, thi.z - tlo.z) > 2.0f * cellSize_;
        int64_t key = isBackdrop ? INT64_MIN : CellKey((a + b + c) / 3.0f, cellSize_);
        size_t before = batches_.size();
        Mesh& batch = BatchFor(key, isBackdrop ? backdrop : info, 3);
        auto& remap = remaps[key];
        if (remap.empty() || batches_.size() != before) remap.assign(mesh.vertices.size(), -1);
        Append(batch, &mesh.indices[t], 3, mirrored, remap);
    }
}

}  // namespace eng
