#include "engine/render/GltfLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/GltfDocument.h"

namespace eng {

namespace {

// Calls `add(a, b, c, color)` for every triangle of a primitive, its corners as read (node space);
// `corner(i)` is told each vertex index used. False with `error` set for damaged data.
template <class Add>
bool ForEachTriangle(const GltfDocument& d, const tinygltf::Primitive& p, std::string& error, Add&& add) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true;  // triangles only
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return true;
    int posAcc = pos->second;
    if (d.ComponentType(posAcc) != TINYGLTF_COMPONENT_TYPE_FLOAT || d.Components(posAcc) != 3)
        return error = "positions are not floats", false;
    const size_t vertexCount = d.Count(posAcc);
    uint32_t packed = PackColor(d.MaterialColor(p.material));
    bool finite = true;
    auto P = [&](size_t i) {
        float v[3];
        d.Element(posAcc, i, v, 3);
        finite = finite && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        return Vec3(v[0], v[1], v[2]);
    };
    if (p.indices >= 0) {
        int ct = d.ComponentType(p.indices);
        if ((ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
             ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
            d.Components(p.indices) != 1)
            return error = "indices are not unsigned integers", false;
        const size_t n = d.Count(p.indices);
        for (size_t i = 0; i + 2 < n; i += 3) {
            uint32_t a = d.Unsigned(p.indices, i), b = d.Unsigned(p.indices, i + 1), c = d.Unsigned(p.indices, i + 2);
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) return error = "index out of range", false;
            add(P(a), P(b), P(c), a, b, c, packed);
        }
    } else {
        for (size_t i = 0; i + 2 < vertexCount; i += 3)
            add(P(i), P(i + 1), P(i + 2), static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1),
                static_cast<uint32_t>(i + 2), packed);
    }
    if (!finite) return error = "a position is not a finite number", false;
    return true;
}

// Names separated by commas, blanks around them dropped.
std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(start, comma - start);
        auto first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
        if (first != std::string::npos) out.push_back(name.substr(first, last - first + 1));
        start = comma + 1;
    }
    return out;
}

// Most triangles one model may make: far past any model of the game, and a bound on what a
// file whose nodes all name one huge mesh could make the reader allocate.
constexpr size_t kMaxTriangles = size_t{1} << 21;

// Per node (in hierarchy order, parents first), whether it lies in the subtree of a node marked.
std::vector<char> Subtrees(const GltfDocument& d, const std::vector<int>& tops) {
    std::vector<char> in(d.doc.nodes.size(), 0);
    for (int t : tops) in[static_cast<size_t>(t)] = 1;
    for (int n : d.order) {
        int p = d.parent[static_cast<size_t>(n)];
        if (p >= 0 && in[static_cast<size_t>(p)]) in[static_cast<size_t>(n)] = 1;
    }
    return in;
}

// A corner's plain part, and its skin (joints and weights; none for a plain mesh).
const MeshVertex& Corner(const MeshVertex& v) {
    return v;
}
const MeshVertex& Corner(const SkinnedVertex& v) {
    return v.base;
}
uint64_t Skin(const MeshVertex&) {
    return 0;
}
uint64_t Skin(const SkinnedVertex& v) {
    uint32_t joints = 0, weights = 0;
    std::memcpy(&joints, v.joints, 4);
    std::memcpy(&weights, v.weights, 4);
    return joints | static_cast<uint64_t>(weights) << 32;
}

// Merges the corners that are the same vertex: the same place, colour, surface and skin, and the
// same face normal (up to rounding: the two halves of a flat quad work theirs out from different
// edges). The triangles stay as they were; they only share their corners, so the vertex stage
// shades a flat quad's four corners instead of six and an n-sided cap's n instead of 3(n - 2).
template <class V>
void ShareCorners(std::vector<V>& vertices, std::vector<uint32_t>& indices) {
    struct Key {  // no padding: compared and hashed as bytes
        uint64_t skin;
        uint32_t p[3];
        int32_t n[3];
        uint32_t color;
        uint32_t surface;  // material and glow
        bool operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }
    };
    static_assert(sizeof(Key) == 40);
    struct Hash {
        size_t operator()(const Key& k) const {
            const auto* w = reinterpret_cast<const uint32_t*>(&k);
            uint64_t h = 1469598103934665603ull;
            for (size_t i = 0; i < sizeof(Key) / 4; ++i) h = (h ^ w[i]) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    std::unordered_map<Key, uint32_t, Hash> seen;
    seen.reserve(vertices.size());
    std::vector<V> kept;
    kept.reserve(vertices.size());
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const MeshVertex& v = Corner(vertices[i]);
        Key k{};
        k.skin = Skin(vertices[i]);
        std::memcpy(k.p, &v.position, sizeof k.p);
        for (int a = 0; a < 3; ++a) k.n[a] = static_cast<int32_t>(std::lround(v.normal[a] * 4096.0f));
        k.color = v.color;
        k.surface = static_cast<uint32_t>(v.material) << 8 | v.emissive;
        auto [it, fresh] = seen.try_emplace(k, static_cast<uint32_t>(kept.size()));
        if (fresh) kept.push_back(vertices[i]);
        remap[i] = it->second;
    }
    for (uint32_t& i : indices) i = remap[i];
    vertices = std::move(kept);
}

bool BuildMesh(const GltfDocument& d, const std::string& nodeName, const std::string& excludeNodes, bool lenient,
               Mesh& out, std::string& error) {
    out = Mesh{};
    int root = -1;
    Mat4 base(1.0f);
    if (!nodeName.empty()) {
        root = d.FindNode(nodeName);
        if (root < 0) return error = "no node named \"" + nodeName + "\"", false;
        // The node's own frame, moved to its turning point when it names one (in model space:
        // a part modelled in place on an identity node turns about it too).
        Vec3 pivot(0.0f);
        base = glm::inverse(d.world[static_cast<size_t>(root)]);
        if (d.Pivot(root, pivot)) base = glm::translate(Mat4(1.0f), -Vec3(base * Vec4(pivot, 1.0f))) * base;
    }
    std::vector<int> excluded;
    for (const std::string& name : SplitNames(excludeNodes)) {
        int n = d.FindNode(name);
        if (n < 0 && lenient) continue;
        if (n < 0) return error = "no node named \"" + name + "\"", false;
        excluded.push_back(n);
    }
    auto addMesh = [&](int meshIndex, const Mat4& m) {
        for (const auto& prim : d.doc.meshes[static_cast<size_t>(meshIndex)].primitives) {
            bool tooMany = false;
            bool ok = ForEachTriangle(
                d, prim, error, [&](Vec3 a, Vec3 b, Vec3 c, uint32_t, uint32_t, uint32_t, uint32_t color) {
                    if (out.indices.size() >= kMaxTriangles * 3) return void(tooMany = true);
                    out.AddTriangle(Vec3(m * Vec4(a, 1.0f)), Vec3(m * Vec4(b, 1.0f)), Vec3(m * Vec4(c, 1.0f)), color);
                });
            if (!ok) return false;
            if (tooMany) return error = "more than " + std::to_string(kMaxTriangles) + " triangles", false;
        }
        return true;
    };
    if (d.doc.nodes.empty()) {
        // A file of bare meshes: each as it stands.
        for (size_t mi = 0; mi < d.doc.meshes.size(); ++mi)
            if (!addMesh(static_cast<int>(mi), base)) return out = Mesh{}, false;
    }
    const std::vector<char> inPart = root >= 0 ? Subtrees(d, {root}) : std::vector<char>(d.doc.nodes.size(), 1);
    const std::vector<char> left = Subtrees(d, excluded);
    for (int n : d.order) {
        const tinygltf::Node& node = d.doc.nodes[static_cast<size_t>(n)];
        if (node.mesh < 0 || !inPart[static_cast<size_t>(n)] || left[static_cast<size_t>(n)]) continue;
        // A skinned mesh is drawn in its bind pose, which its vertices already hold.
        Mat4 m = node.skin >= 0 ? base : base * d.world[static_cast<size_t>(n)];
        if (!addMesh(node.mesh, m)) return out = Mesh{}, false;
    }
    if (out.vertices.empty()) return out = Mesh{}, error = "no triangles", false;
    ShareCorners(out.vertices, out.indices);
    out.ComputeBounds();
    return true;
}

}  // namespace

bool LoadGltfMesh(const std::string& path, Mesh& out, std::string& error) {
    return LoadGltfMeshPart(path, std::string(), std::string(), out, error);
}

bool LoadGltfMeshPart(const std::string& path, const std::string& node, const std::string& excludeNodes, Mesh& out,
                      std::string& error, ExcludeMissing missing) {
    out = Mesh{};
    auto d = GltfDocument::Load(path, error);
    return d && BuildMesh(*d, node, excludeNodes, missing == ExcludeMissing::Skip, out, error);
}

bool LoadGltfSkinnedMesh(const std::string& path, SkinnedMesh& out, std::string& error) {
    out = SkinnedMesh{};
    auto shared = GltfDocument::Load(path, error);
    if (!shared) return false;
    const GltfDocument& d = *shared;
    int skin = -1;
    for (int n : d.order)
        if (d.doc.nodes[static_cast<size_t>(n)].skin >= 0 && d.doc.nodes[static_cast<size_t>(n)].mesh >= 0) {
            skin = d.doc.nodes[static_cast<size_t>(n)].skin;
            break;
        }
    if (skin < 0) return error = "no skinned mesh", false;
    const std::vector<int>& joints = d.doc.skins[static_cast<size_t>(skin)].joints;
    if (joints.empty()) return error = "the skin has no joints", false;
    if (joints.size() > static_cast<size_t>(SkinnedMesh::kMaxJoints))
        return error = "the skin has more than " + std::to_string(SkinnedMesh::kMaxJoints) + " joints", false;
    out.skin = skin;
    out.jointCount = static_cast<int>(joints.size());
    // The joint (index in the skin) a rigid part follows: the nearest joint at or above its node.
    std::vector<int> jointAbove(d.doc.nodes.size(), -1);
    for (size_t j = 0; j < joints.size(); ++j) jointAbove[static_cast<size_t>(joints[j])] = static_cast<int>(j);
    for (int n : d.order) {
        int p = d.parent[static_cast<size_t>(n)];
        if (jointAbove[static_cast<size_t>(n)] < 0 && p >= 0)
            jointAbove[static_cast<size_t>(n)] = jointAbove[static_cast<size_t>(p)];
    }

    for (int n : d.order) {
        const tinygltf::Node& node = d.doc.nodes[static_cast<size_t>(n)];
        if (node.mesh < 0) continue;
        const bool skinned = node.skin == skin;
        const Mat4 m = skinned ? Mat4(1.0f) : d.world[static_cast<size_t>(n)];
        const int rigidJoint = skinned ? -1 : jointAbove[static_cast<size_t>(n)];
        for (const auto& prim : d.doc.meshes[static_cast<size_t>(node.mesh)].primitives) {
            int jointsAcc = -1, weightsAcc = -1;
            if (skinned) {
                auto j = prim.attributes.find("JOINTS_0"), w = prim.attributes.find("WEIGHTS_0");
                if (j == prim.attributes.end() || w == prim.attributes.end())
                    return out = SkinnedMesh{}, error = "a skinned primitive without JOINTS_0 and WEIGHTS_0", false;
                jointsAcc = j->second;
                weightsAcc = w->second;
                int jt = d.ComponentType(jointsAcc);
                if ((jt != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && jt != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) ||
                    d.Components(jointsAcc) != 4 || d.Components(weightsAcc) != 4)
                    return out = SkinnedMesh{}, error = "JOINTS_0 / WEIGHTS_0 are not four values a vertex", false;
                auto pos = prim.attributes.find("POSITION");
                size_t vc = pos == prim.attributes.end() ? 0 : d.Count(pos->second);
                if (d.Count(jointsAcc) < vc || d.Count(weightsAcc) < vc)
                    return out = SkinnedMesh{}, error = "JOINTS_0 / WEIGHTS_0 shorter than the positions", false;
            }
            bool bad = false, tooMany = false;
            auto vertexSkin = [&](uint32_t i, SkinnedVertex& v) {
                if (!skinned) {
                    if (rigidJoint >= 0) {
                        v.joints[0] = static_cast<uint8_t>(rigidJoint);
                        v.weights[0] = 255;
                    }
                    return;
                }
                float w[4];
                d.Element(weightsAcc, i, w, 4);
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    uint32_t j = d.Unsigned(jointsAcc, i, k);
                    if (!std::isfinite(w[k]) || w[k] < 0.0f) w[k] = 0.0f;
                    if (w[k] > 0.0f && j >= joints.size()) bad = true;
                    v.joints[k] = static_cast<uint8_t>(j < joints.size() ? j : 0);
                    sum += w[k];
                }
                if (sum <= 0.0f) return;
                // Bytes that add up to 255: the largest takes the rounding.
                int total = 0, largest = 0;
                for (int k = 0; k < 4; ++k) {
                    v.weights[k] = static_cast<uint8_t>(std::lround(w[k] / sum * 255.0f));
                    total += v.weights[k];
                    if (w[k] > w[largest]) largest = k;
                }
                v.weights[largest] = static_cast<uint8_t>(std::clamp(v.weights[largest] + 255 - total, 0, 255));
                // Heaviest first, unused slots last (on joint 0): a vertex of two joints leaves
                // the last two slots empty, and the renderer blends only what a mesh uses.
                for (int a = 1; a < 4; ++a)
                    for (int b = a; b > 0 && v.weights[b] > v.weights[b - 1]; --b) {
                        std::swap(v.weights[b], v.weights[b - 1]);
                        std::swap(v.joints[b], v.joints[b - 1]);
                    }
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] == 0) v.joints[k] = 0;
            };
            bool ok = ForEachTriangle(
                d, prim, error, [&](Vec3 a, Vec3 b, Vec3 c, uint32_t ia, uint32_t ib, uint32_t ic, uint32_t color) {
                    if (out.indices.size() >= kMaxTriangles * 3) return void(tooMany = true);
                    Vec3 p[3] = {Vec3(m * Vec4(a, 1.0f)), Vec3(m * Vec4(b, 1.0f)), Vec3(m * Vec4(c, 1.0f))};
                    uint32_t idx[3] = {ia, ib, ic};
                    Vec3 nrm = glm::cross(p[1] - p[0], p[2] - p[0]);
                    float len = glm::length(nrm);
                    nrm = len > 0.0f ? nrm / len : Vec3(0, 1, 0);
                    auto first = static_cast<uint32_t>(out.vertices.size());
                    for (int k = 0; k < 3; ++k) {
                        SkinnedVertex v;
                        v.base.position = p[k];
                        v.base.normal = nrm;
                        v.base.color = color;
                        vertexSkin(idx[k], v);
                        out.vertices.push_back(v);
                    }
                    out.indices.insert(out.indices.end(), {first, first + 1, first + 2});
                });
            if (!ok) return out = SkinnedMesh{}, false;
            if (tooMany)
                return out = SkinnedMesh{}, error = "more than " + std::to_string(kMaxTriangles) + " triangles", false;
            if (bad) return out = SkinnedMesh{}, error = "a joint index out of range", false;
        }
    }
    if (out.vertices.empty()) return out = SkinnedMesh{}, error = "no triangles", false;
    ShareCorners(out.vertices, out.indices);
    out.boundsMin = out.boundsMax = out.vertices[0].base.position;
    for (const auto& v : out.vertices) {
        out.boundsMin = glm::min(out.boundsMin, v.base.position);
        out.boundsMax = glm::max(out.boundsMax, v.base.position);
    }
    return true;
}

}  // namespace eng
