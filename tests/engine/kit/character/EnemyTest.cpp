/*
 * Stages small fights in a simulated World and checks who gets hurt and what state the enemy ends
 * up in. Tests place characters with Player and Enemy, then let Seconds run the world at 60 frames
 * a second, so chases, cooldowns and arm swings play out in simulated time. Blows start from a
 * direct Strike call, from the attack action or from the AI, and show up as a drop in
 * Health::currentHealth. Time, Input and Health::deathHook are global state, which is why SetUp
 * resets them before a test builds anything.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"

using namespace eng;

namespace {

class Fight : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        // The hook outlives a test, and one test below stores a lambda that refers to its own
        // local counter, so it is cleared before new characters can die.
        Health::deathHook = nullptr;
    }
    void TearDown() override { Input::Reset(); }
    void Seconds(float s) {
        // Adding 0.5 before the cast rounds to the nearest whole frame instead of cutting down:
        // 0.1 s gives 6 frames, 0.5 s gives 30.
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            // Closed after the world has run, so components get to see the input a test set before
            // this frame.
            Input::EndFrame();
        }
    }
    Health* Player(Vec3 at) {
        Object* o = world.CreateObject("Player");
        // Enemies built by Enemy look for this tag; the object's name plays no part in that.
        o->tag = "Player";
        o->SetPosition(at);
        return o->AddComponent<Health>();
    }
    // An enemy without a character controller: the AI moves its object directly.
    EnemyAI* Enemy(Vec3 at, float damage = 10, float cooldown = 1) {
        Object* o = world.CreateObject("Enemy");
        o->SetPosition(at);
        o->AddComponent<Health>();
        auto* m = o->AddComponent<MeleeAttack>();
        m->damage = damage;
        m->cooldown = cooldown;
        auto* ai = o->AddComponent<EnemyAI>();
        ai->targetTag = "Player";
        return ai;
    }
    World world;
};

struct ConeCase {
    const char* name;
    Vec3 target;  // attacker at the origin facing +Z, range 1.6, cone 90 degrees
    bool hit;
};

class MeleeCone : public Fight, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(MeleeCone, HitsOnlyWhatStandsInTheConeInFront) {
    Object* a = world.CreateObject("Attacker");
    auto* melee = a->AddComponent<MeleeAttack>();
    Health* victim = Player(GetParam().target);
    // Strike returns the number of characters hit, so a miss is 0.
    EXPECT_EQ(melee->Strike(), GetParam().hit ? 1 : 0);
    EXPECT_FLOAT_EQ(victim->currentHealth, GetParam().hit ? 90.0f : 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Melee, MeleeCone,
                         ::testing::Values(ConeCase{"ahead", {0, 0, 1.2f}, true}, ConeCase{"edgeOfRange", {0, 0, 1.59f}, true},
                                           ConeCase{"tooFar", {0, 0, 1.7f}, false}, ConeCase{"behind", {0, 0, -1}, false},
                                           ConeCase{"insideCone", {0.6f, 0, 1}, true}, ConeCase{"besideCone", {1, 0, 0.5f}, false},
                                           ConeCase{"higherUpCountsOnGround", {0, 1.5f, 1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fight, CooldownSpacesBlowsAndTheDeadTakeNoMore) {
    Object* a = world.CreateObject("Attacker");
    auto* melee = a->AddComponent<MeleeAttack>();
    melee->cooldown = 0.5f;
    // Three blows kill: 100, 60, 20, then dead.
    melee->damage = 40;
    Health* victim = Player({0, 0, 1});
    int hooks = 0;
    Health::deathHook = [&] { ++hooks; };
    EXPECT_EQ(melee->Strike(), 1);
    // -1 means no blow was made at all, as opposed to 0 for a blow that met nobody.
    EXPECT_EQ(melee->Strike(), -1) << "still cooling down";
    Seconds(0.5f);
    EXPECT_EQ(melee->Strike(), 1);
    Seconds(0.5f);
    EXPECT_EQ(melee->Strike(), 1);
    // Wait out the cooldown once more, otherwise the next call would return -1 and say nothing
    // about the dead.
    Seconds(0.5f);
    EXPECT_EQ(melee->Strike(), 0) << "the dead are no target";
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(hooks, 1);
}

TEST_F(Fight, AttackActionStrikesForThePlayer) {
    Object* a = world.CreateObject("Hero");
    Object* arm = world.CreateObject("Arm", a);
    auto* melee = a->AddComponent<MeleeAttack>();
    melee->useInput = true;
    melee->arm = arm;
    Health* victim = Player({0, 0, 1});
    Seconds(0.1f);
    Input::SetHeld(Action::Attack, true);
    Seconds(0.1f);  // held: one blow on the press, not one a frame
    EXPECT_FLOAT_EQ(victim->currentHealth, 90.0f);
    // w is the cosine of half the rotation angle, so below 0.999 means the arm has turned by more
    // than about 5 degrees.
    EXPECT_LT(arm->local.rotation.w, 0.999f) << "the arm swings";
    Input::SetHeld(Action::Attack, false);
    Seconds(0.5f);
    EXPECT_NEAR(arm->local.rotation.w, 1.0f, 1e-5) << "and comes back to rest";
}

TEST_F(Fight, EnemyApproachesAndStrikesWithItsCooldown) {
    Health* player = Player({0, 0, 0});
    EnemyAI* ai = Enemy({0, 0, 8});
    Seconds(0.2f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Chase);
    Seconds(4.0f);  // 8 m at 2.5 m/s, then blows a second apart
    const float gap = glm::length(ai->GetObject().Position() - player->GetObject().Position());
    EXPECT_LE(gap, ai->attackRange + 1e-3f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Attack);
    const float afterArrival = player->currentHealth;
    EXPECT_LT(afterArrival, 100.0f);
    Seconds(3.0f);
    // Three seconds at 10 damage a second is 30; the tolerance allows one blow more or less,
    // depending on where in the cooldown the window starts.
    EXPECT_NEAR(player->currentHealth, afterArrival - 30.0f, 10.0f) << "about one blow a second";
}

TEST_F(Fight, EnemyIgnoresTargetsBeyondItsRadiusAndGivesUpPastTheLoseRadius) {
    Health* player = Player({0, 0, 0});
    EnemyAI* ai = Enemy({0, 0, 13});  // detect 12
    Seconds(1.0f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Idle);
    EXPECT_FLOAT_EQ(ai->GetObject().Position().z, 13.0f);
    // Now 11 m apart, just inside the detection radius.
    player->GetObject().SetPosition({0, 0, 2});
    Seconds(0.1f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Chase);
    player->GetObject().SetPosition({0, 0, -20});  // lose radius 18
    Seconds(0.1f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Idle);
}

TEST_F(Fight, EnemyStopsWhenItsTargetOrItselfIsDead) {
    Health* player = Player({0, 0, 0});
    // Damage of 100 kills a full-health player with the first blow.
    EnemyAI* ai = Enemy({0, 0, 1}, 100);
    Seconds(0.5f);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Idle);

    player->Revive();
    // At most 0.6 s have passed since the killing blow and the cooldown is 1 s, so the revived
    // player has not been hit again when the enemy dies.
    Seconds(0.1f);
    ai->GetObject().GetComponent<Health>()->Kill();
    // Long enough for a living enemy to strike several times.
    Seconds(3.0f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Dead);
    EXPECT_FALSE(ai->Enabled());
    EXPECT_FALSE(player->IsDead()) << "no blows from the dead";
}

TEST_F(Fight, EnemiesCrowdingTheTargetDoNotHurtEachOther) {
    Health* player = Player({0, 0, 0});
    EnemyAI* front = Enemy({0, 0, 0.6f});
    EnemyAI* back = Enemy({0, 0, 1.2f});  // the one in front stands in its cone
    Seconds(3);
    // Below 60 takes at least five blows of 10. One enemy with a 1 s cooldown lands at most four
    // in 3 s, so both must have struck.
    EXPECT_LT(player->currentHealth, 60.0f) << "both strike the player";
    EXPECT_FLOAT_EQ(front->GetObject().GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_FLOAT_EQ(back->GetObject().GetComponent<Health>()->currentHealth, 100.0f);
}

TEST_F(Fight, EnemyWithoutTargetStaysIdle) {
    EnemyAI* ai = Enemy({0, 0, 1});
    ai->targetTag.clear();
    Seconds(0.5f);
    EXPECT_EQ(ai->CurrentState(), EnemyAI::State::Idle);
}

}  // namespace
