#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Model.h"

namespace eng {

// Every model (hierarchy, skins, clips) the process has read, shared by path.
class ModelLibrary {
public:
    // The model of a glTF file, read on first use; nullptr (with one warning) when unreadable.
    static const Model* Get(const std::string& path);

private:
    static std::unordered_map<std::string, std::unique_ptr<Model>>& Cache();
};

}  // namespace eng
