/*
 * Flies a helicopter through boarding, climbing, cruising, collision, landing and being left
 * behind, with real physics under it. The slider sets an effective height that the controller
 * climbs or sinks to, while the MoveX and MoveY axes turn it and drive it forward. The fixture
 * parks it with the controller disabled, so a test has to call Board, or enable the controller
 * itself, before the slider or stick has an effect. After that, tests change the controls, let
 * Seconds run the simulation, and compare position, velocity and rotor state with tolerances.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include <cmath>

#include "engine/kit/flight/HelicopterCamera.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"

using namespace eng;

namespace {

// A helicopter on a pad: a 1000 kg box on a ground slab, the flight controller off, a slider.
class Helicopter : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        world.AddSystem(&physics);
        Object* ground = world.CreateObject("Ground");
        // The slab is 1 m thick, so its top lies at y = 0.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};

        slider = world.CreateObject("PropellerSlider")->AddComponent<Slider>();
        heli = world.CreateObject("Helicopter");
        auto* box = heli->AddComponent<BoxCollider>();
        box->size = {2, 1.5f, 5};
        // Lifted by half its height, so the object's origin is at the bottom of the box and its y
        // reads as height above the pad.
        box->center = {0, 0.75f, 0};
        body = heli->AddComponent<RigidBody>();
        body->mass = 1000;
        rotor = world.CreateObject("Rotor", heli);
        flight = heli->AddComponent<HelicopterFlight>();
        flight->propellerSlider = slider;
        flight->mainRotor = rotor;
        flight->SetEnabled(false);
        Seconds(1);  // settle on the pad
    }
    void TearDown() override { Input::Reset(); }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
    }
    // What the game does to board it and to leave it.
    void Board() {
        flight->SetEnabled(true);
        // The body is light while it is flown and heavy while parked; AnyMass checks that the
        // flight itself does not depend on this.
        body->mass = 1;
    }
    void Leave() {
        flight->SetEnabled(false);
        body->mass = 1000;
    }
    World world;
    PhysicsWorld physics;
    // The pointers below refer to objects and components that belong to the world and are filled
    // in by SetUp.
    Slider* slider = nullptr;
    Object* heli = nullptr;
    Object* rotor = nullptr;
    RigidBody* body = nullptr;
    HelicopterFlight* flight = nullptr;
};

// The slider value may lie outside 0 to 1; the height is the one expected with a maximum of 100.
struct HeightCase {
    float slider;
    float height;
};

class EffectiveHeight : public Helicopter, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(EffectiveHeight, FollowsTheSlider) {
    flight->maxHeight = 100;
    slider->SetValue(GetParam().slider);
    EXPECT_FLOAT_EQ(flight->EffectiveHeight(), GetParam().height);
}

// 20 is the height the game compares against: 0.2 must read exactly 20, 0.205 above it.
INSTANTIATE_TEST_SUITE_P(Flight, EffectiveHeight,
                         ::testing::Values(HeightCase{0, 0}, HeightCase{0.2f, 20}, HeightCase{0.205f, 20.5f},
                                           HeightCase{0.5f, 50}, HeightCase{1, 100}, HeightCase{1.5f, 100},
                                           HeightCase{-0.3f, 0}));

TEST_F(Helicopter, RisesOnlyOnceTheSliderLifts) {
    // Taken after the body has settled, since contact may leave it slightly off zero.
    const float padY = heli->Position().y;
    Board();
    Seconds(2);
    EXPECT_NEAR(heli->Position().y, padY, 0.05f) << "slider at 0: stays on the pad";
    EXPECT_NEAR(flight->Altitude(), 0.0f, 0.05f);

    slider->SetValue(0.3f);
    Seconds(8);
    EXPECT_NEAR(flight->Altitude(), 30.0f, 1.0f) << "holds the effective height";
    // At the target height it must also be at rest, not just passing through or bobbing around it.
    EXPECT_NEAR(glm::length(body->Velocity()), 0.0f, 0.5f) << "mass 1 hovers calmly";
    EXPECT_GT(flight->RotorSpool(), 0.2f);

    slider->SetValue(0.1f);
    Seconds(6);
    EXPECT_NEAR(flight->Altitude(), 10.0f, 1.0f) << "comes down with the slider";
}

class AnyMass : public Helicopter, public ::testing::WithParamInterface<float> {};

TEST_P(AnyMass, FliesTheSameWhateverTheBodyWeighs) {
    // Board is not used here because it would set the mass to 1 and undo the parameter.
    flight->SetEnabled(true);
    body->mass = GetParam();
    slider->SetValue(0.25f);
    Input::SetAxis(Input::MoveY, 1);
    Seconds(8);
    EXPECT_NEAR(flight->Altitude(), 25.0f, 1.0f);
    EXPECT_NEAR(body->Velocity().z, flight->forwardSpeed, 1.0f);
    // 0.95 is the cosine of about 18 degrees, the most it may lean.
    EXPECT_GT(heli->Up().y, 0.95f) << "upright, only tilted nose-down";
}

// The two weights that Board and Leave switch between.
INSTANTIATE_TEST_SUITE_P(Flight, AnyMass, ::testing::Values(1.0f, 1000.0f));

TEST_F(Helicopter, FlyingIntoABuildingStopsItInOnePiece) {
    Object* tower = world.CreateObject("Tower");
    // With a depth of 10 the near face is at z = 35, and with a height of 40 the tower reaches
    // from the ground to well above the flight height of 15.
    tower->SetPosition({0, 20, 40});
    auto* box = tower->AddComponent<BoxCollider>();
    box->size = {60, 40, 10};
    Board();
    slider->SetValue(0.15f);
    // Climb first, so that the approach happens at cruising height.
    Seconds(4);
    Input::SetAxis(Input::MoveY, 1);
    Seconds(6);
    const Vec3 p = heli->Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(p.z, 35.0f) << "did not pass through the wall";
    // The nose is 2.5 m ahead of the origin, so contact is expected with the origin near z = 32.5.
    EXPECT_GT(p.z, 25.0f) << "flew up to it";
    EXPECT_NEAR(flight->Altitude(), 15.0f, 2.0f);
    EXPECT_GT(heli->Up().y, 0.9f) << "not tumbling";
}

TEST_F(Helicopter, DisabledControllerLeavesTheBodyToPhysics) {
    slider->SetValue(1);
    Seconds(2);
    EXPECT_NEAR(flight->Altitude(), 0.0f, 0.05f) << "not boarded: full slider does nothing";
    Board();
    Seconds(3);
    const float up = heli->Position().y;
    EXPECT_GT(up, 10.0f);
    // The slider stays at full, so only the disabled controller can explain the loss of height.
    Leave();
    Seconds(3);
    EXPECT_LT(heli->Position().y, up - 5.0f) << "parked in the air it falls";
}

TEST_F(Helicopter, LeftHighUpItFallsOntoTheStreetNotThroughIt) {
    // Left in the air with the rotors stopped, the parked body drops onto a thin street mesh.
    auto mesh = std::make_shared<TriangleMesh>();
    // A flat square 100 m wide with no thickness, unlike the ground slab.
    mesh->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Both triangles are wound so that their normals point up, towards the falling body.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    Object* street = world.CreateObject("Street");
    // The slab ends at z = 200, so out here the street is the only thing that can stop the fall.
    street->SetPosition({0, 0, 300});
    street->AddComponent<MeshCollider>()->SetMesh(mesh);
    Board();
    Seconds(0.1f);
    heli->SetPosition({0, 120, 300});  // flown there
    Leave();
    // A fall from 120 m takes about 5 s under earth gravity and ends near 48 m/s, roughly 0.8 m
    // per frame, enough to step over a thin surface between two frames. The rest of the time lets
    // it settle.
    Seconds(8);
    EXPECT_GT(heli->Position().y, -0.5f);
    // Leaves room for a body that comes to rest tipped over: standing on its nose, the origin
    // would be 2.5 m up.
    EXPECT_LT(heli->Position().y, 3.0f);
}

TEST_F(Helicopter, StickFliesForwardAndTurnsOnlyWhenAirborne) {
    Board();
    Input::SetAxis(Input::MoveY, 1);
    Seconds(2);
    // The slider is still at 0, so it has not left the pad.
    EXPECT_NEAR(heli->Position().z, 0.0f, 0.1f) << "on the ground the stick does nothing";
    slider->SetValue(0.2f);
    Seconds(6);
    EXPECT_GT(heli->Position().z, 40.0f) << "flies the way it faces";
    EXPECT_NEAR(heli->Position().x, 0.0f, 0.5f);
    Input::SetAxis(Input::MoveY, 0);
    Input::SetAxis(Input::MoveX, 1);
    Seconds(1);
    Input::SetAxis(Input::MoveX, 0);
    Vec3 f = heli->Forward();
    // More than 0.5 along +X means it has swung at least 30 degrees from its starting heading of
    // +Z.
    EXPECT_GT(f.x, 0.5f) << "MoveX turns it right";
}

TEST_F(Helicopter, LandsWhenTheSliderReturnsToZeroAndRotorsStop) {
    auto* sound = heli->AddComponent<AudioSource>();
    sound->clip = "engine";
    sound->loop = true;
    flight->rotorSound = sound;
    Board();
    slider->SetValue(0.15f);
    Seconds(5);
    EXPECT_GT(flight->Altitude(), 10.0f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_GT(sound->volume, 0.1f);
    slider->SetValue(0);
    Seconds(6);
    EXPECT_NEAR(flight->Altitude(), 0.0f, 0.1f);
    EXPECT_LT(glm::length(body->Velocity()), 0.2f);
    // The rotors keep turning for a while after touchdown, so they get extra time to run down.
    Seconds(3);
    EXPECT_FLOAT_EQ(flight->RotorSpool(), 0.0f);
    EXPECT_FALSE(sound->IsPlaying()) << "silent once the rotors stand";
    const Quat before = rotor->local.rotation;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(rotor->local.rotation.w, before.w) << "stopped rotors stand still";
}

TEST_F(Helicopter, AscendKeysMoveTheSlider) {
    Board();
    Input::SetHeld(Action::Ascend, true);
    Seconds(1);
    Input::SetHeld(Action::Ascend, false);
    // liftRate is the slider's change per second while the key is held, so one second moves it by
    // that amount.
    EXPECT_NEAR(slider->Value(), flight->liftRate, 0.02f);
    Input::SetHeld(Action::Descend, true);
    Seconds(5);
    // Held longer than needed, the key leaves the slider at exactly 0 and not below.
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST_F(Helicopter, CameraSwitchKeepsOneCameraActive) {
    Object* third = world.CreateObject("ThirdCam");
    Object* first = world.CreateObject("FirstCam");
    // Both start switched off, so the first call has to turn one on and not merely leave it on.
    first->SetActive(false);
    third->SetActive(false);
    flight->thirdPersonCamera = third;
    flight->firstPersonCamera = first;
    flight->ActivateThirdPersonCamera();
    EXPECT_TRUE(third->ActiveSelf());
    EXPECT_FALSE(first->ActiveSelf());
    flight->SwitchCamera();
    EXPECT_FALSE(third->ActiveSelf());
    EXPECT_TRUE(first->ActiveSelf());
    flight->SwitchCamera();
    EXPECT_TRUE(third->ActiveSelf());
}

TEST_F(Helicopter, ChaseCameraKeepsBehindAndLooksAtIt) {
    Object* camObj = world.CreateObject("HeliCam");
    auto* cam = camObj->AddComponent<HelicopterCamera>();
    cam->target = heli;
    // The component was added to an active object before it had a target, so the object is
    // switched off and on again to run the enabling step with the target set.
    camObj->SetActive(false);
    camObj->SetActive(true);  // enabling snaps it into place
    // The helicopter stands at z = 0 facing +Z, so directly behind it is negative z.
    EXPECT_NEAR(camObj->Position().z, -cam->distance, 1e-3f);
    EXPECT_NEAR(camObj->Position().y, heli->Position().y + cam->height, 1e-3f);
    Board();
    slider->SetValue(0.2f);
    Input::SetAxis(Input::MoveY, 1);
    Seconds(8);
    const Vec3 toHeli = glm::normalize(heli->Position() - camObj->Position());
    // 0.98 is the cosine of about 11 degrees, which allows for a camera that lags a little.
    EXPECT_GT(glm::dot(camObj->Forward(), toHeli), 0.98f) << "looks at the helicopter";
    EXPECT_LT(camObj->Position().z, heli->Position().z) << "stays behind it";
    // Some trailing at speed is accepted, but the gap must not keep growing over the flight.
    EXPECT_LT(glm::length(heli->Position() - camObj->Position()), 3.0f * cam->distance) << "keeps up";
}

}  // namespace
