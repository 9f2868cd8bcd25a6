// glTF bytes (.gltf text or .glb): read by the model loader as the renderer's mesh library reads
// a model file (whole, and a part of it), as a skinned mesh and as a model with nodes, skins and
// clips, with no GL context. A damaged model must be refused with a reason, never crash.
// A buffer may name a side file: "tri.bin" beside the model holds one triangle.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/GltfLoader.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMesh.h"
#include "fuzz/FuzzScratch.h"

namespace {

std::string gDir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gDir = fuzz::FuzzScratch::FreshDir("gltf");
    // Three float positions: a triangle for a side buffer named "tri.bin".
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    fuzz::FuzzScratch::WriteFile(gDir + "/tri.bin", reinterpret_cast<const uint8_t*>(tri), sizeof tri);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = gDir + "/model.gltf";
    fuzz::FuzzScratch::WriteFile(path, data, size);
    eng::Mesh mesh;
    std::string error;
    if (!eng::LoadGltfMesh(path, mesh, error)) {
        if (error.empty()) fuzz::FuzzScratch::Broken("a refused model has no reason");
        return 0;
    }
    if (mesh.vertices.empty()) fuzz::FuzzScratch::Broken("a model loaded with no vertices");
    // A readable file: its first named node as a part, and the rest without it.
    // (Its model may still be refused: clips are checked only there.)
    eng::Model model;
    if (!eng::LoadGltfModel(path, model, error) && error.empty())
        fuzz::FuzzScratch::Broken("a refused model has no reason");
    for (const auto& node : model.nodes) {
        if (node.name.empty()) continue;
        eng::LoadGltfMeshPart(path, node.name, std::string(), mesh, error);
        eng::LoadGltfMeshPart(path, std::string(), node.name, mesh, error);
        break;
    }
    for (const auto& skin : model.skins)
        for (int j : skin.joints)
            if (j < 0 || static_cast<size_t>(j) >= model.nodes.size())
                fuzz::FuzzScratch::Broken("a joint out of range");
    for (const auto& clip : model.clips)
        for (const auto& c : clip.channels)
            if (c.node < 0 || static_cast<size_t>(c.node) >= model.nodes.size() || c.times.size() != c.values.size())
                fuzz::FuzzScratch::Broken("a damaged channel was kept");
    eng::SkinnedMesh skinned;
    if (eng::LoadGltfSkinnedMesh(path, skinned, error))
        for (const auto& v : skinned.vertices)
            for (uint8_t j : v.joints)
                if (j >= skinned.jointCount) fuzz::FuzzScratch::Broken("a skinned vertex names a joint past its skin");
    return 0;
}
