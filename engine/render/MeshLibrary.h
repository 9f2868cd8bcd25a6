#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace eng {

// Every mesh the process has made, shared by key: a primitive with its size and segments, or a
// glTF file. Ids are stable for the run; the renderer uploads each id once.
class MeshLibrary {
public:
    // Id of the primitive mesh (made on first use).
    static int Primitive(PrimitiveShape shape, const Vec3& size, int segments);
    // Id of a mesh loaded from a glTF file under the project root; -1 (with one warning) when unreadable.
    static int File(const std::string& path);
    // Id of part of a glTF file's model: only the subtree of `node` (at the node's origin) and/or
    // without the subtrees named in `excludeNodes` (comma-separated); both empty: the whole model.
    static int File(const std::string& path, const std::string& node, const std::string& excludeNodes);
    // As File, for a simpler model of the same thing (a level of detail): of `excludeNodes`, only
    // those the file has are left out. -1 (with one warning) when unreadable.
    static int Level(const std::string& path, const std::string& node, const std::string& excludeNodes);
    // Id of the box drawn in place of a model that could not be read: `size`, in magenta.
    static int Placeholder(const Vec3& size);
    // Id of a mesh made by code under a unique name (replaces an earlier one of that name).
    static int Custom(const std::string& name, Mesh mesh);
    static const Mesh& Get(int id);
    static int Count();
    // Bumped whenever a mesh is replaced (the renderer re-uploads).
    static int Version(int id);

private:
    struct Entry {
        std::string key;
        Mesh mesh;
        int version = 0;
    };
    static std::vector<std::unique_ptr<Entry>>& Entries();
    // Looked up by string_view, so a key written into a stack buffer finds its mesh without the heap.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using KeyIndex = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;
    static KeyIndex& Index();
    static int Append(std::unique_ptr<Entry> e);
    static int Load(const std::string& path, const std::string& node, const std::string& excludeNodes, bool level);
    static int FindKey(std::string_view key);
};

}  // namespace eng
