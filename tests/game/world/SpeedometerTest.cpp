// The HUD speedometer: the speed of the car or quad bike the player is at, as whole km/h, written
// only when the figure changes.
#include <gtest/gtest.h>

#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/world/Speedometer.h"
#include "tests/game/GameFixture.h"

using eng::Object;
using eng::Vec3;

namespace {

class SpeedometerTest : public GameFixture {
protected:
    // A vehicle with a real controller and body, moving at `kmh` along its forward axis.
    Object* Moving(const char* name, float kmh) {
        Object* v = Make(name);
        v->AddComponent<eng::RigidBody>()->useGravity = false;
        v->AddComponent<eng::CarController>();
        Frames(1);
        v->GetComponent<eng::RigidBody>()->SetVelocity(Vec3(0, 0, kmh / 3.6f));
        return v;
    }
    Speedometer* Gauge() {
        Object* o = Make("Speed");
        text = o->AddComponent<eng::Text>();
        return o->AddComponent<Speedometer>();
    }
    eng::Text* text = nullptr;
};

TEST_F(SpeedometerTest, ShowsTheDrivenVehiclesSpeedInWholeKilometresAnHour) {
    Object* car = Moving("Car", 72.4f);
    Object* quad = Moving("Quad", 30.0f);
    Speedometer* gauge = Gauge();
    struct Case {
        const char* what;
        Object* currentCar;
        Object* currentQuad;
        bool onQuad;
        const char* shown;
    };
    const Case cases[] = {
        {"no vehicle", nullptr, nullptr, false, "0 km/h"},
        {"the car", car, nullptr, false, "72 km/h"},
        {"the quad bike while on it", car, quad, true, "30 km/h"},
        {"the car again once off the quad", car, quad, false, "72 km/h"},
    };
    for (const Case& c : cases) {
        DriveExitSys::currentCar = c.currentCar;
        DriveExitSys::CurrentQaurd = c.currentQuad;
        DriveExitSys::isDrivingBike = c.onQuad;
        car->GetComponent<eng::RigidBody>()->SetVelocity(Vec3(0, 0, 72.4f / 3.6f));
        quad->GetComponent<eng::RigidBody>()->SetVelocity(Vec3(0, 0, 30.0f / 3.6f));
        gauge->Update();
        EXPECT_EQ(text->text, c.shown) << c.what;
    }
}

TEST_F(SpeedometerTest, KeepsTheTextWhileTheFigureStaysTheSame) {
    Object* car = Moving("Car", 50.2f);
    Speedometer* gauge = Gauge();
    DriveExitSys::currentCar = car;
    gauge->Update();
    EXPECT_EQ(text->text, "50 km/h");
    // Written by someone else meanwhile: left alone while the whole number does not change.
    text->text = "kept";
    car->GetComponent<eng::RigidBody>()->SetVelocity(Vec3(0, 0, 50.4f / 3.6f));
    gauge->Update();
    EXPECT_EQ(text->text, "kept");
    car->GetComponent<eng::RigidBody>()->SetVelocity(Vec3(0, 0, 61.0f / 3.6f));
    gauge->Update();
    EXPECT_EQ(text->text, "61 km/h");
    EXPECT_EQ(gauge->Shown(), 61);
}

}  // namespace
