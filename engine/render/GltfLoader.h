#pragma once
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMesh.h"

namespace eng {

// Reads the triangles of every mesh node of a glTF 2.0 file (.gltf with embedded or side
// buffers, or .glb) into one flat-shaded mesh in model space, coloured by each material's base
// colour (the shared palette texture holds the same colours). Relative paths name files under the
// data root (engine/io/Assets.h). The triangles of one flat face share their corners; faces never
// do. False with `error` set when unreadable.
bool LoadGltfMesh(const std::string& path, Mesh& out, std::string& error);

// As LoadGltfMesh, for part of the model: with `node` set only that node's subtree, placed
// relative to the node's own origin (its extras `pivot`, in model space, when it has one); without the subtrees of
// the nodes in `excludeNodes` (names separated by commas). A name the file lacks is an error,
// or with ExcludeMissing::Skip nothing to leave out (a simpler model of the same thing, made
// without some of its parts).
enum class ExcludeMissing { Error, Skip };
bool LoadGltfMeshPart(const std::string& path, const std::string& node, const std::string& excludeNodes, Mesh& out,
                      std::string& error, ExcludeMissing missing = ExcludeMissing::Error);

// Reads a skinned model for GPU skinning: every mesh node flat-shaded in the bind pose with up to
// four joints a vertex (indices into the first skin's joint list). Parts without a skin of
// their own follow the nearest joint above them. False with `error` set when unreadable, when
// there is no skin or when it has more than SkinnedMesh::kMaxJoints joints.
bool LoadGltfSkinnedMesh(const std::string& path, SkinnedMesh& out, std::string& error);

}  // namespace eng
