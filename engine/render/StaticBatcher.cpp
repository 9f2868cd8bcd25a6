#include "engine/render/StaticBatcher.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

StaticBatcher::StaticBatcher(float cellSize, size_t maxVertices) : cellSize_(cellSize), maxVertices_(maxVertices) {}

void StaticBatcher::Clear() {
    batches_.clear();
    backdrop_.clear();
    openBatch_.clear();
}

size_t StaticBatcher::VertexCount() const {
    size_t n = 0;
    for (auto& b : batches_) n += b.vertices.size();
    return n;
}

void StaticBatcher::Add(const Mesh& mesh, const Mat4& world, const Vec4& color, const Vec4* emissive, uint8_t surface) {
    if (mesh.vertices.empty()) return;
    Vec3 centre = Vec3(world * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
    auto cx = static_cast<int64_t>(std::floor(centre.x / cellSize_));
    auto cz = static_cast<int64_t>(std::floor(centre.z / cellSize_));
    int64_t key = (cx << 32) ^ (cz & 0xffffffff);
    Vec3 extent = mesh.boundsMax - mesh.boundsMin;
    float wide = std::max(extent.x * glm::length(Vec3(world[0])), extent.z * glm::length(Vec3(world[2])));
    bool isBackdrop = wide > 2.0f * cellSize_;
    if (isBackdrop) key = INT64_MIN;

    auto it = openBatch_.find(key);
    if (it == openBatch_.end() || batches_[it->second].vertices.size() + mesh.vertices.size() > maxVertices_) {
        batches_.emplace_back();
        backdrop_.push_back(isBackdrop ? 1 : 0);
        it = openBatch_.insert_or_assign(key, batches_.size() - 1).first;
    }
    Mesh& b = batches_[it->second];

    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    auto base = static_cast<uint32_t>(b.vertices.size());
    bool firstVertex = b.vertices.empty();
    for (const MeshVertex& v : mesh.vertices) {
        MeshVertex o = v;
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
        if (firstVertex) {
            b.boundsMin = b.boundsMax = o.position;
            firstVertex = false;
        }
        b.boundsMin = glm::min(b.boundsMin, o.position);
        b.boundsMax = glm::max(b.boundsMax, o.position);
        b.vertices.push_back(o);
    }
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], c = mesh.indices[i + 1], d = mesh.indices[i + 2];
        if (mirrored) std::swap(c, d);  // a negative scale turns faces inside out
        b.indices.insert(b.indices.end(), {base + a, base + c, base + d});
    }
}

}  // namespace eng
