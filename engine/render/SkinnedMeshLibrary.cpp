/*
 * Reads a skinned glTF file the first time its path is asked for and answers later requests from a
 * table. An id is the entry's position in a list that only grows, so ids stay valid.
 */
#include "engine/render/SkinnedMeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"

namespace eng {

std::vector<std::unique_ptr<SkinnedMesh>>& SkinnedMeshLibrary::Entries() {
    static std::vector<std::unique_ptr<SkinnedMesh>> entries;
    return entries;
}

std::unordered_map<std::string, int>& SkinnedMeshLibrary::Index() {
    static std::unordered_map<std::string, int> index;
    return index;
}

int SkinnedMeshLibrary::File(const std::string& path) {
    auto it = Index().find(path);
    if (it != Index().end()) return it->second;
    auto mesh = std::make_unique<SkinnedMesh>();
    std::string error;
    int id = -1;
    if (LoadGltfSkinnedMesh(path, *mesh, error)) {
        id = Count();
        Entries().push_back(std::move(mesh));
    } else {
        LogWarning("skinned mesh \"" + path + "\": " + error + "; drawing a placeholder box instead");
    }
    // A failure is stored too, as -1, so a bad file is neither read nor warned about again.
    Index().emplace(path, id);
    return id;
}

const SkinnedMesh& SkinnedMeshLibrary::Get(int id) {
    return *Entries()[static_cast<size_t>(id)];
}

int SkinnedMeshLibrary::Count() {
    return static_cast<int>(Entries().size());
}

}  // namespace eng
