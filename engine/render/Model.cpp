/*
 * Copies the hierarchy, skins and animations of a glTF document into a Model. Nodes are renumbered
 * so that parents precede children, and skin joints and animation channels are sent through the
 * same mapping. ComposeWorld() relies on that order. A failed load leaves the model empty and the
 * reason in `error`.
 */
#include "engine/render/Model.h"

#include <cmath>

#include "engine/render/GltfDocument.h"

namespace eng {

// Searches in node order, so of several nodes with one name the first is found.
int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

int Model::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

Transform RestLocal(const ModelNode& node) {
    Transform t;
    t.position = node.translation;
    t.rotation = node.rotation;
    t.scale = node.scale;
    return t;
}

void ComposeWorld(const Model& model, const Transform* locals, Mat4* world) {
    // One pass is enough because a parent's matrix is finished before its children need it;
    // `locals` and `world` must each hold one element per node.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        Mat4 local = locals[i].Matrix();
        int p = model.nodes[i].parent;
        world[i] = p < 0 ? local : world[static_cast<size_t>(p)] * local;
    }
}

bool LoadGltfModel(const std::string& path, Model& out, std::string& error) {
    out = Model{};
    // Holding the returned pointer keeps the document alive for as long as `d` refers to it.
    auto shared = GltfDocument::Load(path, error);
    if (!shared) return false;
    const GltfDocument& d = *shared;
    // Nodes in hierarchy order (parents first); `remap` takes a file index to ours.
    std::vector<int> remap(d.doc.nodes.size(), -1);
    // With an order of 2, 0, 1, file node 2 becomes node 0, file node 0 becomes node 1 and file
    // node 1 becomes node 2.
    for (size_t k = 0; k < d.order.size(); ++k) remap[static_cast<size_t>(d.order[k])] = static_cast<int>(k);
    for (int n : d.order) {
        const tinygltf::Node& src = d.doc.nodes[static_cast<size_t>(n)];
        ModelNode node;
        node.name = src.name;
        int p = d.parent[static_cast<size_t>(n)];
        node.parent = p < 0 ? -1 : remap[static_cast<size_t>(p)];
        Transform t = d.NodeLocal(n);
        node.translation = t.position;
        node.rotation = t.rotation;
        node.scale = t.scale;
        // Mesh and skin indices need no remapping: skins are copied in file order, and the mesh
        // index refers to the file's own list.
        node.mesh = src.mesh;
        node.skin = src.skin;
        out.nodes.push_back(std::move(node));
    }
    for (const tinygltf::Skin& s : d.doc.skins) {
        ModelSkin skin;
        for (size_t j = 0; j < s.joints.size(); ++j) {
            skin.joints.push_back(remap[static_cast<size_t>(s.joints[j])]);
            // glTF lets a skin omit its inverse bind matrices, which then count as identity, so
            // `inverseBind` still has one matrix for each joint.
            Mat4 m(1.0f);
            if (s.inverseBindMatrices >= 0) {
                float v[16];
                d.Element(s.inverseBindMatrices, j, v, 16);
                for (int k = 0; k < 16; ++k) {
                    // The comma expression empties the half-built model, sets the message and
                    // returns false; the failures below do the same.
                    if (!std::isfinite(v[k]))
                        return out = Model{}, error = "an inverse bind matrix is not finite", false;
                    // glTF stores matrices by column and glm indexes them column first, so v[12]
                    // to v[14] land in m[3][0] to m[3][2], the translation.
                    m[k / 4][k % 4] = v[k];
                }
            }
            skin.inverseBind.push_back(m);
        }
        out.skins.push_back(std::move(skin));
    }
    for (size_t ai = 0; ai < d.doc.animations.size(); ++ai) {
        const tinygltf::Animation& an = d.doc.animations[ai];
        AnimationClip clip;
        // An unnamed animation is named after its position in the file, so the second one becomes
        // "clip1".
        clip.name = an.name.empty() ? "clip" + std::to_string(ai) : an.name;
        for (const auto& ch : an.channels) {
            AnimationClip::Channel c;
            if (ch.target_node < 0) continue;
            if (ch.target_path == "translation")
                c.path = AnimationClip::Channel::T;
            else if (ch.target_path == "rotation")
                c.path = AnimationClip::Channel::R;
            else if (ch.target_path == "scale")
                c.path = AnimationClip::Channel::S;
            else
                continue;  // morph weights: not used
            c.node = remap[static_cast<size_t>(ch.target_node)];
            const tinygltf::AnimationSampler& s = an.samplers[static_cast<size_t>(ch.sampler)];
            c.step = s.interpolation == "STEP";
            // Cubic splines keep (in-tangent, value, out-tangent) a key: their values, joined by lines.
            const size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
            const size_t keys = d.Count(s.input);
            const int n = c.path == AnimationClip::Channel::R ? 4 : 3;
            // Checked before any value is read: 10 cubic spline keys need 30 output elements, and
            // a rotation needs four components where the others need three.
            if (d.Count(s.output) < keys * per || d.Components(s.output) != n)
                return out = Model{}, error = "animation " + std::to_string(ai) + " values do not match its keys",
                       false;
            // Lies below any plausible key time, so the first key passes the order test. Equal
            // times pass as well, since only a step backwards is refused.
            float prev = -1e30f;
            for (size_t k = 0; k < keys; ++k) {
                float t = 0.0f, v[4] = {0, 0, 0, 0};
                d.Element(s.input, k, &t, 1);
                // For a cubic spline, key 2 owns elements 6 to 8 and its value is the middle one,
                // 2 * 3 + 1 = 7.
                d.Element(s.output, k * per + (per == 3 ? 1 : 0), v, n);
                // The fourth component starts at zero, so it passes this test for translations and
                // scales, which have only three.
                if (!std::isfinite(t) || t < prev || !std::isfinite(v[0]) || !std::isfinite(v[1]) ||
                    !std::isfinite(v[2]) || !std::isfinite(v[3]))
                    return out = Model{}, error = "animation " + std::to_string(ai) + " has damaged keys", false;
                prev = t;
                Vec4 value(v[0], v[1], v[2], v[3]);
                if (c.path == AnimationClip::Channel::R) {
                    float len = glm::length(value);
                    // Rotations are stored at unit length; one too short to have a direction
                    // becomes the identity, (0, 0, 0, 1).
                    value = len > 1e-6f ? value / len : Vec4(0, 0, 0, 1);
                }
                c.times.push_back(t);
                c.values.push_back(value);
            }
            // Channels without keys are dropped, so each stored channel has at least one and
            // back() below is valid.
            if (c.times.empty()) continue;
            clip.duration = std::max(clip.duration, c.times.back());
            clip.channels.push_back(std::move(c));
        }
        // A clip is stored even when no channel survived, which keeps clip indices equal to the
        // file's animation indices.
        out.clips.push_back(std::move(clip));
    }
    return true;
}

}  // namespace eng
