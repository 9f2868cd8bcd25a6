#pragma once
#include <tiny_gltf.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// A glTF file (.gltf text or .glb) read with tinygltf through the asset reader and checked before
// anything reads it: every index names something that exists, every accessor lies inside its
// buffer view and every view inside its buffer, and the node hierarchy is a forest. The checked
// reads below can then index the buffers without further tests.
class GltfDocument {
public:
    tinygltf::Model doc;
    std::vector<int> parent;  // per node, -1 for a root
    std::vector<int> order;   // node indices, every parent before its children
    std::vector<Mat4> world;  // per node, its rest transform in model space
    std::string path;

    // Reads and checks `path`; false with `error` set when it is unreadable or damaged.
    bool Read(const std::string& filePath, std::string& error);
    // As Read, shared: the parts of one model (a car body, its wheels) are read from one parse.
    // The last few files read stay; one whose bytes changed since is read again.
    static std::shared_ptr<const GltfDocument> Load(const std::string& filePath, std::string& error);

    // The components of element `i` of a checked accessor as floats (normalised integers scaled
    // to 0..1 or -1..1); the first `n` of at most 16.
    void Element(int accessor, size_t i, float* out, int n) const;
    // Element `i` of a checked accessor of unsigned integers (scalar, or component `c`).
    uint32_t Unsigned(int accessor, size_t i, int c = 0) const;
    // Number of elements of an accessor.
    size_t Count(int accessor) const { return doc.accessors[static_cast<size_t>(accessor)].count; }
    // Components per element of an accessor (1 for SCALAR .. 16 for MAT4).
    int Components(int accessor) const;
    int ComponentType(int accessor) const { return doc.accessors[static_cast<size_t>(accessor)].componentType; }
    // A node's rest transform relative to its parent.
    Transform NodeLocal(int node) const;
    // The node's turning point from its extras `pivot` (model space); false when it has none.
    bool Pivot(int node, Vec3& out) const;
    // Index of the node named `name`, -1 when there is none.
    int FindNode(const std::string& name) const;
    // The base colour of a primitive's material (white without one).
    Vec4 MaterialColor(int material) const;

private:
    bool Parse(std::string bytes, std::string& error);
    bool Check(std::string& error);
    bool CheckAccessor(int index, std::string& error) const;
    bool Fail(std::string& error, const std::string& why) const;
};

}  // namespace eng
