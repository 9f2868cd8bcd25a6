#pragma once
#include <string>

#include "engine/render/Mesh.h"

namespace eng::legacy {

// The hand-written reader the engine used before tinygltf: every mesh primitive's triangles, as
// they stand (node transforms ignored), coloured by material.
bool LoadGltfMesh(const std::string& path, Mesh& out, std::string& error);

}  // namespace eng::legacy
