/*
 * Reads each model once and keeps it by path, with a null entry for a failure.
 */
#include "engine/render/ModelLibrary.h"

#include "engine/core/Log.h"

namespace eng {

std::unordered_map<std::string, std::unique_ptr<Model>>& ModelLibrary::Cache() {
    static std::unordered_map<std::string, std::unique_ptr<Model>> cache;
    return cache;
}

const Model* ModelLibrary::Get(const std::string& path) {
    auto it = Cache().find(path);
    if (it != Cache().end()) return it->second.get();
    auto model = std::make_unique<Model>();
    std::string error;
    if (!LoadGltfModel(path, *model, error)) {
        LogWarning("model \"" + path + "\": " + error);
        model.reset();
    }
    // Storing the null as well means an unreadable file is neither read nor logged again; the
    // pointers returned stay valid as the map grows.
    return Cache().emplace(path, std::move(model)).first->second.get();
}

}  // namespace eng
