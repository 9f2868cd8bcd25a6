// The shipped GamePlay scene's living city: how many traffic cars and pedestrians a device gets,
// every car a full one, loaded headless with every engine module and real physics.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/world/Crowd.h"
#include "engine/runtime/EngineHost.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;

namespace {

struct DeviceCase {
    const char* name;
    int memoryMb;
    int cars;      // built by the three traffic groups, their own two each included
    bool driving;  // the groups are out (the quality rule switches them off on small devices)
    int people;    // walking on the pavements
};

class DenseCity : public ::testing::TestWithParam<DeviceCase>, protected ShippedScene {
protected:
    void SetUp() override {
        booted = BootShipped(
            {.memoryMb = GetParam().memoryMb, .dataDir = std::string("siren-city-dense-city-") + GetParam().name});
    }
    void TearDown() override { ShutDownShipped(); }
    bool booted = false;
};

TEST_P(DenseCity, TrafficAndPedestriansByDevice) {
    ASSERT_TRUE(booted);
    for (int i = 0; i < 30; ++i) host->Frame(1.0f / 60.0f);
    eng::World& w = host->GetWorld();
    int cars = 0;
    for (int g = 0; g < 3; ++g) {
        Object* group = w.Find("ENV/Traffic/Group" + std::to_string(g));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->ActiveSelf(), GetParam().driving) << g;
        auto* ts = group->GetComponent<eng::TrafficSystem>();
        for (int i = 0; i < ts->CarCount(); ++i) {
            Object& car = ts->Car(i)->GetObject();
            EXPECT_NE(car.FindChild("Body"), nullptr) << car.Path();
            EXPECT_NE(car.FindChild("BrakeLights"), nullptr) << car.Path();
            EXPECT_NE(car.FindChild("HornZone"), nullptr) << car.Path();
        }
        cars += ts->CarCount();
    }
    EXPECT_EQ(cars, GetParam().cars);
    Object* crowdObject = w.Find("ENV/Crowd");
    ASSERT_NE(crowdObject, nullptr);
    auto* crowd = crowdObject->GetComponent<eng::Crowd>();
    EXPECT_EQ(crowd->WalkingCount(), GetParam().people);
    int men = 0, women = 0;
    for (int i = 0; i < crowd->PoolSize(); ++i) {
        men += crowd->Person(i)->tag == "Man";
        women += crowd->Person(i)->tag == "Girl";
    }
    EXPECT_EQ(men, women);
    EXPECT_EQ(men + women, crowd->PoolSize());
}

INSTANTIATE_TEST_SUITE_P(Devices, DenseCity,
                         ::testing::Values(DeviceCase{"big", 16384, 78, true, 50},
                                           DeviceCase{"mid", 8192, 48, true, 30},
                                           DeviceCase{"small", 4096, 27, false, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
