// The rear lamps of a car driven on flat ground: red while it brakes, white while it backs up,
// dark otherwise, whatever drives the controller.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/VehicleBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StaticMeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/TailLights.h"

using eng::Object;
using eng::Vec3;

namespace {

class TailLightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Input::Reset();
        physics = std::make_unique<eng::PhysicsWorld>();
        world = std::make_unique<eng::World>();
        world->AddSystem(physics.get());
        Object* ground = world->CreateObject("Ground");
        eng::StaticMeshBuilder b;
        b.AddGround(-500, -500, 500, 500, 0.0f);
        ground->AddComponent<eng::MeshCollider>()->SetMesh(b.Build());
        car = eng::VehicleBuilder::Make(*world, "Car", Vec3(0, 0.2f, 0));
        lights = car->GetObject().AddComponent<TailLights>();
        lights->brakeLamps.Resize(2);
        lights->reverseLamps.Resize(2);
        for (int i = 0; i < 2; ++i) {
            lights->brakeLamps[i] = Lamp("Brake" + std::to_string(i));
            lights->reverseLamps[i] = Lamp("Reverse" + std::to_string(i));
        }
        Seconds(0.5f);  // settle on the suspension
        car->SetExternalControl(true);
    }
    void TearDown() override {
        world.reset();
        physics.reset();
    }
    eng::MeshRenderer* Lamp(const std::string& name) {
        Object* o = world->CreateObject(name, &car->GetObject());
        return o->AddComponent<eng::MeshRenderer>();
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) world->Frame(1.0f / 60.0f);
    }
    // Both lamps of a pair agree; their state.
    bool Lit(eng::RefArray<eng::MeshRenderer>& pair) {
        EXPECT_EQ(pair[0]->emissiveOn, pair[1]->emissiveOn);
        return pair[0]->emissiveOn;
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::World> world;
    eng::CarController* car = nullptr;
    TailLights* lights = nullptr;
};

TEST_F(TailLightsTest, BrakeLampsWhileBrakingReversingLampsWhileBackingUp) {
    struct Step {
        const char* what;
        float throttle;
        float seconds;
        bool brake, reverse;
    };
    const Step steps[] = {
        {"standing", 0.0f, 0.5f, false, false},
        {"pulling away", 1.0f, 3.0f, false, false},
        {"rolling on", 0.0f, 0.3f, false, false},
        {"braking", -1.0f, 0.3f, true, false},
        // Held on to a standstill, the brake reverses the car.
        {"backing up", -1.0f, 6.0f, false, true},
        {"rolling back", 0.0f, 0.1f, false, true},
        // The throttle while rolling back brakes first.
        {"braking the roll back", 1.0f, 0.1f, true, false},
    };
    for (const Step& s : steps) {
        car->SetDriveInput(s.throttle, 0.0f, false);
        Seconds(s.seconds);
        EXPECT_EQ(Lit(lights->brakeLamps), s.brake) << s.what << " at " << car->ForwardSpeedKmh() << " km/h";
        EXPECT_EQ(Lit(lights->reverseLamps), s.reverse) << s.what << " at " << car->ForwardSpeedKmh() << " km/h";
    }
    // A controller switched off (a parked car) takes no input: dark, even rolling.
    car->SetDriveInput(-1.0f, 0.0f, false);
    car->SetEnabled(false);
    Seconds(0.1f);
    EXPECT_FALSE(Lit(lights->brakeLamps));
    EXPECT_FALSE(Lit(lights->reverseLamps));
}

TEST_F(TailLightsTest, MissingLampsAreSkipped) {
    lights->brakeLamps[1] = nullptr;
    world->Destroy(&lights->reverseLamps[0]->GetObject());
    car->SetDriveInput(-1.0f, 0.0f, false);
    Seconds(1.0f);  // reversing from a standstill
    EXPECT_TRUE(lights->Reversing());
    EXPECT_TRUE(lights->reverseLamps[1]->emissiveOn);
}

}  // namespace
