#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/gameplay/GameManager.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/FakeCarControllerService.h"

namespace eng {
class AudioSource;
class HelicopterFlight;
class Slider;
}  // namespace eng

// A small gameplay scene built in code: the controller with every object it switches, the
// on-foot character carrying DriveExitSys, the five garage cars, two parked cars, a quad bike
// and a helicopter, with recording advert and car controller services.
class GameFixture : public ::testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    // Runs frames of 1/60 s until `seconds` of frame time have passed.
    void Run(double seconds);
    void Frames(int n);
    // A root (or child) object, active unless told.
    eng::Object* Make(const std::string& name, eng::Object* parent = nullptr, bool active = true);
    // A vehicle root with a rigid body and the seven children by index (3 has left/right).
    eng::Object* MakeVehicle(const std::string& name, const std::string& tag);
    eng::AudioSource* MakeSound(const std::string& name);

    // Reads of the real components.
    static float Drag(eng::Object& o);
    static float Mass(eng::Object& o);
    static bool Kinematic(eng::Object& o);
    static bool Playing(eng::AudioSource* s);
    void SetPropeller(float value);
    float EffectiveHeight() const;
    bool HasLog(const std::string& line) const;
    bool Child(eng::Object* o, int i) const { return o->Child(i).ActiveSelf(); }

    std::unique_ptr<eng::World> world;
    FakeAdService ads;
    FakeCarControllerService cars;
    std::vector<std::string> log;
    int logSink = 0;

    GameManager* gm = nullptr;
    DriveExitSys* des = nullptr;
    eng::Object* controller = nullptr;
    eng::Object* character = nullptr;
    std::vector<eng::Object*> players;  // garage vehicles 0..4
    eng::Object* parked = nullptr;      // a car that is not the player's
    eng::Object* parked2 = nullptr;
    eng::Object* quad = nullptr;
    eng::Object* heli = nullptr;
    eng::HelicopterFlight* flight = nullptr;
    eng::Slider* propeller = nullptr;
    eng::Object* driveButton = nullptr;
    eng::Object* exitButton = nullptr;
};
