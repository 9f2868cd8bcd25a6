// The garage vehicles and the quad bike of the shipped GamePlay scene, each driven flat out from a
// standstill on a long straight: the police sedan reaches 100 km/h in 6 to 10 s, the interceptor
// and the muscle car sooner, the SUV and the pickup later. Simulated time, so the figures are the
// same on every machine; the times are printed for tuning.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/EngineHost.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;
using eng::Vec3;

namespace {

struct Sprint {
    const char* path;
    const char* what;
    float targetKmh;
    float seconds = -1.0f;  // time to the target (-1: never within the limit)
};

class VehicleTuningTest : public ::testing::Test, protected ShippedScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(BootShipped({.dataDir = "siren-city-vehicle-tuning"}));
        host->Frame(1.0f / 60.0f);
    }
    void TearDown() override { ShutDownShipped(); }
};

TEST_F(VehicleTuningTest, EachVehiclePullsAwayAtItsOwnPace) {
    std::vector<Sprint> runs = {
        {"Garage/Car0", "police sedan", 100.0f}, {"Garage/Car1", "police SUV", 100.0f},
        {"Garage/Car2", "interceptor", 100.0f},  {"Garage/Car3", "muscle car", 100.0f},
        {"Garage/Car4", "pickup", 100.0f},       {"Quards/Quad0", "quad bike (0-60)", 60.0f},
    };
    eng::World& world = host->GetWorld();
    // A straight far below the city, one lane per vehicle.
    const float y = -400.0f;
    Object* strip = world.CreateObject("TestStrip");
    strip->SetPosition(Vec3(0, y - 0.5f, 0));
    strip->AddComponent<eng::BoxCollider>()->size = Vec3(200, 1, 3000);
    std::vector<eng::CarController*> cars;
    for (size_t i = 0; i < runs.size(); ++i) {
        Object* v = world.Find(runs[i].path);
        ASSERT_NE(v, nullptr) << runs[i].path;
        v->SetActive(true);
        v->SetPosition(Vec3(-60.0f + 20.0f * static_cast<float>(i), y + 0.4f, -1400));
        v->SetRotation(eng::Quat(1, 0, 0, 0));
        auto* rb = v->GetComponent<eng::RigidBody>();
        rb->isKinematic = false;
        rb->drag = 0.01f;  // driven
        rb->SetVelocity(Vec3(0.0f));
        auto* car = v->GetComponent<eng::CarController>();
        ASSERT_NE(car, nullptr) << runs[i].path;
        cars.push_back(car);
    }
    for (int f = 0; f < 60; ++f) host->Frame(1.0f / 60.0f);  // settle on the suspension
    for (eng::CarController* car : cars) {
        car->SetEnabled(true);
        car->EngineOn();
        car->SetExternalControl(true);
        car->SetDriveInput(1.0f, 0.0f, false);
    }
    const int limit = 60 * 30;
    for (int f = 1; f <= limit; ++f) {
        host->Frame(1.0f / 60.0f);
        for (size_t i = 0; i < runs.size(); ++i)
            if (runs[i].seconds < 0.0f && cars[i]->SpeedKmh() >= runs[i].targetKmh)
                runs[i].seconds = static_cast<float>(f) / 60.0f;
    }
    for (const Sprint& r : runs) std::printf("%-18s 0-%3.0f km/h: %5.2f s\n", r.what, r.targetKmh, r.seconds);
    for (const Sprint& r : runs) EXPECT_GT(r.seconds, 0.0f) << r.what << " never got there";
    const float sedan = runs[0].seconds, suv = runs[1].seconds, interceptor = runs[2].seconds, muscle = runs[3].seconds,
                pickup = runs[4].seconds;
    EXPECT_GE(sedan, 6.0f);
    EXPECT_LE(sedan, 10.0f);
    EXPECT_LT(interceptor, sedan - 0.5f);
    EXPECT_LT(muscle, sedan - 0.5f);
    EXPECT_GT(suv, sedan + 0.5f);
    EXPECT_GT(pickup, sedan + 0.5f);
}

}  // namespace
