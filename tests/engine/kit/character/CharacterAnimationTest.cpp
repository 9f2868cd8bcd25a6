// Locomotion clips chosen from the way a character moves, and the clips the blows, hits and
// falls of other scripts play on a character's animator.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace eng;
using Move = CharacterAnimation::Move;

namespace {

const char* const kOfficer = SC_SOURCE_DIR "/assets/models/officer.glb";

// ---------------------------------------------------------------- the state for a motion

struct ChoiceCase {
    const char* name;
    float speed;
    bool grounded;
    float vertical;
    float airborne;
    bool jumping;  // in a jump it has not landed from
    Move expected;
};

class ChooseMove : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseMove, FromSpeedGroundAndVerticalSpeed) {
    CharacterAnimation a;  // as shipped: idle below 0.2 m/s, rising above 0.5, falling below -7 or after 1.5 s
    const ChoiceCase& c = GetParam();
    const Move m = a.Choose(c.speed, c.grounded, c.vertical, c.airborne, c.jumping, 4.0f);
    EXPECT_EQ(m, c.expected) << "chose " << CharacterAnimation::ClipName(m);
}

INSTANTIATE_TEST_SUITE_P(
    CharacterAnimation, ChooseMove,
    ::testing::Values(ChoiceCase{"standing", 0.0f, true, 0.0f, 0.0f, false, Move::Idle},
                      ChoiceCase{"shuffleBelowIdleSpeed", 0.15f, true, 0.0f, 0.0f, false, Move::Idle},
                      ChoiceCase{"idleSpeedWalks", 0.2f, true, 0.0f, 0.0f, false, Move::Walk},
                      ChoiceCase{"pedestrianPace", 1.3f, true, 0.0f, 0.0f, false, Move::Walk},
                      ChoiceCase{"justUnderRun", 3.99f, true, 0.0f, 0.0f, false, Move::Walk},
                      ChoiceCase{"runSpeedRuns", 4.0f, true, 0.0f, 0.0f, false, Move::Run},
                      ChoiceCase{"sprint", 6.0f, true, 0.0f, 0.0f, false, Move::Run},
                      ChoiceCase{"walkingUpStepsStaysOnFoot", 2.5f, true, 1.5f, 0.0f, false, Move::Walk},
                      ChoiceCase{"landedFromAJumpWalksOn", 2.5f, true, -4.0f, 0.0f, true, Move::Walk},
                      ChoiceCase{"takeOffRises", 2.5f, false, 4.8f, 0.02f, false, Move::Jump},
                      ChoiceCase{"standingJump", 0.0f, false, 3.0f, 0.1f, false, Move::Jump},
                      ChoiceCase{"comingDownFromAJumpStaysInIt", 2.5f, false, -4.5f, 0.9f, true, Move::Jump},
                      ChoiceCase{"overTheKerbKeepsWalking", 2.5f, false, -0.5f, 0.05f, false, Move::Walk},
                      ChoiceCase{"topOfABumpKeepsStanding", 0.0f, false, 0.2f, 0.1f, false, Move::Idle},
                      ChoiceCase{"droppingFastFalls", 2.5f, false, -8.0f, 0.3f, false, Move::Fall},
                      ChoiceCase{"aJumpOffAHeightFalls", 2.5f, false, -8.0f, 1.0f, true, Move::Fall},
                      ChoiceCase{"offTheGroundTooLongFalls", 6.0f, false, -0.5f, 1.6f, false, Move::Fall},
                      ChoiceCase{"risingBeatsAirTime", 0.0f, false, 1.0f, 2.0f, false, Move::Jump}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterAnimationRunSpeed, HalfwayBetweenTheControllersSpeedsUnlessGiven) {
    World world;
    Object* o = world.CreateObject("Thug");
    o->SetActive(false);
    auto* c = o->AddComponent<CharacterController>();
    c->walkSpeed = 2.2f;
    c->runSpeed = 3.6f;
    auto* a = o->AddComponent<CharacterAnimation>();
    EXPECT_FLOAT_EQ(a->RunThreshold(), 4.0f) << "before it has found the controller";
    o->SetActive(true);
    world.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(a->RunThreshold(), 2.9f);
    a->runSpeed = 5.0f;
    EXPECT_FLOAT_EQ(a->RunThreshold(), 5.0f);
}

// ---------------------------------------------------------------- a character on a real model

// A person standing at the origin: the officer's skinned body on a child, the Animator and the
// locomotion on the person's object (as the scenes have them).
class Animated : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        world.AddSystem(&physics);
    }
    void TearDown() override { Input::Reset(); }

    // `mesh` empty: an animator with no model (and so no clips).
    Object* Person(const char* name, const char* mesh = kOfficer, bool controller = false) {
        Object* o = world.CreateObject(name);
        o->SetActive(false);
        Object* body = world.CreateObject("Body", o);
        if (*mesh) body->AddComponent<SkinnedMeshRenderer>()->mesh = mesh;
        if (controller) {
            auto* c = o->AddComponent<CharacterController>();
            c->playerControlled = false;
        }
        animator = o->AddComponent<Animator>();
        locomotion = o->AddComponent<CharacterAnimation>();
        o->SetActive(true);
        return o;
    }
    void Ground() {
        Object* g = world.CreateObject("Ground");
        g->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {200, 1, 200};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
    }
    // Moves the object by hand (as a route follower does) at `speed` m/s for `n` frames.
    void Walk(Object* o, float speed, int n) {
        for (int i = 0; i < n; ++i) {
            o->SetPosition(o->Position() + Vec3(0, 0, speed / 60.0f));
            Frames(1);
        }
    }
    std::string Clip() const { return std::string(animator->CurrentClip()); }
    float Duration(std::string_view clip) const {
        const Model* m = animator->Target()->GetModel();
        return m->clips[static_cast<size_t>(m->FindClip(clip))].duration;
    }

    World world;
    PhysicsWorld physics;
    Animator* animator = nullptr;
    CharacterAnimation* locomotion = nullptr;
};

TEST_F(Animated, AWalkerMovedByHandWalksAtItsPaceAndStandsWhenStopped) {
    Object* o = Person("Walker");
    ASSERT_TRUE(animator->HasClip("walk")) << "the officer's model should carry the locomotion clips";
    Frames(2);
    EXPECT_EQ(Clip(), "idle");
    Walk(o, 1.3f, 40);
    EXPECT_EQ(Clip(), "walk");
    // The walk clip was made for 2.5 m/s: at 1.3 it plays at about half speed so the feet keep pace.
    EXPECT_NEAR(animator->speed, 1.3f / 2.5f, 0.05f);
    Frames(30);
    EXPECT_EQ(Clip(), "idle");
    EXPECT_FLOAT_EQ(animator->speed, 1.0f);
    Walk(o, 6.0f, 40);
    EXPECT_EQ(Clip(), "run");
    EXPECT_NEAR(animator->speed, 1.0f, 0.05f);
}

TEST_F(Animated, ATeleportIsNotARun) {
    Object* o = Person("Walker");
    Frames(2);
    for (int i = 0; i < 5; ++i) {
        o->SetPosition(o->Position() + Vec3(30, 0, 0));  // put back on his route, far away
        Frames(1);
        EXPECT_EQ(Clip(), "idle") << "after jump " << i;
    }
}

TEST_F(Animated, AControlledCharacterWalksRunsJumpsAndFalls) {
    Ground();
    Object* o = Person("Thug", kOfficer, true);
    auto* c = o->GetComponent<CharacterController>();
    Frames(30);
    EXPECT_EQ(Clip(), "idle");
    c->Move({0, 0, 1}, false);
    Frames(30);
    EXPECT_EQ(Clip(), "walk");
    c->Move({0, 0, 1}, true);
    Frames(30);
    EXPECT_EQ(Clip(), "run");
    c->Move({0, 0, 0}, false);
    Frames(30);
    EXPECT_EQ(Clip(), "idle");
    c->Jump();
    // In the jump from take-off to landing, without the fall (he lands on his feet).
    bool jumped = false, fell = false;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        jumped |= Clip() == "jump";
        fell |= Clip() == "fall";
    }
    EXPECT_TRUE(jumped);
    EXPECT_FALSE(fell);
    EXPECT_EQ(Clip(), "idle") << "landed";
    // Off a height (no ground below) he falls.
    o->SetPosition({150, 10, 150});
    Frames(40);
    EXPECT_NE(Clip(), "fall") << "not yet falling fast";
    Frames(30);
    EXPECT_EQ(Clip(), "fall");
}

TEST_F(Animated, LeavesAKnockedDownOrDeadCharacterAlone) {
    Object* o = Person("Walker");
    Frames(2);
    animator->SetBool("die", true);
    Walk(o, 2.5f, 30);
    EXPECT_EQ(Clip(), "idle") << "down: the knock-down owns his clips";
    animator->SetBool("die", false);
    Walk(o, 2.5f, 30);
    EXPECT_EQ(Clip(), "walk");

    Object* d = Person("Dead");
    d->AddComponent<Health>()->Kill();
    Animator* deadAnimator = animator;
    Walk(d, 2.5f, 30);
    EXPECT_NE(deadAnimator->CurrentClip(), "walk");
}

// ---------------------------------------------------------------- the stride of the clips

struct StrideCase {
    const char* clip;
    float speed;  // the speed the locomotion takes the clip to be made for (its walk/runClipSpeed)
};

class Stride : public Animated, public ::testing::WithParamInterface<StrideCase> {};

// The foot on the ground moves back under the body at the speed the body goes forward, so played
// at that speed the feet do not skate.
TEST_P(Stride, TheFootOnTheGroundKeepsPaceWithTheBody) {
    Person("Walker");
    locomotion->SetEnabled(false);
    animator->Play(GetParam().clip, 0.0f);
    SkinnedMeshRenderer* r = animator->Target();
    ASSERT_NE(r, nullptr);
    const Model* m = r->GetModel();
    const ModelSkin& skin = m->skins[0];
    int feet[2] = {-1, -1};
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const std::string& n = m->nodes[static_cast<size_t>(skin.joints[j])].name;
        if (n == "FootL") feet[0] = static_cast<int>(j);
        if (n == "FootR") feet[1] = static_cast<int>(j);
    }
    ASSERT_GE(feet[0], 0);
    ASSERT_GE(feet[1], 0);
    auto foot = [&](int k) {
        const size_t j = static_cast<size_t>(feet[k]);
        return Vec3((r->JointMatrices()[j] * glm::inverse(skin.inverseBind[j]))[3]);
    };
    const int frames = static_cast<int>(Duration(GetParam().clip) * 60.0f);
    std::vector<Vec3> track[2];
    for (int i = 0; i <= frames; ++i) {
        Frames(1);
        track[0].push_back(foot(0));
        track[1].push_back(foot(1));
    }
    float ground = 1e9f;
    for (const auto& t : track)
        for (const Vec3& p : t) ground = std::min(ground, p.y);
    // A foot within 3 cm of the lowest the feet go stands on the ground; it carries the body.
    float travelled = 0.0f, time = 0.0f;
    for (int k = 0; k < 2; ++k)
        for (int i = 1; i <= frames; ++i)
            if (track[k][i - 1].y < ground + 0.03f && track[k][i].y < ground + 0.03f) {
                travelled += track[k][i - 1].z - track[k][i].z;
                time += 1.0f / 60.0f;
            }
    ASSERT_GT(time, 0.1f) << "a foot should touch the ground";
    EXPECT_NEAR(travelled / time, GetParam().speed, 0.25f * GetParam().speed)
        << "the foot on the ground goes back at " << travelled / time << " m/s";
}

INSTANTIATE_TEST_SUITE_P(CharacterAnimation, Stride,
                         ::testing::Values(StrideCase{"walk", 2.5f}, StrideCase{"run", 6.0f}),
                         [](const auto& info) { return std::string(info.param.clip); });

// ---------------------------------------------------------------- clips other scripts play

struct ReactionCase {
    const char* name;
    const char* clip;
    void (*act)(Object& self, Object& other);  // what makes `self` play the clip
};

void Punch(Object& self, Object&) {
    EXPECT_GE(self.GetComponent<MeleeAttack>()->Strike(), 0);
}
void GetHurt(Object& self, Object&) {
    self.GetComponent<Health>()->TakeDamage(10);
}
void GetHitByOther(Object&, Object& other) {
    // The other stands in front of `self` and punches him.
    EXPECT_EQ(other.GetComponent<MeleeAttack>()->Strike(), 1);
}

class Reaction : public Animated, public ::testing::WithParamInterface<ReactionCase> {
protected:
    // `self` at the origin facing +z, `other` a metre in front facing him.
    void Pair(const char* mesh) {
        other = Person("Other", mesh);
        other->SetPosition({0, 0, 1});
        other->SetRotation(QuatFromEuler({0, 180, 0}));
        other->AddComponent<MeleeAttack>();
        other->AddComponent<Health>();
        otherAnimator = animator;
        self = Person("Self", mesh);
        self->AddComponent<MeleeAttack>();
        self->AddComponent<Health>();
        Frames(2);
    }
    Object* self = nullptr;
    Object* other = nullptr;
    Animator* otherAnimator = nullptr;
};

TEST_P(Reaction, PlaysOnceThenGoesBackToWhatWasPlaying) {
    Pair(kOfficer);
    Walk(self, 2.5f, 20);
    ASSERT_EQ(Clip(), "walk");
    GetParam().act(*self, *other);
    EXPECT_EQ(Clip(), GetParam().clip);
    // Still walking, but the locomotion leaves the clip to finish.
    const int frames = static_cast<int>(Duration(GetParam().clip) * 60.0f);
    Walk(self, 2.5f, frames - 2);
    EXPECT_EQ(Clip(), GetParam().clip);
    Walk(self, 2.5f, 6);
    EXPECT_EQ(Clip(), "walk");
}

TEST_P(Reaction, WithoutTheClipNothingChangesButTheBlow) {
    Pair("");
    ASSERT_FALSE(animator->HasClip(GetParam().clip));
    const float before = self->GetComponent<Health>()->currentHealth;
    GetParam().act(*self, *other);
    EXPECT_EQ(Clip(), "");
    if (std::string(GetParam().clip) == "hit") {
        EXPECT_LT(self->GetComponent<Health>()->currentHealth, before) << "the damage is done all the same";
    }
}

INSTANTIATE_TEST_SUITE_P(CharacterAnimation, Reaction,
                         ::testing::Values(ReactionCase{"punch", "punch", Punch}, ReactionCase{"hurt", "hit", GetHurt},
                                           ReactionCase{"punchedByAnother", "hit", GetHitByOther}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animated, HealingIsNoHitAndABlowDuringABlowReturnsToStanding) {
    Object* o = Person("Self");
    auto* h = o->AddComponent<Health>();
    h->currentHealth = 50;
    Frames(2);
    h->TakeDamage(-20);
    EXPECT_EQ(Clip(), "idle");
    EXPECT_TRUE(CharacterAnimation::PlayReaction(*o, "punch"));
    h->TakeDamage(5);
    EXPECT_EQ(Clip(), "hit");
    Frames(static_cast<int>(Duration("hit") * 60.0f) + 4);
    EXPECT_EQ(Clip(), "idle") << "not back into the punch";
    EXPECT_FALSE(CharacterAnimation::PlayReaction(*o, "dance"));
    EXPECT_EQ(Clip(), "idle");
}

}  // namespace
