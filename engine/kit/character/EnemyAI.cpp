/*
 * Drives an enemy through idle, chase, attack and dead, decided afresh in each Update from health,
 * target and flat distance. Movement goes through the CharacterController when there is one;
 * otherwise the object is moved and turned directly. The previous state matters for the distance
 * test, and the detour fields carry a chase around obstacles from frame to frame. The controller
 * keeps its last order, so the branches that stop must call Halt.
 */
#include "engine/kit/character/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"

namespace eng {

namespace {
Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

void EnemyAI::Awake() {
    target.Named("target");
    // With a smaller loseRadius, a target between the two radii would be picked up and dropped on
    // alternate frames.
    if (loseRadius < detectRadius) loseRadius = detectRadius;
    if (attackRange < 0.0f) attackRange = 0.0f;
}

void EnemyAI::Start() {
    mover_ = GetObject().GetComponent<CharacterController>();
    melee_ = GetObject().GetComponent<MeleeAttack>();
    health_ = GetObject().GetComponent<Health>();
    if (!melee_) LogWarning("EnemyAI on '" + GetObject().name + "' has no MeleeAttack: it will chase but never strike");
}

const char* EnemyAI::StateName(State s) {
    switch (s) {
        case State::Idle: return "Idle";
        case State::Chase: return "Chase";
        case State::Attack: return "Attack";
        case State::Dead: return "Dead";
    }
    return "?";
}

Object* EnemyAI::FindTarget() {
    // An inactive target is kept but not reported, and no tag search replaces it meanwhile.
    if (Object* t = target.Get()) return t->ActiveInHierarchy() ? t : nullptr;
    if (targetTag.empty()) return nullptr;
    // Looking the tag up walks the scene: do it a few times a second only.
    searchTimer_ -= Time::deltaTime;
    // The timer runs down only while there is no target; a failed search waits another half
    // second.
    if (searchTimer_ > 0.0f) return nullptr;
    searchTimer_ = 0.5f;
    Object* found = GetObject().GetWorld().FindWithTag(targetTag);
    // The enemy may carry the tag it hunts, and must not chase itself.
    if (found == &GetObject()) found = nullptr;
    target = found;
    return found;
}

void EnemyAI::Halt() {
    if (auto* m = mover_.Get()) m->Move(Vec3(0.0f), false);
}

void EnemyAI::Face(const Vec3& direction) {
    if (auto* m = mover_.Get()) {
        m->FaceTowards(direction);
        return;
    }
    Object& o = GetObject();
    const float want = portable::Atan2(direction.x, direction.z);
    Vec3 f = o.Forward();
    const float have = portable::Atan2(f.x, f.z);
    // Wraps the difference to half a turn either way, so it takes the short way round: from -170
    // to 170 degrees is -20, not 340.
    float diff = std::remainder(want - have, 2.0f * glm::pi<float>());
    const float step = glm::radians(turnSpeed) * Time::deltaTime;
    diff = std::clamp(diff, -step, step);
    o.SetRotation(glm::angleAxis(have + diff, Vec3(0, 1, 0)));
}

void EnemyAI::Update() {
    if (health_ && health_->IsDead()) {
        state_ = State::Dead;
        Halt();
        return;
    }
    Object* t = FindTarget();
    const Health* targetHealth = t ? t->GetComponent<Health>() : nullptr;
    // A target without Health counts as alive, so it is chased, though the attack branch below
    // will not strike it.
    if (!t || (targetHealth && targetHealth->IsDead())) {
        state_ = State::Idle;
        Halt();
        return;
    }
    Object& self = GetObject();
    Vec3 d = t->Position() - self.Position();
    d.y = 0.0f;
    const float dist = glm::length(d);
    // Noticing takes detectRadius, but once engaged the enemy holds on out to loseRadius.
    const float keepRadius = state_ == State::Idle ? detectRadius : loseRadius;
    if (dist > keepRadius) {
        state_ = State::Idle;
        Halt();
        return;
    }
    // Directly on top of the target there is no direction to normalize, so the current heading
    // stands in.
    const Vec3 dir = dist > 1e-4f ? d / dist : self.Forward();
    if (dist <= attackRange) {
        state_ = State::Attack;
        Halt();
        Face(dir);
        if (auto* m = melee_.Get(); m && m->Enabled() && targetHealth) {
            // Strike only once turned far enough towards the target to reach it.
            if (m->Ready() && m->InReach(*targetHealth)) m->Strike(targetHealth);
        }
        return;
    }
    state_ = State::Chase;
    if (auto* m = mover_.Get()) {
        const float dt = Time::deltaTime;
        Vec3 way = dir;
        if (detourTime_ > 0.0f) {
            detourTime_ -= dt;
            // Mostly sideways, with a quarter part still towards the target, so the detour makes
            // some headway.
            way = glm::normalize(dir * 0.25f + Vec3(dir.z, 0.0f, -dir.x) * detourSide_);
        } else if (glm::length(Flat(self.Position() - lastPosition_)) < 0.3f * dt) {
            // Slower than 0.3 m/s since the last chase step counts as stuck, which is 6 mm at dt =
            // 0.02. Any faster frame outside a detour clears the count, so the half second must be
            // unbroken.
            stuckTime_ += dt;
            if (stuckTime_ > 0.5f) {
                // Walled off: go round, the other way each time it gets stuck again.
                stuckTime_ = 0.0f;
                detourTime_ = 1.2f;
                detourSide_ = -detourSide_;
            }
        } else {
            stuckTime_ = 0.0f;
        }
        m->Move(way, runWhenChasing);
        lastPosition_ = self.Position();
    } else {
        Face(dir);
        // Aims for 90% of attackRange so that the attack test passes next time: with a range of 2
        // and a distance of 2.1, the step is at most 0.3.
        const float step = std::min(moveSpeed * Time::deltaTime, dist - attackRange * 0.9f);
        if (step > 0.0f) self.SetPosition(self.Position() + dir * step);
    }
}

void EnemyAI::OnDisable() {
    Halt();
    // Death is recorded here too, in case the component is switched off before Update has seen it.
    if (health_ && health_->IsDead()) state_ = State::Dead;
}

void EnemyAI::Describe(FieldTable<EnemyAI>& t) {
    t.Field("target", &EnemyAI::target);
    t.Field("targetTag", &EnemyAI::targetTag);
    t.Field("detectRadius", &EnemyAI::detectRadius);
    t.Field("loseRadius", &EnemyAI::loseRadius);
    t.Field("attackRange", &EnemyAI::attackRange);
    t.Field("moveSpeed", &EnemyAI::moveSpeed);
    t.Field("turnSpeed", &EnemyAI::turnSpeed);
    t.Field("runWhenChasing", &EnemyAI::runWhenChasing);
    // The state is exposed by name for reading; writes are ignored.
    t.Property("state", [](EnemyAI& a) { return std::string(StateName(a.CurrentState())); }, [](EnemyAI&, const std::string&) {});
}

}  // namespace eng
