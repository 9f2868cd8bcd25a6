/*
 * Gives each test a fresh world, with the clock and input reset beforehand. Tests place vehicles
 * through Car, then move time on with Frames or Seconds, which both step that world by fixed
 * sixtieths of a second, so waits are in simulated time.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/VehicleBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/StaticMeshBuilder.h"

// Flat ground with physics; vehicles are built on it by the tests.
class VehicleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Input::Reset();
        physics = std::make_unique<eng::PhysicsWorld>();
        world = std::make_unique<eng::World>();
        world->AddSystem(physics.get());
        eng::Object* g = world->CreateObject("Ground");
        eng::StaticMeshBuilder b;
        b.AddGround(-1000, -1000, 1000, 1000, 0.0f);
        g->AddComponent<eng::MeshCollider>()->SetMesh(b.Build());
    }
    void TearDown() override {
        eng::Input::Reset();
        // The world was handed a raw pointer to the physics in SetUp, so it has to go first.
        world.reset();
        physics.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Frame(1.0f / 60.0f);
            eng::Input::EndFrame();
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 5.5 s gives 330 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    eng::CarController* Car(const char* name = "Car", eng::Vec3 at = eng::Vec3(0), float yaw = 0.0f,
                            bool quad = false) {
        eng::CarController* c = eng::VehicleBuilder::Make(*world, name, at, yaw, quad);
        return c;
    }
    static float Tilt(const eng::Object& o) { return glm::degrees(std::acos(glm::clamp(o.Up().y, -1.0f, 1.0f))); }

    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::World> world;
};
