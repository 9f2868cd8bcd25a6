/*
 * Gives each test a fresh object world with physics attached and advances it in fixed frames of a
 * sixtieth of a second. A test creates objects through the helpers, adjusts fields on the returned
 * body, then steps with Frames or Seconds and checks the outcome. EventLog can be added to an
 * object to turn its trigger and collision callbacks into text lines, kept in a list the test
 * owns.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/StaticMeshBuilder.h"

// A world with physics, stepped a frame at a time.
class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Input::Reset();
        physics = std::make_unique<eng::PhysicsWorld>();
        world = std::make_unique<eng::World>();
        world->AddSystem(physics.get());
    }
    void TearDown() override {
        // The world holds a raw pointer to the physics system, so it has to go first.
        world.reset();
        physics.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
    }
    // Rounds to the nearest frame: 0.3 s becomes 18.5 before the cast, so 18 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    eng::Object* Ground(float halfSize = 50.0f) {
        eng::Object* g = world->CreateObject("Ground");
        // Half the box's height of 1 below zero, which puts the top face at y = 0.
        g->local.position = eng::Vec3(0, -0.5f, 0);
        g->AddComponent<eng::BoxCollider>()->size = eng::Vec3(halfSize * 2, 1, halfSize * 2);
        return g;
    }
    eng::RigidBody* Ball(const std::string& name, eng::Vec3 at, float radius = 0.5f, float mass = 1.0f) {
        eng::Object* o = world->CreateObject(name);
        o->local.position = at;
        o->AddComponent<eng::SphereCollider>()->radius = radius;
        auto* rb = o->AddComponent<eng::RigidBody>();
        rb->mass = mass;
        return rb;
    }
    eng::RigidBody* Crate(const std::string& name, eng::Vec3 at, eng::Vec3 size = eng::Vec3(1.0f)) {
        eng::Object* o = world->CreateObject(name);
        o->local.position = at;
        o->AddComponent<eng::BoxCollider>()->size = size;
        return o->AddComponent<eng::RigidBody>();
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::World> world;
};

// Writes every physics event it gets as "<receiver> <event> <other collider's object>".
class EventLog : public eng::Component {
public:
    // Not owned. While it is null the text is dropped, but collisions are still recorded.
    std::vector<std::string>* lines = nullptr;
    std::vector<eng::Collision> collisions;
    void OnTriggerEnter(eng::Collider& c) override { Add("enter", c); }
    void OnTriggerExit(eng::Collider& c) override { Add("exit", c); }
    void OnCollisionEnter(const eng::Collision& c) override {
        collisions.push_back(c);
        Add("hit", *c.collider);
    }

private:
    void Add(const char* what, eng::Collider& c) {
        if (lines) lines->push_back(GetObject().name + " " + what + " " + c.GetObject().name);
    }
};
