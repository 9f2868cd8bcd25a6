/*
 * Drives two separate things: an eased offset of the object's own transform, switched by a bool
 * parameter, and skeletal clip playback on a skinned renderer found on the object or below it.
 * Update advances the weight, the clip clocks and the cross-fade, then leaves a snapshot of them
 * pending on the renderer. When the renderer calls back through WritePose, the snapshot is sampled
 * into node transforms, composed into model space and written out as joint matrices. Binding has
 * to come before playback, since clip indices and buffer sizes belong to the bound model.
 */
#include "engine/kit/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

namespace {

// Channel values keep a rotation as x, y, z, w, while the Quat constructor takes w first.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}

// The value of a channel at time `t` (held before the first key and after the last).
Vec4 SampleChannel(const AnimationClip::Channel& c, float t) {
    // The channel must have at least one key, because front() is read unconditionally.
    const auto& times = c.times;
    if (t <= times.front() || times.size() == 1) return c.values.front();
    if (t >= times.back()) return c.values.back();
    // upper_bound finds the first key later than t, so the one before it starts the segment. With
    // keys at 0, 0.5 and 1 and t = 0.6, k is 1 and u is 0.2. The early returns above guarantee
    // that key k + 1 exists.
    auto k = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    if (c.step) return c.values[k];
    float span = times[k + 1] - times[k];
    float u = span > 0.0f ? (t - times[k]) / span : 0.0f;
    if (c.path == AnimationClip::Channel::R) {
        Quat q = portable::Slerp(ToQuat(c.values[k]), ToQuat(c.values[k + 1]), u);
        q = glm::normalize(q);
        return Vec4(q.x, q.y, q.z, q.w);
    }
    return c.values[k] + (c.values[k + 1] - c.values[k]) * u;
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_)
        if (n == name) {
            v = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (auto& [n, v] : bools_)
        if (n == name) return v;
    return false;
}

Animator::~Animator() {
    // The pending pose holds a raw pointer to this animator, so it must be withdrawn before the
    // animator goes away.
    if (SkinnedMeshRenderer* r = target_.Get()) r->ForgetPoseSource(this);
}

void Animator::Awake() {
    // Captured before Apply first writes the transform. Apply works from this copy each time, so
    // offsets do not pile up.
    rest_ = GetObject().local;
    Bind();
}

// Renderers added or given their model after this animator woke are found here.
void Animator::Start() {
    if (!model_) Bind();
}

void Animator::Bind() {
    SkinnedMeshRenderer* r = GetObject().GetComponentInChildren<SkinnedMeshRenderer>();
    if (SkinnedMeshRenderer* old = target_.Get(); old && old != r) old->ForgetPoseSource(this);
    target_ = r;
    model_ = r ? r->GetModel() : nullptr;
    if (!model_) return;
    const size_t n = model_->nodes.size();
    locals_.resize(n);
    sample_.resize(n);
    world_.resize(n);
    // The old layers hold clip indices of the previous model, so they are cleared before a clip is
    // started.
    cur_ = prev_ = Layer{};
    fade_ = 1.0f;
    thenClip_ = -1;
    StartClip(model_->FindClip(clip), 0.0f, true);
    PoseLater();
}

std::string_view Animator::CurrentClip() const {
    if (!model_ || cur_.clip < 0) return {};
    return model_->clips[static_cast<size_t>(cur_.clip)].name;
}

bool Animator::HasClip(std::string_view clipName) const {
    return model_ && model_->FindClip(clipName) >= 0;
}

float Animator::FadeWeight() const {
    return prev_.clip >= 0 ? fade_ : 1.0f;
}

void Animator::StartClip(int index, float fadeSeconds, bool loop) {
    if (index < 0) return;
    if (fadeSeconds > 0.0f && cur_.clip >= 0) {
        // Only two layers exist: a fade begun during another fade drops the older outgoing clip.
        prev_ = cur_;
        fade_ = 0.0f;
        fadeTime_ = fadeSeconds;
    } else {
        prev_ = Layer{};
        fade_ = 1.0f;
    }
    cur_ = Layer{index, 0.0f, loop};
    // Cancels any queued follow-up, which is why PlayOnce sets its own after this call.
    thenClip_ = -1;
}

void Animator::Play(std::string_view clipName, float fadeSeconds, bool loop) {
    if (!model_) {
        if (!target_) clip = clipName;  // not bound yet: start with it
        return;
    }
    int index = model_->FindClip(clipName);
    if (index < 0) return;
    // A clip started by PlayOnce with a follow-up does not count as already playing, so Play
    // restarts it and drops the follow-up.
    if (index == cur_.clip && thenClip_ < 0 && cur_.loop == loop) return;  // already playing
    StartClip(index, fadeSeconds, loop);
}

void Animator::PlayOnce(std::string_view clipName, std::string_view then, float fadeSeconds) {
    if (!model_) return;
    int index = model_->FindClip(clipName);
    if (index < 0) return;
    StartClip(index, fadeSeconds, false);
    // If the model lacks this clip the index is negative, and the one-shot holds its last frame.
    thenClip_ = model_->FindClip(then);
    thenFade_ = fadeSeconds;
}

void Animator::Update() {
    if (!poseParameter.empty()) {
        const float target = GetBool(poseParameter) ? 1.0f : 0.0f;
        if (weight_ != target) {
            // With poseSeconds 0.5 and a 0.1 s frame the weight moves 0.2. Clamping lands exactly
            // on the target, so the test above then stops further writes to the transform.
            const float step = poseSeconds > 0.0f ? Time::deltaTime / poseSeconds : 1.0f;
            weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
            Apply();
        }
    }
    // The renderer's model changed (a new `mesh` from code) or it is gone: start again.
    SkinnedMeshRenderer* r = target_.Get();
    if (model_ && !r) {
        model_ = nullptr;
        target_ = nullptr;
    } else if (r && r->GetModel() != model_) {
        Bind();
    }
    if (!model_ || cur_.clip < 0) return;

    // A negative speed counts as zero. The cross-fade below uses the unscaled frame time, so it
    // finishes even when the clips stand still.
    const float dt = Time::deltaTime * std::max(speed, 0.0f);
    auto advance = [&](Layer& l) {
        float duration = model_->clips[static_cast<size_t>(l.clip)].duration;
        l.time += dt;
        if (duration <= 0.0f)
            l.time = 0.0f;
        else if (l.loop)
            l.time = std::fmod(l.time, duration);
        else
            l.time = std::min(l.time, duration);
    };
    advance(cur_);
    if (prev_.clip >= 0) {
        advance(prev_);
        fade_ = fadeTime_ > 0.0f ? std::min(1.0f, fade_ + Time::deltaTime / fadeTime_) : 1.0f;
        if (fade_ >= 1.0f) prev_ = Layer{};
    }
    // A clip played once hands over to the one that follows it at its end.
    if (!cur_.loop && thenClip_ >= 0 && cur_.time >= model_->clips[static_cast<size_t>(cur_.clip)].duration) {
        int next = thenClip_;
        StartClip(next, thenFade_, true);
    }
    PoseLater();
}

void Animator::Sample(const Layer& layer, float weight, bool first) {
    // `first`: the pose goes straight into locals_; else it is sampled aside and blended in by weight.
    std::vector<Transform>& into = first ? locals_ : sample_;
    // Channels may cover only some nodes, so every node starts from rest; otherwise values from an
    // earlier sample would remain.
    for (size_t i = 0; i < model_->nodes.size(); ++i) into[i] = RestLocal(model_->nodes[i]);
    const AnimationClip& c = model_->clips[static_cast<size_t>(layer.clip)];
    for (const auto& ch : c.channels) {
        if (ch.node < 0 || static_cast<size_t>(ch.node) >= into.size()) continue;
        Vec4 v = SampleChannel(ch, layer.time);
        Transform& t = into[static_cast<size_t>(ch.node)];
        if (ch.path == AnimationClip::Channel::T)
            t.position = Vec3(v);
        else if (ch.path == AnimationClip::Channel::R)
            t.rotation = ToQuat(v);
        else
            t.scale = Vec3(v);
    }
    if (first) return;
    for (size_t i = 0; i < locals_.size(); ++i) {
        Transform& a = locals_[i];
        const Transform& b = sample_[i];
        // locals_ already holds the outgoing clip, so a weight of 0.25 moves it a quarter of the
        // way to the incoming one.
        a.position += (b.position - a.position) * weight;
        a.scale += (b.scale - a.scale) * weight;
        a.rotation = glm::normalize(portable::Slerp(a.rotation, b.rotation, weight));
    }
}

void Animator::PoseLater() {
    SkinnedMeshRenderer* target = target_.Get();
    if (!model_ || !target || cur_.clip < 0) return;
    // Copies, so a Play call made before the palette is requested does not alter this frame's
    // pose.
    poseCur_ = cur_;
    posePrev_ = prev_;
    poseFade_ = fade_;
    posed_ = target;
    target->SetPendingPose(&Animator::WritePose, this);
}

void Animator::WritePose(void* self, SkinnedMeshRenderer& target) {
    auto* a = static_cast<Animator*>(self);
    // Only a pose of the model it was left for (the renderer drops it when its mesh changes).
    if (a->model_ && a->posed_ == &target && a->target_.Get() == &target && target.GetModel() == a->model_)
        a->WriteJoints(target);
}

void Animator::WriteJoints(SkinnedMeshRenderer& target) {
    ++evaluations_;
    if (posePrev_.clip >= 0) {
        // The outgoing clip goes first because it overwrites locals_, and the current clip is then
        // blended onto it.
        Sample(posePrev_, 1.0f, true);
        Sample(poseCur_, poseFade_, false);
    } else {
        Sample(poseCur_, 1.0f, true);
    }
    ComposeWorld(*model_, locals_.data(), world_.data());
    int skinIndex = target.SkinIndex();
    if (skinIndex < 0) return;
    const ModelSkin& skin = model_->skins[static_cast<size_t>(skinIndex)];
    Mat4* out = target.JointMatrices();
    const int count = target.JointCount();
    // The inverse bind matrix takes a vertex into the joint's space, and the joint's world matrix
    // carries it to the posed position.
    for (int j = 0; j < count; ++j)
        out[j] =
            world_[static_cast<size_t>(skin.joints[static_cast<size_t>(j)])] * skin.inverseBind[static_cast<size_t>(j)];
}

void Animator::Apply() {
    Transform& t = GetObject().local;
    t.position = rest_.position + poseOffset * weight_;
    // The turn is multiplied on the right, so it acts about the object's axes as rotated at rest.
    // At weight 0.5 it is half the full angle.
    t.rotation = rest_.rotation * portable::Slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), QuatFromEuler(poseRotation), weight_);
}

void Animator::Describe(FieldTable<Animator>& t) {
    t.Field("poseParameter", &Animator::poseParameter);
    t.Field("poseOffset", &Animator::poseOffset);
    t.Field("poseRotation", &Animator::poseRotation);
    t.Field("poseSeconds", &Animator::poseSeconds);
    t.Field("clip", &Animator::clip);
    t.Field("speed", &Animator::speed);
    // The setter does nothing, which makes the weight read-only through the field table.
    t.Property(
        "poseWeight", [](Animator& a) { return a.PoseWeight(); }, [](Animator&, float) {});
}

}  // namespace eng
