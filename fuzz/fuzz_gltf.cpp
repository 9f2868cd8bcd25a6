// glTF bytes (.gltf text or .glb): read by the model loader as the renderer's mesh library reads
// a model file, with no GL context. A damaged model must be refused with a reason, never crash.
// A buffer may name a side file: "tri.bin" beside the model holds one triangle.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/GltfLoader.h"
#include "engine/render/Mesh.h"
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
    return 0;
}
