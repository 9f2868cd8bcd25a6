#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

template <class T>
class FieldTable;

// Named bool parameters that scripts set ("open", "die", "idle"). Optionally one of them drives
// a pose: while `poseParameter` is true the object eases from its rest pose towards the rest
// pose moved by `poseOffset` and turned by `poseRotation`, and back when it turns false.
// With a SkinnedMeshRenderer on its object or a child it also plays the model's clips, cross-fading
// from one to the next. Its clocks and fades move on every frame; the pose itself (sampling the
// clips, the node hierarchy, the joint palette) is left pending on the renderer and worked out
// only when the palette is asked for, for exactly the clip times and fade of that frame.
class Animator : public Component {
public:
    std::string poseParameter;  // empty: no pose
    Vec3 poseOffset{0.0f};      // local position added in the pose
    Vec3 poseRotation{0.0f};    // Euler degrees applied on top of the rest rotation in the pose
    float poseSeconds = 0.5f;   // time the blend takes one way (scaled time)
    std::string clip = "idle";  // the clip it starts with
    float speed = 1.0f;         // playback rate of the clips

    // Sets a bool parameter (made on first use).
    void SetBool(std::string_view name, bool value);
    // A bool parameter; false when it was never set.
    bool GetBool(std::string_view name) const;
    // 0 at rest .. 1 fully in the pose.
    float PoseWeight() const { return weight_; }

    // Cross-fades from the current clip to `clipName` over `fadeSeconds`; a clip the model does not
    // have is ignored. Playing the clip already playing changes nothing. Before the model is
    // found (an inactive object) the name becomes the clip it starts with.
    void Play(std::string_view clipName, float fadeSeconds = 0.2f, bool loop = true);
    // Plays `clipName` once, then cross-fades to `then` (looped).
    void PlayOnce(std::string_view clipName, std::string_view then, float fadeSeconds = 0.15f);
    // Name of the clip playing (the one faded to); empty when none.
    std::string_view CurrentClip() const;
    // True when the model has a clip of that name.
    bool HasClip(std::string_view clipName) const;
    // Weight of the clip faded to: 0 at the start of a cross-fade .. 1 when it is done.
    float FadeWeight() const;
    // Seconds into the current clip (wrapped for a looping clip).
    float ClipTime() const { return cur_.time; }
    // The skinned renderer it drives; nullptr when there is none.
    SkinnedMeshRenderer* Target() const { return target_.Get(); }
    // Poses worked out so far (each one a sampling of the clips and a palette written).
    unsigned PoseEvaluations() const { return evaluations_; }

    ~Animator() override;
    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(FieldTable<Animator>& t);

private:
    struct Layer {
        int clip = -1;
        float time = 0.0f;
        bool loop = true;
    };
    void Apply();
    void Bind();
    void StartClip(int index, float fadeSeconds, bool loop);
    void Sample(const Layer& layer, float weight, bool first);
    // Keeps the clip times and fade of now and leaves that pose pending on the renderer.
    void PoseLater();
    static void WritePose(void* self, SkinnedMeshRenderer& target);
    void WriteJoints(SkinnedMeshRenderer& target);

    std::vector<std::pair<std::string, bool>> bools_;
    Transform rest_;
    float weight_ = 0.0f;

    // Clip playback; every buffer is sized in Awake.
    Ref<SkinnedMeshRenderer> target_;  // weak: the model's object may be destroyed first
    const Model* model_ = nullptr;
    Layer cur_, prev_;
    float fade_ = 0.0f, fadeTime_ = 0.0f;
    int thenClip_ = -1;
    float thenFade_ = 0.15f;
    std::vector<Transform> locals_;  // node locals being built this frame
    std::vector<Transform> sample_;  // one clip's sample before blending
    std::vector<Mat4> world_;        // model-space node matrices
    // The pose left pending: the layers and fade as they stood when it was left.
    Layer poseCur_, posePrev_;
    float poseFade_ = 1.0f;
    SkinnedMeshRenderer* posed_ = nullptr;  // the renderer it is pending on (checked through target_)
    unsigned evaluations_ = 0;
};

}  // namespace eng
