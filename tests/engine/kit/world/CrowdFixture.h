#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/kit/world/Crowd.h"
#include "engine/physics/PhysicsWorld.h"

// A small generated city (three by three blocks of 40 m, roads 12 m wide, pavements 3.5 m) with
// physics, and a crowd on it around a focus object the tests move.
class CrowdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Time::Reset();
        eng::Input::Reset();
        physics = std::make_unique<eng::PhysicsWorld>();
        world = std::make_unique<eng::World>();
        world->AddSystem(physics.get());
        auto* g = world->CreateObject("City")->AddComponent<eng::CityGenerator>();
        g->blocksX = g->blocksZ = 3;
        g->blockSize = 40.0f;
        g->roadWidth = 12.0f;
        g->pavementWidth = 3.5f;
        g->trees = g->lamps = false;
        g->Generate();
        city = g;
        focus = world->CreateObject("Focus");
        focus->SetPosition(Centre());
    }
    void TearDown() override {
        world.reset();
        physics.reset();
    }
    // A crowd of `n` in turn "Man" and "Girl", not started yet.
    eng::Crowd* MakeCrowd(int n) {
        auto* c = world->CreateObject("Crowd")->AddComponent<eng::Crowd>();
        c->count = n;
        c->models = {"assets/models/pedestrian_man1.glb", "assets/models/pedestrian_woman1.glb"};
        c->tags = {"Man", "Girl"};
        c->focus = focus;
        return c;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Frame(1.0f / 60.0f);
            eng::Input::EndFrame();
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // The middle of the city: the junction of road lines 1 and 1 is at (52, 52); blocks span 40 m.
    eng::Vec3 Centre() const { return eng::Vec3(78.0f, 0.0f, 78.0f); }
    // Where p stands: on a road's surface, on a pavement, or inside a block (neither).
    bool OnRoad(const eng::Vec3& p) const {
        const float step = 52.0f;
        auto near = [&](float v) {
            const float k = std::round(v / step);
            return k >= 0 && k <= 3 && std::abs(v - k * step) <= 6.0f;
        };
        return near(p.x) || near(p.z);
    }
    bool OnPavement(const eng::Vec3& p) const {
        for (int bx = 0; bx < 3; ++bx)
            for (int bz = 0; bz < 3; ++bz) {
                eng::Vec3 lo, hi;
                city->BlockRect(bx, bz, lo, hi);
                const bool inside =
                    p.x >= lo.x - 0.01f && p.x <= hi.x + 0.01f && p.z >= lo.z - 0.01f && p.z <= hi.z + 0.01f;
                const bool inner = p.x > lo.x + 3.5f && p.x < hi.x - 3.5f && p.z > lo.z + 3.5f && p.z < hi.z - 3.5f;
                if (inside && !inner) return true;
            }
        return false;
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    std::unique_ptr<eng::World> world;
    eng::CityGenerator* city = nullptr;
    eng::Object* focus = nullptr;
};
