/*
 * Checks the life cycle of Health: damage and healing, the single death event, the fall, revival,
 * and the repair of bad starting values. The fixture points the static Health::deathHook at its
 * own counter, so tests compare the number of deaths with what they did to the characters. Damage,
 * Kill and Revive show their effect on health and on the counter at once, while the fall needs
 * world frames to play out. Tests that replace the hook rely on SetUp and TearDown to put it back
 * in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"

using namespace eng;

namespace {

class HealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        deaths = 0;
        Health::deathHook = [this] { ++deaths; };
    }
    // The hook holds a pointer to this fixture, which is destroyed after the test, so it must not
    // stay installed.
    void TearDown() override { Health::deathHook = nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    Health* Character(const char* name, float maxHealth = 100.0f) {
        Object* o = world.CreateObject(name);
        auto* h = o->AddComponent<Health>();
        // Both values are set together so that a character with another maximum also starts at
        // full health.
        h->maxHealth = h->currentHealth = maxHealth;
        return h;
    }
    World world;
    int deaths = 0;
};

// Hits are applied in order to a character with 100 health, and a negative hit heals. The other
// two numbers are the totals expected after the last hit.
struct DamageCase {
    const char* name;
    std::vector<float> hits;
    int deaths;
    float health;
};

class DeathHookTest : public HealthTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DeathHookTest, FiresOncePerDeathAndNeverForDamageToTheDead) {
    Health* h = Character("Man");
    for (float d : GetParam().hits) h->TakeDamage(d);
    EXPECT_EQ(deaths, GetParam().deaths);
    EXPECT_FLOAT_EQ(h->currentHealth, GetParam().health);
    EXPECT_EQ(h->IsDead(), GetParam().deaths > 0);
}

// For example healThenHurt goes 100, 60, 80, 30, and nanIgnored skips the first hit and ends at
// 90. The pair 99.5 and 0.5 is exact in binary, so lastSliver reaches zero without rounding. Once
// health has hit zero, neither a blow nor healing changes it.
INSTANTIATE_TEST_SUITE_P(
    Health, DeathHookTest,
    ::testing::Values(DamageCase{"untouched", {}, 0, 100}, DamageCase{"wounded", {30, 25}, 0, 45},
                      DamageCase{"exactlyZero", {100}, 1, 0}, DamageCase{"overkillClampsToZero", {250}, 1, 0},
                      DamageCase{"twoHitsAcrossZero", {60, 60}, 1, 0}, DamageCase{"lastSliver", {99.5f, 0.5f}, 1, 0},
                      DamageCase{"furtherBlowsOnTheDead", {100, 10, 50, 1000}, 1, 0},
                      DamageCase{"healingTheDeadDoesNotRevive", {100, -50, 10}, 1, 0},
                      DamageCase{"healingClampsToMax", {-50}, 0, 100}, DamageCase{"healThenHurt", {40, -20, 50}, 0, 30},
                      DamageCase{"zeroDamage", {0, 0}, 0, 100}, DamageCase{"nanIgnored", {NAN, 10}, 0, 90}),
    [](const auto& info) { return std::string(info.param.name); });

// Deaths are counted per character, and Revive arms the event again: B and A make two, A's second
// death makes three.
TEST_F(HealthTest, EachCharacterDeathCountsAndReviveAllowsAnother) {
    Health* a = Character("A");
    Health* b = Character("B", 30);
    b->TakeDamage(30);
    a->Kill();
    EXPECT_EQ(deaths, 2);
    a->Revive();
    EXPECT_FALSE(a->IsDead());
    EXPECT_FLOAT_EQ(a->currentHealth, 100);
    a->TakeDamage(100);
    EXPECT_EQ(deaths, 3);
}

TEST_F(HealthTest, HookRunsBeforeTheCharacterIsSwitchedOffAndMayDamageAgain) {
    Health* h = Character("Man");
    auto* melee = h->GetObject().AddComponent<MeleeAttack>();
    bool meleeOnDuringHook = false;
    Health::deathHook = [&] {
        ++deaths;
        meleeOnDuringHook = melee->Enabled();
        // The character must already count as dead when the hook runs; otherwise this hit would
        // fire the hook again from inside itself.
        h->TakeDamage(10);  // a hook hitting the same character again must not count again
    };
    h->TakeDamage(500);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(meleeOnDuringHook);
    EXPECT_FALSE(melee->Enabled());
}

TEST_F(HealthTest, DeathWithoutHookIsFine) {
    Health::deathHook = nullptr;
    Health* h = Character("Man");
    h->TakeDamage(100);
    EXPECT_TRUE(h->IsDead());
}

// Rows give the maximum and current health as loaded, then the values expected after Awake.
TEST_F(HealthTest, BadSceneValuesFallBackToFullHealth) {
    struct Case {
        float max, current, wantMax, wantCurrent;
    };
    int warnings = 0;
    const int sink = LogSink::Add([&](LogLevel level, std::string_view line) {
        // Only warnings that name this test's object are counted, so unrelated log lines cannot
        // change the result.
        if (level == LogLevel::Warning && line.find("Health on 'Bad'") != std::string_view::npos) ++warnings;
    });
    // A maximum of 0 or less becomes 100. A current value of 0 or less is filled up to the
    // maximum, and one above it is cut down: {80, -1} gives 80, {50, 80} gives 50.
    for (Case c : {Case{0, 50, 100, 50}, Case{-5, 0, 100, 100}, Case{50, 80, 50, 50}, Case{80, -1, 80, 80}}) {
        Object* o = world.CreateObject("Bad");
        world.suspendCallbacks = true;  // as the scene loader builds it: fields first, then Awake
        auto* h = o->AddComponent<Health>();
        h->maxHealth = c.max;
        h->currentHealth = c.current;
        world.suspendCallbacks = false;
        world.ActivateTree(o);
        EXPECT_FLOAT_EQ(h->maxHealth, c.wantMax) << c.max << " " << c.current;
        EXPECT_FLOAT_EQ(h->currentHealth, c.wantCurrent) << c.max << " " << c.current;
        EXPECT_FALSE(h->IsDead());
    }
    // The sink refers to the local counter, so it has to go before this function returns.
    LogSink::Remove(sink);
    EXPECT_EQ(warnings, 4) << "each bad value is named";
    // Starting at zero health is repaired as a bad value and is not a death.
    EXPECT_EQ(deaths, 0);
}

TEST_F(HealthTest, KilledWhileHiddenCountsAtOnceAndFallsWhenShown) {
    Health* h = Character("Hidden");
    Object& o = h->GetObject();
    Frames(1);
    o.SetActive(false);
    h->Kill();
    // The count does not wait for a frame or for the object to be shown.
    EXPECT_EQ(deaths, 1);
    Frames(60);
    EXPECT_NEAR(o.Up().y, 1.0f, 1e-4f) << "nothing moves while hidden";
    o.SetActive(true);
    Frames(60);
    // Up().y is 1 for a standing character and 0 for one lying flat, so the fall ran only after
    // the object came back.
    EXPECT_NEAR(o.Up().y, 0.0f, 1e-3f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(HealthTest, TheDeadFallOverAndStopFightingRevivedStandUp) {
    Health* h = Character("Enemy");
    Object& o = h->GetObject();
    o.SetPosition({3, 0, 4});
    // Turned away from the default facing, so that standing up with a reset rotation would fail
    // the Forward check below.
    o.SetEulerAngles({0, 90, 0});
    auto* melee = o.AddComponent<MeleeAttack>();
    auto* ai = o.AddComponent<EnemyAI>();
    ai->SetEnabled(false);  // switched off by the game before the death: stays off after revival
    Frames(1);
    h->TakeDamage(100);
    Frames(60);
    EXPECT_NEAR(o.Up().y, 0.0f, 1e-3) << "lying on the ground";
    EXPECT_NEAR(o.Position().x, 3.0f, 1e-4);
    EXPECT_FALSE(melee->Enabled());
    Health* victim = Character("Victim");
    victim->GetObject().SetPosition(o.Position() + o.Forward());
    EXPECT_EQ(melee->Strike(), 0) << "the dead strike nobody";
    h->Revive();
    EXPECT_NEAR(o.Up().y, 1.0f, 1e-4);
    EXPECT_NEAR(o.Forward().x, 1.0f, 1e-4) << "faces the way it did";
    // Revival switches back on what the death switched off, and leaves alone what was off before.
    EXPECT_TRUE(melee->Enabled());
    EXPECT_FALSE(ai->Enabled());
}

}  // namespace
