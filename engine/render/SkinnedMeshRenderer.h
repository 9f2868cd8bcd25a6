#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMesh.h"

namespace eng {

// Draws a skinned glTF mesh at its object, its vertices moved by a palette of joint matrices
// (the bind pose until an Animator poses it). An animator does not write the palette every frame:
// it leaves a pose pending, and the palette is worked out the first time it is asked for after
// that, so a character nobody draws (culled, or headless) costs no sampling at all.
class SkinnedMeshRenderer : public Component {
public:
    static constexpr int kMaxJoints = 64;

    std::string mesh;                    // glTF file under the project root
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the model's own colours
    bool castShadow = true;              // a blob shadow under it when near the ground
    float drawDistance = 0.0f;           // not drawn farther than this from the camera (0: no limit)
    // Farther than this from the camera it is drawn in the model's rest pose as a plain mesh,
    // without skinning, instanced with every other one of its model (0: always skinned).
    float lodDistance = 0.0f;
    // A plain (unskinned) model drawn instead of the rest pose past `lodDistance` (empty or
    // unreadable: the rest pose).
    std::string lodMesh;
    // A lighter skinned model on the same skeleton (the same joints in the same order), drawn in
    // this one's pose from `midDistance` on, up to `lodDistance` (empty, unreadable or on another
    // skeleton: this one's own mesh at every distance).
    std::string midMesh;
    float midDistance = 0.0f;

    // Mesh id of `lodMesh` in the MeshLibrary; -1 when there is none to draw (no file, no LOD
    // distance, or a file that cannot be read).
    int LodMeshId();
    // Skinned mesh id of `midMesh` in the SkinnedMeshLibrary; -1 when there is none to draw.
    int MidMeshId();
    // Number of joints of the skin in use (0 when the mesh has no skin or could not be read).
    int JointCount();
    // Model-space joint matrices times inverse bind, one per joint (kMaxJoints entries); a pending
    // pose is evaluated first.
    Mat4* JointMatrices() {
        EvaluatePendingPose();
        return joints_.data();
    }

    // Writes the palette of a pending pose: called with `source` and this renderer, at most once
    // per pose left pending.
    using PoseWriter = void (*)(void* source, SkinnedMeshRenderer& target);
    // Leaves a pose pending, written by `writer` when the palette is next asked for (replaces one
    // still pending).
    void SetPendingPose(PoseWriter writer, void* source) {
        poseWriter_ = writer;
        poseSource_ = source;
    }
    // Drops the pending pose of `source` (one going away or posing another renderer).
    void ForgetPoseSource(const void* source) {
        if (poseSource_ != source) return;
        poseWriter_ = nullptr;
        poseSource_ = nullptr;
    }
    // True while a pose is left pending (not asked for yet).
    bool PosePending() const { return poseWriter_ != nullptr; }
    // The model read from `mesh` (nodes, skin, clips); nullptr when unreadable.
    const Model* GetModel();
    // Skinned mesh id in the SkinnedMeshLibrary; -1 when unreadable (a placeholder is drawn).
    int SkinnedMeshId();
    // Mesh id in the MeshLibrary of the model in its rest pose (the palette it has before any
    // animator poses it, baked into the vertices), shared by every renderer of the model; -1 when
    // unreadable.
    int RestPoseMeshId();
    // Mesh id of the placeholder drawn when the file could not be read, else -1.
    int PlaceholderMeshId();
    // Index of the skin used in GetModel()->skins, -1 for none.
    int SkinIndex();
    // World matrix of the object.
    Mat4 DrawMatrix() const;

    ~SkinnedMeshRenderer() override { SkinnedMeshRenderer::OnDisable(); }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Renderers enabled on active objects, in no particular order.
    static const std::vector<SkinnedMeshRenderer*>& Live() { return live_; }

    static void Describe(FieldTable<SkinnedMeshRenderer>& t);
    // `skinned` posed by `palette` (joint matrices times inverse bind) as a plain mesh, blended
    // as the skinned shader blends.
    static Mesh BakePose(const SkinnedMesh& skinned, const Mat4* palette, int jointCount);

private:
    void Resolve();
    void EvaluatePendingPose() {
        if (!poseWriter_) return;
        PoseWriter w = poseWriter_;
        poseWriter_ = nullptr;  // the writer fills the palette through JointMatrices()
        w(poseSource_, *this);
    }
    bool resolved_ = false;
    std::string resolvedMesh_;  // `mesh` when it was resolved (a change resolves again)
    const Model* model_ = nullptr;
    int meshId_ = -1;
    int placeholderId_ = -1;
    int skin_ = -1;
    int jointCount_ = 0;
    int restPoseId_ = -1;
    int lodMeshId_ = -2;  // -2 until resolved
    int midMeshId_ = -2;  // -2 until checked against this mesh's skeleton
    std::array<Mat4, kMaxJoints> joints_{};
    PoseWriter poseWriter_ = nullptr;  // set while a pose is pending
    void* poseSource_ = nullptr;
    int liveIndex_ = -1;
    static inline std::vector<SkinnedMeshRenderer*> live_;
};

}  // namespace eng
