#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/SkinnedMeshLibrary.h"

namespace eng {

namespace {
// What stands in for a character model that could not be read: a person-sized box.
const Vec3 kPlaceholderSize(0.5f, 1.8f, 0.4f);
}  // namespace

void SkinnedMeshRenderer::Resolve() {
    if (resolved_ && resolvedMesh_ == mesh) return;
    resolved_ = true;
    resolvedMesh_ = mesh;
    model_ = nullptr;
    meshId_ = placeholderId_ = skin_ = -1;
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
    if (!model_ || m.skin >= static_cast<int>(model_->skins.size())) {
        model_ = nullptr;
        return;
    }
    skin_ = m.skin;
    const ModelSkin& skin = model_->skins[static_cast<size_t>(skin_)];
    jointCount_ = std::min(static_cast<int>(skin.joints.size()), kMaxJoints);
    // The bind pose until an animator writes the palette.
    std::vector<Transform> locals;
    std::vector<Mat4> world(model_->nodes.size());
    for (const ModelNode& n : model_->nodes) locals.push_back(RestLocal(n));
    ComposeWorld(*model_, locals.data(), world.data());
    for (int j = 0; j < jointCount_; ++j)
        joints_[static_cast<size_t>(j)] =
            world[static_cast<size_t>(skin.joints[static_cast<size_t>(j)])] * skin.inverseBind[static_cast<size_t>(j)];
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

int SkinnedMeshRenderer::PlaceholderMeshId() {
    Resolve();
    return model_
               ? -1
               : (placeholderId_ >= 0 ? placeholderId_ : placeholderId_ = MeshLibrary::Placeholder(kPlaceholderSize));
}

int SkinnedMeshRenderer::SkinIndex() {
    Resolve();
    return skin_;
}

Mat4 SkinnedMeshRenderer::DrawMatrix() const {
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
    if (liveIndex_ < 0) return;
    auto i = static_cast<size_t>(liveIndex_);
    live_[i] = live_.back();
    live_[i]->liveIndex_ = liveIndex_;
    live_.pop_back();
    liveIndex_ = -1;
}

void SkinnedMeshRenderer::Describe(FieldTable<SkinnedMeshRenderer>& t) {
    t.Field("mesh", &SkinnedMeshRenderer::mesh);
    t.Field("color", &SkinnedMeshRenderer::color);
    t.Field("castShadow", &SkinnedMeshRenderer::castShadow);
    t.Field("drawDistance", &SkinnedMeshRenderer::drawDistance);
}

}  // namespace eng
