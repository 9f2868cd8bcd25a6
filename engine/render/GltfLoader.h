#pragma once
#include <string>

#include "engine/render/Mesh.h"

namespace eng {

// Reads the triangles of every mesh primitive of a glTF 2.0 file (.gltf with embedded or side
// buffers, or .glb) into one flat-shaded mesh coloured by each material's base colour.
// Relative paths name files under the data root (engine/io/Assets.h). False with `error` set when unreadable.
bool LoadGltfMesh(const std::string& path, Mesh& out, std::string& error);

}  // namespace eng
