#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// One node of a model's hierarchy with its rest transform (relative to `parent`, -1 at a root).
struct ModelNode {
    std::string name;
    int parent = -1;
    Vec3 translation{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int mesh = -1;  // glTF mesh index, -1 for none
    int skin = -1;  // index into Model::skins, -1 for none
};

// The joints (node indices) a skinned mesh is bound to, with their inverse bind matrices.
struct ModelSkin {
    std::vector<int> joints;
    std::vector<Mat4> inverseBind;
};

// A keyframed clip: each channel moves one node's translation, rotation or scale.
struct AnimationClip {
    std::string name;
    float duration = 0.0f;  // seconds: the last key time of any channel
    struct Channel {
        int node = -1;
        enum Path { T, R, S } path = T;
        bool step = false;         // hold each key until the next (else linear / slerp)
        std::vector<float> times;  // ascending, seconds
        std::vector<Vec4> values;  // xyz for T and S; rotations as (x, y, z, w)
    };
    std::vector<Channel> channels;
};

// The parts of a glTF file beyond its triangles: node hierarchy, skins and clips.
struct Model {
    std::vector<ModelNode> nodes;  // parents come before their children
    std::vector<ModelSkin> skins;
    std::vector<AnimationClip> clips;

    // Index of the node named `name`, -1 when there is none.
    int FindNode(std::string_view name) const;
    // Index of the clip named `name`, -1 when there is none.
    int FindClip(std::string_view name) const;
};

// A node's rest transform relative to its parent.
Transform RestLocal(const ModelNode& node);
// Model-space matrices of every node from their locals (one per node, parents first as in
// Model::nodes); `world` has room for as many.
void ComposeWorld(const Model& model, const Transform* locals, Mat4* world);

// Reads the nodes, skins and clips of a glTF file (paths as for LoadGltfMesh). False with
// `error` set when the file is unreadable or damaged.
bool LoadGltfModel(const std::string& path, Model& out, std::string& error);

}  // namespace eng
