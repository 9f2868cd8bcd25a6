/*
 * Loads a yard with a player and two enemies from JSON text and plays it at 60 frames a second, to
 * check that movement, AI, melee and health work together. The fixture registers the component
 * types before it loads, since the text names them by type. Each fixture test then looks objects
 * up by path, drives them with held keys and simulated time, and reads back health, AI state and
 * position. The last test runs no frames and checks only what the loader says about a misspelt
 * field.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/CharacterKitTypes.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneLoader.h"

using namespace eng;

namespace {

// A small walled yard with the player, its camera and two thugs, as a scene file gives them.
const char* kArena = R"({ "objects": [
  { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [60, 1, 60] } ] },
  { "name": "Player", "tag": "Player", "components": [
      { "type": "RigidBody", "mass": 70 },
      { "type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0] },
      { "type": "CharacterController", "cameraObject": "PlayerCam", "walkSpeed": 2.5 },
      { "type": "Health", "maxHealth": 100, "currentHealth": 100 },
      { "type": "MeleeAttack", "useInput": true, "damage": 50, "cooldown": 0.4, "arm": "Player/Arm" } ],
    "children": [ { "name": "Arm", "position": [0.3, 1.3, 0] } ] },
  { "name": "PlayerCam", "components": [ { "type": "ThirdPersonCamera", "target": "Player", "distance": 4 } ] },
  { "name": "Enemies", "children": [
      { "name": "Thug1", "position": [0, 0, 9], "rotation": [0, 180, 0], "components": [
          { "type": "CharacterController", "playerControlled": false },
          { "type": "Health", "maxHealth": 100 },
          { "type": "MeleeAttack", "damage": 5, "cooldown": 1 },
          { "type": "EnemyAI", "targetTag": "Player", "detectRadius": 12 } ] },
      { "name": "Thug2", "position": [25, 0, 25], "components": [
          { "type": "CharacterController", "playerControlled": false },
          { "type": "Health" },
          { "type": "MeleeAttack" },
          { "type": "EnemyAI", "target": "Player", "detectRadius": 12 } ] } ] }
] })";

class Arena : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        RegisterPhysicsTypes();
        RegisterCharacterKitTypes();
        world.AddSystem(&physics);
        // The hook is shared by every Health and counts any death, the player's too, so a count of
        // 1 also shows that nobody else died.
        Health::deathHook = [this] { ++deaths; };
        SceneLoader loader(world, ".");
        std::vector<SceneProblem> problems;
        loaded = loader.LoadText(kArena, "arena.json", problems);
        // Reported without stopping, so one run lists every problem in the scene; the tests then
        // stop at their own ASSERT_TRUE(loaded).
        for (auto& p : problems) ADD_FAILURE() << p.ToString();
    }
    void TearDown() override {
        // The hook is static and holds this fixture's address, so it must be cleared before the
        // fixture is destroyed.
        Health::deathHook = nullptr;
        Input::Reset();
    }
    // Adding 0.5 rounds to the nearest frame count, so 0.2 s gives 12 frames even if the product
    // comes out just below 12.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
    }
    // Gives null both for a path that finds no object and for an object without a T, so one assert
    // in the test covers the two cases.
    template <class T>
    T* Get(const char* path) {
        Object* o = world.Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    World world;
    PhysicsWorld physics;
    bool loaded = false;
    int deaths = 0;
};

TEST_F(Arena, ThugWalksUpHurtsThePlayerAndDiesToItsBlows) {
    ASSERT_TRUE(loaded);
    auto* player = Get<Health>("Player");
    auto* thug = Get<EnemyAI>("Enemies/Thug1");
    auto* far = Get<EnemyAI>("Enemies/Thug2");
    ASSERT_TRUE(player && thug && far);
    EXPECT_TRUE(world.Find("Player")->GetComponent<RigidBody>()->FreezeRotation());

    // Thug1 starts 9 m away, inside its detectRadius of 12; Thug2 is about 35 m away (25 m along x
    // and z), so it should stay idle.
    Seconds(5);
    EXPECT_EQ(thug->CurrentState(), EnemyAI::State::Attack);
    EXPECT_EQ(far->CurrentState(), EnemyAI::State::Idle) << "too far away to notice";
    EXPECT_LT(player->currentHealth, 100.0f);
    EXPECT_GT(player->currentHealth, 50.0f);
    const Vec3 thugAt = thug->GetObject().Position();
    EXPECT_NEAR(thugAt.y, 0.0f, 0.1f) << "walked on the ground";

    // Turn to the thug and strike twice.
    Input::SetHeld(Action::MoveForward, true);
    Seconds(0.2f);
    Input::SetHeld(Action::MoveForward, false);
    // Two blows of 50 use up the thug's 100 health. Presses start 0.6 s apart (0.1 held, 0.5
    // released), which outlasts the player's 0.4 s cooldown, so the second is not swallowed.
    for (int i = 0; i < 2; ++i) {
        Input::SetHeld(Action::Attack, true);
        Seconds(0.1f);
        Input::SetHeld(Action::Attack, false);
        Seconds(0.5f);
    }
    auto* thugHealth = thug->GetObject().GetComponent<Health>();
    EXPECT_TRUE(thugHealth->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(thug->CurrentState(), EnemyAI::State::Dead);
    EXPECT_FALSE(thug->GetObject().GetComponent<CharacterController>()->Enabled());

    const float health = player->currentHealth;
    // Three seconds is three times the thug's cooldown of 1, long enough for a blow to land if
    // death had not stopped it.
    Seconds(3);
    EXPECT_FLOAT_EQ(player->currentHealth, health) << "the dead strike no more";
    // An up vector with almost no y part means the body has tipped over to lie flat.
    EXPECT_NEAR(thug->GetObject().Up().y, 0.0f, 0.05f) << "lies on the ground";
    EXPECT_LT(thug->GetObject().Position().y, 0.5f);
    EXPECT_GT(thug->GetObject().Position().y, -0.1f) << "not sunk into it";
}

TEST_F(Arena, ThugWalledOffHeadOnFindsItsWayRound) {
    ASSERT_TRUE(loaded);
    Object* wall = world.CreateObject("Wall");
    wall->SetPosition({0, 1, 4.5f});
    // The wall covers x from -2.5 to 2.5 halfway along the straight line from thug to player, so
    // the player can lose health only if the thug goes round an end.
    wall->AddComponent<BoxCollider>()->size = {5, 2, 0.4f};
    auto* player = Get<Health>("Player");
    Seconds(12);
    EXPECT_LT(player->currentHealth, 100.0f) << "got round the wall and struck";
}

TEST_F(Arena, BodiesAndCapsulesGivenByTheSceneAreKeptNotDoubled) {
    ASSERT_TRUE(loaded);
    Object* p = world.Find("Player");
    int bodies = 0, capsules = 0;
    // Walks the whole component list because GetComponent hands back a single component and would
    // not show a second body or capsule.
    for (auto& c : p->Components()) {
        bodies += dynamic_cast<RigidBody*>(c.get()) != nullptr;
        capsules += dynamic_cast<CapsuleCollider*>(c.get()) != nullptr;
    }
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(capsules, 1);
    // The scene's own mass shows that the body kept is the one it gave, not a replacement.
    EXPECT_FLOAT_EQ(p->GetComponent<RigidBody>()->mass, 70.0f);
    // Thugs got theirs from the controller.
    Object* t = world.Find("Enemies/Thug1");
    ASSERT_TRUE(t->GetComponent<RigidBody>());
    ASSERT_TRUE(t->GetComponent<CapsuleCollider>());
}

TEST(ArenaFile, UnknownCharacterFieldIsReported) {
    RegisterPhysicsTypes();
    RegisterCharacterKitTypes();
    World world;
    SceneLoader loader(world, ".");
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(loader.LoadText(R"({ "objects": [ { "name": "P", "components": [
        { "type": "Health", "maxHelth": 10 } ] } ] })", "bad.json", problems));
    // Must be an ASSERT: the next line reads problems[0], which does not exist in an empty list.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].ToString().find("maxHelth"), std::string::npos);
}

}  // namespace
