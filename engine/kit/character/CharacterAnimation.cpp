/*
 * Picks a locomotion clip from speed, ground contact and time in the air, and plays it on an
 * Animator. Update gathers these from an active controller or from the object's own displacement,
 * then lets Choose decide and starts a clip only on a change. The last state is kept in current_
 * and fed back into Choose, so a jump lasts through its descent. PlayReaction works from outside
 * on any character, and Update stands aside until that clip has handed back to a locomotion one.
 */
#include "engine/kit/character/CharacterAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/Health.h"
#include "engine/physics/RigidBody.h"

namespace eng {

namespace {

// Indexed by the value of Move, so the order here must match the enum.
constexpr const char* kClips[] = {"idle", "walk", "run", "jump", "fall"};

// Farther than this in one frame is a teleport, not a walk.
constexpr float kTeleport = 2.0f;
// Seconds over which the measured speed settles (a frame's step is noisy).
constexpr float kSpeedSmoothing = 0.1f;

Animator* AnimatorOf(Object& o) {
    if (auto* a = o.GetComponent<Animator>()) return a;
    return o.GetComponentInChildren<Animator>();
}

}  // namespace

const char* CharacterAnimation::ClipName(Move m) {
    return kClips[static_cast<int>(m)];
}

bool CharacterAnimation::IsLocomotion(std::string_view clip) {
    for (const char* c : kClips)
        if (clip == c) return true;
    return false;
}

CharacterAnimation::Move CharacterAnimation::Choose(float groundSpeed, bool grounded, float verticalSpeed,
                                                    float airborneSeconds, bool jumping, float run) const {
    if (!grounded) {
        if (verticalSpeed > riseSpeed) return Move::Jump;
        // Tested before the jump case, so a jump also becomes a fall once it drops fast enough or
        // lasts airTime. With the defaults, a jump coming down at 3 m/s after 1 s stays Jump, and
        // at 8 m/s turns to Fall.
        if (verticalSpeed < -fallSpeed || airborneSeconds >= airTime) return Move::Fall;
        if (jumping) return Move::Jump;  // coming down from it
        // A moment off the ground (a kerb, a bump): keeps to its feet.
    }
    if (groundSpeed < idleSpeed) return Move::Idle;
    if (groundSpeed >= run) return Move::Run;
    return Move::Walk;
}

float CharacterAnimation::RunThreshold() const {
    if (runSpeed > 0.0f) return runSpeed;
    // Halfway between the two gaits: speeds of 2.5 and 6 give a threshold of 4.25 m/s.
    if (const CharacterController* c = controller_.Get()) return 0.5f * (c->walkSpeed + c->runSpeed);
    return 4.0f;
}

bool CharacterAnimation::PlayReaction(Object& character, std::string_view clip) {
    Animator* a = AnimatorOf(character);
    if (!a || !a->HasClip(clip)) return false;
    // Back to what was playing; from another reaction, to standing.
    std::string_view then = a->CurrentClip();
    // Update leaves other clips alone, so handing back to one would keep locomotion waiting. An
    // empty clip name also ends up as idle.
    if (!IsLocomotion(then)) then = ClipName(Move::Idle);
    a->PlayOnce(clip, then);
    // Walking or running may have left the rate scaled, and Update will not reset it while the
    // reaction plays.
    a->speed = 1.0f;
    return true;
}

Animator* CharacterAnimation::FindAnimator() {
    // Update comes through here too, so an animator that is missing at Start is looked for again
    // on later frames.
    if (!animator) animator = AnimatorOf(GetObject());
    return animator.Get();
}

bool CharacterAnimation::Down(const Animator& a) const {
    if (!downParameter.empty() && a.GetBool(downParameter)) return true;
    const Health* h = health_.Get();
    return h && h->IsDead();
}

void CharacterAnimation::Start() {
    animator.Named("animator");
    controller_ = GetObject().GetComponent<CharacterController>();
    health_ = GetObject().GetComponent<Health>();
    lastPosition_ = GetObject().Position();
    haveLast_ = true;
    FindAnimator();
}

void CharacterAnimation::OnEnable() {
    haveLast_ = false;  // shown again (maybe elsewhere): no step to measure from yet
    airborne_ = 0.0f;
}

void CharacterAnimation::Update() {
    const float dt = Time::deltaTime;
    if (dt <= 0.0f) return;  // paused: the clips stand still anyway

    float speed = 0.0f, vertical = 0.0f;
    bool grounded = true;
    const Vec3 pos = GetObject().Position();
    // A controller that is switched off no longer describes the motion, so the measured step is
    // used instead and the character counts as grounded.
    if (const CharacterController* c = controller_.Get(); c && c->IsActiveAndEnabled()) {
        speed = c->GroundSpeed();
        grounded = c->IsGrounded();
        if (const RigidBody* b = c->Body()) vertical = b->Velocity().y;
    } else {
        Vec3 step = pos - lastPosition_;
        step.y = 0.0f;
        const float d = std::sqrt(step.x * step.x + step.z * step.z);
        // The first frame after enabling and a jump of 2 m or more both measure as zero, which
        // keeps a relocation from showing as a run.
        const float measured = haveLast_ && d < kTeleport ? d / dt : 0.0f;
        // Closes a share of the gap: a fifth at dt = 0.02, the whole of it from 0.1 s up. The cap
        // prevents overshoot on long frames.
        measuredSpeed_ += (measured - measuredSpeed_) * std::min(1.0f, dt / kSpeedSmoothing);
        speed = measuredSpeed_;
    }
    // Recorded whichever source gave the speed, and before the early returns below, so the next
    // measured step spans one update only.
    lastPosition_ = pos;
    haveLast_ = true;
    airborne_ = grounded ? 0.0f : airborne_ + dt;

    Animator* a = FindAnimator();
    if (!a || Down(*a)) return;
    // Someone else's clip (a punch, a hit): its end hands back to a locomotion clip.
    const std::string_view playing = a->CurrentClip();
    if (!playing.empty() && !IsLocomotion(playing)) return;

    const Move m = Choose(speed, grounded, vertical, airborne_, current_ == Move::Jump, RunThreshold());
    const bool loops = m == Move::Idle || m == Move::Walk || m == Move::Run;
    // The clip name is compared as well as the state, since a reaction may have handed back to a
    // clip other than the one current_ stands for.
    if (playing != ClipName(m) || m != current_) a->Play(ClipName(m), fadeSeconds, loops);
    current_ = m;
    // Feet keep pace with the ground: the stride clips follow the speed (within reason).
    if (m == Move::Walk)
        a->speed = std::clamp(speed / std::max(walkClipSpeed, 0.1f), 0.5f, 2.0f);
    else if (m == Move::Run)
        a->speed = std::clamp(speed / std::max(runClipSpeed, 0.1f), 0.5f, 2.0f);
    else
        a->speed = 1.0f;
}

void CharacterAnimation::Describe(FieldTable<CharacterAnimation>& t) {
    t.Field("animator", &CharacterAnimation::animator);
    t.Field("idleSpeed", &CharacterAnimation::idleSpeed);
    t.Field("runSpeed", &CharacterAnimation::runSpeed);
    // Update divides by at least 0.1, so zero is accepted here. At 3 m/s the default 2.5 plays the
    // walk at 1.2 times its rate, within limits of 0.5 and 2.
    t.Field("walkClipSpeed", &CharacterAnimation::walkClipSpeed);
    t.Field("runClipSpeed", &CharacterAnimation::runClipSpeed);
    t.Field("riseSpeed", &CharacterAnimation::riseSpeed);
    t.Field("fallSpeed", &CharacterAnimation::fallSpeed);
    t.Field("airTime", &CharacterAnimation::airTime);
    t.Field("fadeSeconds", &CharacterAnimation::fadeSeconds);
    t.Field("downParameter", &CharacterAnimation::downParameter);
    // Can be read but not set: the setter ignores what it is given.
    t.Property(
        "state", [](CharacterAnimation& c) { return std::string(ClipName(c.Current())); },
        [](CharacterAnimation&, const std::string&) {});
}

}  // namespace eng
