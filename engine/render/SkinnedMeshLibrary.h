#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/SkinnedMesh.h"

namespace eng {

// Every skinned mesh the process has read, shared by path. Ids are stable for the run.
class SkinnedMeshLibrary {
public:
    // Id of the skinned mesh of a glTF file; -1 (with one warning naming the file) when unreadable.
    static int File(const std::string& path);
    static const SkinnedMesh& Get(int id);
    static int Count();

private:
    static std::vector<std::unique_ptr<SkinnedMesh>>& Entries();
    static std::unordered_map<std::string, int>& Index();
};

}  // namespace eng
