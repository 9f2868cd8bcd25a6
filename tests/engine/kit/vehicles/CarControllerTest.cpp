#include <cstring>

#include "VehicleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/StepRayCaster.h"

#include <btBulletDynamicsCommon.h>

using namespace eng;

namespace {

struct Kind {
    bool quad;
    float minSpeedAfter5s;  // km/h
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << (k.quad ? "quad bike" : "car");
}

class DriveTest : public VehicleFixture, public ::testing::WithParamInterface<Kind> {};

TEST_P(DriveTest, ThrottleReachesSpeedStraightAheadAndNoFasterThanTheTop) {
    CarController* car = Car("Car", Vec3(0), 0.0f, GetParam().quad);
    Seconds(1.0f);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    EXPECT_LT(car->SpeedKmh(), 0.5f);
    Input::SetHeld(Action::Throttle, true);
    Seconds(5.0f);
    const Object& o = car->GetObject();
    EXPECT_GT(car->SpeedKmh(), GetParam().minSpeedAfter5s);
    EXPECT_GT(o.Position().z, 20.0f);           // forward is +z
    EXPECT_LT(std::abs(o.Position().x), 0.5f);  // straight
    EXPECT_LT(Tilt(o), 5.0f);
    Seconds(25.0f);
    EXPECT_LT(car->SpeedKmh(), car->maxSpeed + 3.0f);
    EXPECT_GT(car->SpeedKmh(), car->maxSpeed - 10.0f);
}

TEST_P(DriveTest, HardBrakingFromTopSpeedStopsWithoutFlippingThenReverses) {
    CarController* car = Car("Car", Vec3(0), 0.0f, GetParam().quad);
    Input::SetHeld(Action::Throttle, true);
    Seconds(30.0f);
    ASSERT_GT(car->SpeedKmh(), car->maxSpeed - 10.0f);
    Input::SetHeld(Action::Throttle, false);
    Input::SetHeld(Action::Brake, true);
    float maxTilt = 0.0f;
    int framesToStop = 0;
    while (car->ForwardSpeedKmh() > 1.0f && framesToStop < 600) {
        Frames(1);
        maxTilt = std::max(maxTilt, Tilt(car->GetObject()));
        ++framesToStop;
    }
    EXPECT_LT(framesToStop, 6 * 60);
    EXPECT_LT(maxTilt, 10.0f);
    // Still holding the brake at a standstill: it reverses.
    Seconds(3.0f);
    EXPECT_LT(car->ForwardSpeedKmh(), -5.0f);
    EXPECT_GE(car->ForwardSpeedKmh(), -car->maxReverseSpeed - 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, DriveTest, ::testing::Values(Kind{false, 40.0f}, Kind{true, 30.0f}));

TEST_F(VehicleFixture, SteeringRightTurnsTowardsTheRight) {
    CarController* car = Car();
    Input::SetHeld(Action::Throttle, true);
    Seconds(2.0f);
    Input::SetHeld(Action::SteerRight, true);
    Seconds(1.0f);
    EXPECT_GT(car->SteerAngle(), 5.0f);
    EXPECT_GT(car->GetObject().Position().x, 1.0f);  // right is +x
    EXPECT_GT(car->GetObject().Forward().x, 0.2f);
}

TEST_F(VehicleFixture, HandbrakeHoldsTheRearWheels) {
    CarController* car = Car();
    Input::SetHeld(Action::Throttle, true);
    Seconds(4.0f);
    ASSERT_GT(car->SpeedKmh(), 40.0f);
    Input::SetHeld(Action::Throttle, false);
    Input::SetHeld(Action::Handbrake, true);
    Seconds(4.0f);
    EXPECT_LT(car->SpeedKmh(), 1.0f);
    EXPECT_LT(Tilt(car->GetObject()), 5.0f);
    // Held at a standstill, throttle does not pull the car away.
    Input::SetHeld(Action::Throttle, true);
    Seconds(1.0f);
    EXPECT_LT(car->SpeedKmh(), 12.0f);
}

TEST_F(VehicleFixture, DisabledControllerIgnoresInputAndLetsTheCarRoll) {
    CarController* car = Car();
    car->SetEnabled(false);
    Input::SetHeld(Action::Throttle, true);
    Seconds(2.0f);
    EXPECT_LT(car->SpeedKmh(), 0.5f);
    EXPECT_EQ(car->WheelsOnGround(), 4);  // still standing on its wheels
    // Enabled, it drives; disabled again at speed, it coasts on with the low drag...
    car->SetEnabled(true);
    Seconds(4.0f);
    float speed = car->SpeedKmh();
    ASSERT_GT(speed, 30.0f);
    car->SetEnabled(false);
    Seconds(2.0f);
    EXPECT_GT(car->SpeedKmh(), speed * 0.8f);
    // ...and a drag of 10 stops it within a second and a half.
    car->Body()->drag = 10.0f;
    Seconds(1.5f);
    EXPECT_LT(car->SpeedKmh(), 1.0f);
}

// A parked car nobody drives falls asleep and stops casting wheel rays; it wakes when something
// moves it or somebody takes the wheel. A car being driven never sleeps, even standing still.
TEST_F(VehicleFixture, ACarNobodyDrivesSleepsAtRestAndWakesWhenMovedOrDriven) {
    CarController* parked = Car("Parked");
    parked->SetEnabled(false);
    parked->wheelObjects.Resize(1);
    parked->wheelObjects[0] = world->CreateObject("Wheel");
    CarController* driven = Car("Driven", Vec3(10, 0, 0));
    Seconds(4.0f);
    const btRigidBody* chassis = parked->Body()->Native();
    ASSERT_FALSE(chassis->isActive());
    EXPECT_TRUE(driven->Body()->Native()->isActive());
    EXPECT_EQ(parked->WheelsOnGround(), 4);
    const Vec3 wheel = parked->wheelObjects[0]->Position();
    EXPECT_LT(wheel.y, 0.6f);  // posed on the ground before it slept, and left there
    const StepRayCaster& rays = physics->StepRays();
    const int64_t before = rays.GridRays() + rays.FallbackRays();
    driven->SetEnabled(false);  // both parked now: no wheel ray at all once the second one sleeps
    Seconds(4.0f);
    const int64_t settled = rays.GridRays() + rays.FallbackRays();
    Seconds(1.0f);
    EXPECT_EQ(rays.GridRays() + rays.FallbackRays(), settled);
    EXPECT_GT(settled, before);
    EXPECT_EQ(parked->wheelObjects[0]->Position(), wheel);

    // Pushed, it wakes and rolls on its wheels.
    parked->Body()->SetVelocity(Vec3(0, 0, 4));
    Seconds(1.0f);
    EXPECT_GT(parked->GetObject().Position().z, 1.5f);
    EXPECT_EQ(parked->WheelsOnGround(), 4);
    EXPECT_LT(Tilt(parked->GetObject()), 5.0f);

    // Creeping along it stays awake (it sleeps only when at rest).
    parked->Body()->drag = 2.0f;
    Seconds(1.0f);
    parked->Body()->drag = 0.01f;
    const float creep = parked->SpeedKmh();
    ASSERT_GT(creep, 1.5f);
    Seconds(3.0f);
    EXPECT_TRUE(chassis->isActive()) << creep << " km/h";
    // Brought to rest (its wheels roll free), asleep again, then somebody drives off in it.
    parked->Body()->drag = 10.0f;
    Seconds(4.0f);
    parked->Body()->drag = 0.01f;
    ASSERT_FALSE(chassis->isActive());
    parked->SetEnabled(true);
    Input::SetHeld(Action::Throttle, true);
    Seconds(2.0f);
    EXPECT_GT(parked->SpeedKmh(), 10.0f);
    // Stopped with nobody pressing anything, the driven car stays awake.
    Input::SetHeld(Action::Throttle, false);
    Input::SetHeld(Action::Brake, true);
    Seconds(3.0f);
    Input::SetHeld(Action::Brake, false);
    Seconds(4.0f);
    EXPECT_TRUE(chassis->isActive());
}

TEST_F(VehicleFixture, EngineOffGivesNoDriveAndNoSound) {
    CarController* car = Car();
    auto* sound = car->GetObject().AddComponent<AudioSource>();
    sound->clip = "engine";
    car->engineSound = sound;
    Frames(2);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->volume, car->idleVolume);
    car->EngineOff();
    Input::SetHeld(Action::Throttle, true);
    Seconds(2.0f);
    EXPECT_LT(car->SpeedKmh(), 0.5f);
    EXPECT_FALSE(sound->IsPlaying());
    car->EngineOn();
    Seconds(3.0f);
    EXPECT_GT(car->SpeedKmh(), 20.0f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_GT(sound->pitch, car->minPitch);  // pitch rises with speed
    car->SetEngineSoundVolumes(0, 0, 0);
    Frames(1);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(VehicleFixture, TriggerVolumesAreNotGroundForTheWheels) {
    // A car parked over a trigger that reaches below the ground, next to one on bare ground.
    Object* zone = world->CreateObject("Zone");
    zone->local.position = Vec3(0, 0.5f, 0);
    auto* z = zone->AddComponent<BoxCollider>();
    z->isTrigger = true;
    z->size = Vec3(6, 3, 8);
    CarController* inZone = Car("InZone", Vec3(0, 0, 0));
    CarController* outside = Car("Outside", Vec3(10, 0, 0));
    Seconds(2.0f);
    EXPECT_NEAR(inZone->GetObject().Position().y, outside->GetObject().Position().y, 0.01f);
    EXPECT_EQ(inZone->WheelsOnGround(), 4);
}

TEST_F(VehicleFixture, AVehicleSurvivesItsObjectBeingHiddenAndShown) {
    CarController* car = Car();
    Seconds(1.0f);
    car->GetObject().SetActive(false);
    Seconds(0.5f);
    car->GetObject().SetActive(true);
    Input::SetHeld(Action::Throttle, true);
    Seconds(3.0f);
    EXPECT_GT(car->SpeedKmh(), 20.0f);
    EXPECT_EQ(car->WheelsOnGround(), 4);
}

TEST_F(VehicleFixture, MissingWheelPositionsFallBackToTheDefaultWheels) {
    CarController* car = Car();
    car->wheelPositions.clear();  // as a scene file with "wheelPositions": [] leaves it
    Input::SetHeld(Action::Throttle, true);
    Seconds(3.0f);
    EXPECT_EQ(car->wheelPositions.size(), 4u);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    EXPECT_GT(car->SpeedKmh(), 20.0f);
}

TEST_F(VehicleFixture, PosedWheelObjectsKeepTheWheelsOnTheGroundBetweenSteps) {
    CarController* car = Car();
    car->wheelObjects.Resize(4);
    for (int i = 0; i < 4; ++i) car->wheelObjects[i] = world->CreateObject("Wheel");
    Input::SetHeld(Action::Throttle, true);
    Seconds(2.0f);
    EXPECT_EQ(car->WheelsOnGround(), 4);  // read after LateUpdate posed the wheel objects
    const Vec3 wheel = car->wheelObjects[0]->Position(), body = car->GetObject().Position();
    EXPECT_LT(wheel.y, body.y + 0.5f);
    EXPECT_LT(glm::length(Vec2(wheel.x, wheel.z) - Vec2(body.x, body.z)), 3.0f);

    car->SetPoseWheels(false);  // far away: the wheel objects are left as they are
    Seconds(0.5f);
    EXPECT_EQ(car->wheelObjects[0]->Position(), wheel);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    car->SetPoseWheels(true);
    Frames(1);
    EXPECT_NE(car->wheelObjects[0]->Position(), wheel);
}

std::vector<uint32_t> DriveRun() {
    Time::Reset();
    Input::Reset();
    PhysicsWorld physics;
    World world;
    world.AddSystem(&physics);
    Object* g = world.CreateObject("Ground");
    g->local.position = Vec3(0, -0.5f, 0);
    g->AddComponent<BoxCollider>()->size = Vec3(2000, 1, 2000);
    CarController* car = VehicleBuilder::Make(world, "Car", Vec3(0), 0.0f);
    for (int f = 0; f < 600; ++f) {
        Input::SetHeld(Action::Throttle, f < 400);
        Input::SetHeld(Action::SteerLeft, f > 200 && f < 300);
        world.Frame(1.0f / 60.0f);
        Input::EndFrame();
    }
    Input::Reset();
    Vec3 p = car->GetObject().Position();
    Quat q = car->GetObject().Rotation();
    float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    std::vector<uint32_t> bits(7);
    std::memcpy(bits.data(), v, sizeof v);
    return bits;
}

TEST(VehicleDeterminism, TwoIdenticalDrivesEndBitForBitAlike) {
    EXPECT_EQ(DriveRun(), DriveRun());
}

}  // namespace
