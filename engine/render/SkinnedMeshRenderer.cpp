/*
 * Turns a character's `mesh` path into what drawing it needs: mesh ids, a joint palette, a baked
 * rest pose and a box when the model cannot be used. Most getters go through Resolve first, which
 * works only when the path has changed and then resets what was derived from the old one. A null
 * model_ after that means the placeholder. Enabled renderers also keep themselves in one shared
 * list, each remembering its own slot.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/SkinnedMeshLibrary.h"

namespace eng {

namespace {
// What stands in for a character model that could not be read: a person-sized box.
const Vec3 kPlaceholderSize(0.5f, 1.8f, 0.4f);

// The joint matrices (times inverse bind) of the model's nodes at rest.
void RestPalette(const Model& model, const ModelSkin& skin, int jointCount, Mat4* out) {
    std::vector<Transform> locals;
    std::vector<Mat4> world(model.nodes.size());
    for (const ModelNode& n : model.nodes) locals.push_back(RestLocal(n));
    ComposeWorld(model, locals.data(), world.data());
    // The inverse bind takes a vertex into the joint's own space and the joint's world matrix
    // brings it out again, so a joint resting exactly where it was bound gives the identity.
    for (int j = 0; j < jointCount; ++j)
        out[j] =
            world[static_cast<size_t>(skin.joints[static_cast<size_t>(j)])] * skin.inverseBind[static_cast<size_t>(j)];
}
}  // namespace

Mesh SkinnedMeshRenderer::BakePose(const SkinnedMesh& skinned, const Mat4* palette, int jointCount) {
    Mesh out;
    out.vertices.reserve(skinned.vertices.size());
    out.indices = skinned.indices;
    for (const SkinnedVertex& v : skinned.vertices) {
        // As the skinned shader blends: what the weights leave over stays where the bind pose put it.
        float rest = 1.0f;
        Mat4 blend(0.0f);
        for (int k = 0; k < 4; ++k) {
            // An unused slot must not pull in the joint its index happens to name.
            if (v.weights[k] == 0) continue;
            const float w = static_cast<float>(v.weights[k]) / 255.0f;
            // An index past the palette takes the last joint: 70 with 64 joints reads entry 63.
            const int j = std::min<int>(v.joints[k], jointCount - 1);
            blend += palette[j] * w;
            rest -= w;
        }
        // A single weight of 51 gives the joint 51/255 = 0.2 and the identity 0.8. With all
        // weights 0 the identity is left alone and the vertex does not move.
        blend += Mat4(1.0f) * rest;
        MeshVertex o = v.base;
        o.position = Vec3(blend * Vec4(v.base.position, 1.0f));
        // The 3x3 part leaves out translation, which must not turn a normal. Blending can change
        // its length, hence the division, and a normal that collapses to zero falls back to the
        // bind pose's.
        const Vec3 n = glm::mat3(blend) * v.base.normal;
        const float len = glm::length(n);
        o.normal = len > 0.0f ? n / len : v.base.normal;
        // The first vertex seeds both bounds, so a mesh lying away from the origin does not get a
        // box stretched to reach it.
        if (out.vertices.empty()) out.boundsMin = out.boundsMax = o.position;
        out.boundsMin = glm::min(out.boundsMin, o.position);
        out.boundsMax = glm::max(out.boundsMax, o.position);
        out.vertices.push_back(o);
    }
    return out;
}

void SkinnedMeshRenderer::Resolve() {
    // The flag is needed beside the path: an empty `mesh` equals the initial resolvedMesh_, and
    // without the flag it would never get its placeholder.
    if (resolved_ && resolvedMesh_ == mesh) return;
    resolved_ = true;
    resolvedMesh_ = mesh;
    model_ = nullptr;
    meshId_ = placeholderId_ = skin_ = restPoseId_ = -1;
    midMeshId_ = -2;  // checked again against the new skeleton
    jointCount_ = 0;
    joints_.fill(Mat4(1.0f));
    poseWriter_ = nullptr;  // a pose of the old model: its animator poses the new one afresh
    poseSource_ = nullptr;
    meshId_ = mesh.empty() ? -1 : SkinnedMeshLibrary::File(mesh);
    if (meshId_ < 0) {
        placeholderId_ = MeshLibrary::Placeholder(kPlaceholderSize);
        return;
    }
    const SkinnedMesh& m = SkinnedMeshLibrary::Get(meshId_);
    model_ = ModelLibrary::Get(mesh);
    // Here meshId_ stays valid although the model is unusable, which is why the getters test
    // model_ and not meshId_.
    if (!model_ || m.skin >= static_cast<int>(model_->skins.size())) {
        model_ = nullptr;
        return;
    }
    skin_ = m.skin;
    const ModelSkin& skin = model_->skins[static_cast<size_t>(skin_)];
    // joints_ has kMaxJoints entries, so a skin of 80 joints fills only the first 64.
    jointCount_ = std::min(static_cast<int>(skin.joints.size()), kMaxJoints);
    // The bind pose until an animator writes the palette.
    RestPalette(*model_, skin, jointCount_, joints_.data());
}

int SkinnedMeshRenderer::RestPoseMeshId() {
    Resolve();
    if (!model_) return -1;
    if (restPoseId_ >= 0) return restPoseId_;
    // One baked mesh per skinned mesh, whichever renderer asks first.
    static std::vector<int> baked;  // MeshLibrary id by skinned mesh id, -1 until baked
    if (baked.size() <= static_cast<size_t>(meshId_)) baked.resize(static_cast<size_t>(meshId_) + 1, -1);
    int& id = baked[static_cast<size_t>(meshId_)];
    if (id < 0) {
        // Baked from a fresh palette, since joints_ may already hold an animated pose and the
        // result is shared by every renderer of the model.
        std::array<Mat4, kMaxJoints> palette;
        RestPalette(*model_, model_->skins[static_cast<size_t>(skin_)], jointCount_, palette.data());
        id = MeshLibrary::Custom("rest pose of " + mesh,
                                 BakePose(SkinnedMeshLibrary::Get(meshId_), palette.data(), jointCount_));
    }
    return restPoseId_ = id;
}

int SkinnedMeshRenderer::JointCount() {
    Resolve();
    return jointCount_;
}

const Model* SkinnedMeshRenderer::GetModel() {
    Resolve();
    return model_;
}

int SkinnedMeshRenderer::SkinnedMeshId() {
    Resolve();
    return model_ ? meshId_ : -1;
}

int SkinnedMeshRenderer::LodMeshId() {
    if (lodMesh.empty() || lodDistance <= 0.0f) return -1;
    if (lodMeshId_ == -2) lodMeshId_ = MeshLibrary::Level(lodMesh, std::string(), std::string());
    return lodMeshId_;
}

int SkinnedMeshRenderer::MidMeshId() {
    if (midMesh.empty() || midDistance <= 0.0f) return -1;
    Resolve();
    if (!model_) return -1;
    if (midMeshId_ != -2) return midMeshId_;
    // Set before the checks so that each early return leaves -1 cached: the file is not checked
    // again, nor the warning repeated, until Resolve puts back -2.
    midMeshId_ = -1;
    const int id = SkinnedMeshLibrary::File(midMesh);
    const Model* mid = id >= 0 ? ModelLibrary::Get(midMesh) : nullptr;
    if (!mid) return -1;  // the library has said why
    // The palette is this model's: the lighter one must list the same joints in the same order.
    const int midSkin = SkinnedMeshLibrary::Get(id).skin;
    const ModelSkin& own = model_->skins[static_cast<size_t>(skin_)];
    bool same = midSkin >= 0 && midSkin < static_cast<int>(mid->skins.size()) &&
                mid->skins[static_cast<size_t>(midSkin)].joints.size() == own.joints.size();
    // Vertices name joints by position in the list, so entry j must be the same joint in both.
    // Lists A, B and B, A have equal sizes but fail at j = 0.
    for (size_t j = 0; same && j < own.joints.size(); ++j)
        same = mid->nodes[static_cast<size_t>(mid->skins[static_cast<size_t>(midSkin)].joints[j])].name ==
               model_->nodes[static_cast<size_t>(own.joints[j])].name;
    if (!same) {
        LogWarning("skinned mesh \"" + midMesh + "\" is not on the skeleton of \"" + mesh + "\"; drawing \"" + mesh +
                   "\" at every distance instead");
        return -1;
    }
    return midMeshId_ = id;
}

int SkinnedMeshRenderer::PlaceholderMeshId() {
    Resolve();
    // Resolve makes the box only when the skinned mesh itself fails to load; if just the model or
    // its skin is missing, it is made here on first request.
    return model_
               ? -1
               : (placeholderId_ >= 0 ? placeholderId_ : placeholderId_ = MeshLibrary::Placeholder(kPlaceholderSize));
}

int SkinnedMeshRenderer::SkinIndex() {
    Resolve();
    return skin_;
}

Mat4 SkinnedMeshRenderer::DrawMatrix() const {
    // Being const, this cannot call Resolve, so the matrix is unshifted until something else has.
    // The lift is half of 1.8, or 0.9, in the object's own space, and so follows its rotation and
    // scale.
    Mat4 m = GetObject().WorldMatrix();
    // The placeholder box is centred: stand it on the object's origin.
    if (!model_ && resolved_) m = glm::translate(m, Vec3(0.0f, kPlaceholderSize.y * 0.5f, 0.0f));
    return m;
}

void SkinnedMeshRenderer::Awake() {
    Resolve();
}

void SkinnedMeshRenderer::OnEnable() {
    if (liveIndex_ >= 0) return;
    liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(this);
}

void SkinnedMeshRenderer::OnDisable() {
    // The destructor calls this as well, so a renderer already off the list must pass through
    // unharmed.
    if (liveIndex_ < 0) return;
    auto i = static_cast<size_t>(liveIndex_);
    // Removal fills the gap with the last entry: taking A from A, B, C leaves C, B, and C's index
    // becomes 0. The own index is cleared last because a renderer removing itself from the end has
    // just had it rewritten.
    live_[i] = live_.back();
    live_[i]->liveIndex_ = liveIndex_;
    live_.pop_back();
    liveIndex_ = -1;
}

// Lists the settings only; the ids and palette are worked out from them.
void SkinnedMeshRenderer::Describe(FieldTable<SkinnedMeshRenderer>& t) {
    t.Field("mesh", &SkinnedMeshRenderer::mesh);
    t.Field("color", &SkinnedMeshRenderer::color);
    t.Field("castShadow", &SkinnedMeshRenderer::castShadow);
    t.Field("drawDistance", &SkinnedMeshRenderer::drawDistance);
    t.Field("lodDistance", &SkinnedMeshRenderer::lodDistance);
    t.Field("lodMesh", &SkinnedMeshRenderer::lodMesh);
    t.Field("midMesh", &SkinnedMeshRenderer::midMesh);
    t.Field("midDistance", &SkinnedMeshRenderer::midDistance);
}

}  // namespace eng
