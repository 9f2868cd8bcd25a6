// Walkers knocked down by a car: thrown along the hit, lying where they land and left there by
// their route follower, which the "population" rules switch off and on again around them.
#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/VehicleBuilder.h"
#include "engine/kit/vehicles/VehicleKitTypes.h"
#include "engine/kit/vehicles/WaypointFollower.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticMeshBuilder.h"
#include "game/world/KnockDown.h"
#include "game/world/Player.h"
#include "tests/game/LevelFixture.h"

using eng::Object;
using eng::Vec3;

namespace {

// The level fixture on flat ground with physics, and a walker as the city has them: a body, a
// capsule, an animator, a route follower, the knock-down, his model and his "population" zone.
class KnockDownTest : public LevelFixture {
protected:
    KnockDownTest() {
        eng::RegisterVehicleKitTypes();  // the rules find the real follower by its registered name
        physics = std::make_unique<eng::PhysicsWorld>();
        world->AddSystem(physics.get());
        Object* ground = Make("Ground");
        eng::StaticMeshBuilder b;
        b.AddGround(-500, -500, 500, 500, 0.0f);
        ground->AddComponent<eng::MeshCollider>()->SetMesh(b.Build());
    }
    ~KnockDownTest() override {
        eng::Input::Reset();
        world.reset();
    }

    // A walker at `from` walking to `to` and back.
    Object* Walker(const Vec3& from, const Vec3& to, bool body = true) {
        Object* w = Make("Man1");
        w->tag = "Man";
        w->SetPosition(from);
        w->SetRotation(glm::quatLookAt(-glm::normalize(to - from), Vec3(0, 1, 0)));
        if (body) {
            auto* rb = w->AddComponent<eng::RigidBody>();
            rb->mass = 70.0f;
            rb->SetFreezeRotation(true);
            auto* capsule = w->AddComponent<eng::CapsuleCollider>();
            capsule->radius = 0.35f;
            capsule->height = 1.8f;
            capsule->center = Vec3(0, 0.9f, 0);
        }
        w->AddComponent<eng::Animator>();
        follower = w->AddComponent<eng::WaypointFollower>();
        follower->points = {from, to};
        follower->pingPong = true;
        follower->speed = 1.3f;
        model = Make("Body", w);
        Object* near = Make("Near", w);
        near->tag = "population";
        auto* zone = near->AddComponent<eng::SphereCollider>();
        zone->radius = 3.5f;
        zone->center = Vec3(0, 1, 0);
        zone->isTrigger = true;
        knock = w->AddComponent<KnockDown>();
        knock->model = model;
        knock->fallSeconds = 0.45f;
        return w;
    }
    eng::Animator* Anim(Object* w) { return w->GetComponent<eng::Animator>(); }

    std::unique_ptr<eng::PhysicsWorld> physics;
    eng::WaypointFollower* follower = nullptr;
    KnockDown* knock = nullptr;
    Object* model = nullptr;
};

TEST_F(KnockDownTest, ACarDrivenIntoAWalkerThrowsHimAlongTheHitWhereHeStaysDown) {
    // A police car with the player's rules, driven flat out up the road at a man walking towards it.
    eng::CarController* cruiser = eng::VehicleBuilder::Make(*world, "Cruiser", Vec3(0, 0.1f, 0));
    Object& car = cruiser->GetObject();
    car.tag = "Car";
    Player* rules = car.AddComponent<Player>();
    rules->GameManager = gm;
    rules->DriveExitSys = des;
    rules->hitForce = 900.0f;
    Object* man = Walker(Vec3(0, 0.05f, 36), Vec3(0, 0.05f, 20));
    Frames(2);
    cruiser->SetExternalControl(true);
    cruiser->SetDriveInput(1.0f, 0.0f, false);
    Vec3 hitAt(0.0f);
    for (int f = 0; f < 60 * 12 && !Anim(man)->GetBool("die"); ++f) {
        Frames(1);
        hitAt = man->Position();
    }
    ASSERT_TRUE(Anim(man)->GetBool("die")) << "the car never reached him";
    EXPECT_FALSE(follower->Enabled());
    EXPECT_GT(cruiser->SpeedKmh(), 20.0f);
    EXPECT_EQ(rules->Population.Get(), man);
    // The car stops and is taken away: leaving his zone switches the follower on again.
    cruiser->SetDriveInput(0.0f, 0.0f, false);
    cruiser->Body()->SetVelocity(Vec3(0.0f));
    car.SetPosition(Vec3(60, 0.1f, 0));
    Run(1.5);
    EXPECT_TRUE(follower->Enabled());
    EXPECT_TRUE(knock->Down());
    EXPECT_FLOAT_EQ(knock->Fallen(), 1.0f);
    const Vec3 lying = man->Position();
    // Thrown metres on along the car's way, and lying on the ground there.
    EXPECT_GT(lying.z - hitAt.z, 3.0f);
    EXPECT_LT(std::abs(lying.x), 2.0f);
    EXPECT_LT(lying.y, 0.5f);
    EXPECT_LT(model->Up().y, 0.1f) << "not lying";
    EXPECT_GT(model->Up().z, 0.9f) << "not fallen the way he was thrown";
    // He stays there, with the follower on, until he is hidden.
    Run(2.2);
    EXPECT_TRUE(man->ActiveSelf());
    EXPECT_LT(glm::length(man->Position() - lying), 0.05f);
    Run(0.5);
    EXPECT_FALSE(man->ActiveSelf());
}

TEST_F(KnockDownTest, WithoutABodyHeFallsBackwardsWhereHeStands) {
    Object* man = Walker(Vec3(0, 0, 10), Vec3(10, 0, 10), false);  // walking along +x
    Frames(30);
    player->Collided(*man, nullptr);
    const Vec3 at = man->Position();
    Run(1.0);
    EXPECT_TRUE(knock->Down());
    EXPECT_EQ(man->Position(), at);
    EXPECT_LT(model->Up().y, 0.1f);
    EXPECT_LT(model->Up().x, -0.9f);
}

TEST_F(KnockDownTest, APausedWalkerResumesFromWhereHeStands) {
    Object* man = Walker(Vec3(0, 0.05f, 0), Vec3(0, 0.05f, 20));
    Run(3.0);
    Object& zone = *man->FindChild("Near");
    player->TriggerEntered(zone);
    EXPECT_TRUE(Anim(man)->GetBool("idle"));
    EXPECT_FALSE(follower->Enabled());
    const Vec3 waited = man->Position();
    EXPECT_GT(waited.z, 3.0f);
    Run(2.0);
    EXPECT_LT(glm::length(man->Position() - waited), 0.02f);
    player->TriggerLeft(zone);
    EXPECT_FALSE(Anim(man)->GetBool("idle"));
    float largest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        const Vec3 before = man->Position();
        Frames(1);
        largest = std::max(largest, glm::length(man->Position() - before));
    }
    EXPECT_LT(largest, 1.3f / 60.0f + 0.01f);
    EXPECT_NEAR(man->Position().z, waited.z + 1.3f, 0.1f);  // on the way he was going
    EXPECT_FALSE(knock->Down());
}

}  // namespace
