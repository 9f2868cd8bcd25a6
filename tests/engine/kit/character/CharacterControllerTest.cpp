/*
 * Drives a character over simple box and mesh worlds with held keys, stick axes or direct Move
 * calls, and checks where it ends up after a set time. The Walking fixture lays a ground slab with
 * its top at y = 0, adds a controller with default settings and lets it settle before each test.
 * Distances follow from speed and time: walking at 2.5 m/s covers 5 m in 2 s, and the thresholds
 * leave some slack for starting and turning. Later tests cover triggers, being carried, jumping,
 * AI steering and the follow camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/ThirdPersonCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace eng;

namespace {

// Notes the objects that enter and leave the trigger it sits on.
class TriggerLog : public Component {
public:
    // Names are kept in order with repeats, so a second entry by the same object would show up as
    // a longer list.
    std::vector<std::string> entered, exited;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.GetObject().name); }
    void OnTriggerExit(Collider& other) override { exited.push_back(other.GetObject().name); }
};

// A ground slab and a player character standing at the origin, facing +Z.
class Walking : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        world.AddSystem(&physics);
        // Boxes are placed by their centre: 1 m thick at y = -0.5 puts the top at y = 0, the
        // height the tests compare feet against.
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
        player = world.CreateObject("Player");
        controller = player->AddComponent<CharacterController>();
        Seconds(0.5f);  // settle
    }
    void TearDown() override { Input::Reset(); }
    Object* Box(const char* name, Vec3 at, Vec3 size, bool trigger = false) {
        Object* o = world.CreateObject(name);
        o->SetPosition(at);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    // Runs whole frames of 1/60 s, rounded to the nearest count. The rounding matters for short
    // spans: 1/60 s must give one frame, not be cut to none by a float just under 1.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
    }
    World world;
    PhysicsWorld physics;
    Object* player = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(Walking, StandsOnTheGround) {
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
    Seconds(2);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
    EXPECT_NEAR(player->Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(player->Up().y, 1.0f, 1e-4f) << "stays upright";
}

struct WalkCase {
    const char* name;
    Action key;
    bool run;
    Vec3 direction;
    float speed;
};

class WalkDirections : public Walking, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkDirections, KeysWalkAndRunAlongTheWorldAxesWithoutACamera) {
    const WalkCase& c = GetParam();
    Input::SetHeld(c.key, true);
    Input::SetHeld(Action::Run, c.run);
    Seconds(2);
    // Walking should cover 2.5 * 2 = 5 m, give or take 0.5, and running 6 * 2 = 12 m, give or take
    // 1.2.
    const float expected = c.speed * 2.0f;
    const Vec3 p = player->Position();
    // The dot product measures progress along the wanted direction and the length measures the
    // total; both must match the same distance, so sideways drift cannot hide in either.
    EXPECT_NEAR(glm::dot(Vec3(p.x, 0, p.z), c.direction), expected, expected * 0.1f);
    EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z)), expected, expected * 0.1f) << "no drift sideways";
    EXPECT_GT(glm::dot(player->Forward(), c.direction), 0.99f) << "turns to face the way it walks";
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Character, WalkDirections,
                         ::testing::Values(WalkCase{"forward", Action::MoveForward, false, {0, 0, 1}, 2.5f},
                                           WalkCase{"back", Action::MoveBack, false, {0, 0, -1}, 2.5f},
                                           WalkCase{"left", Action::MoveLeft, false, {-1, 0, 0}, 2.5f},
                                           WalkCase{"rightRunning", Action::MoveRight, true, {1, 0, 0}, 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walking, StickIsRelativeToTheCameraHeading) {
    Object* cam = world.CreateObject("Cam");
    cam->SetEulerAngles({20, 90, 0});  // looking along +X, tilted down
    controller->cameraObject = cam;
    Input::SetAxis(Input::MoveY, 1);
    Seconds(2);
    // The stick is pushed forward but the camera looks along +X, so the 5 m or so of walking
    // should show in x and hardly at all in z.
    EXPECT_GT(player->Position().x, 4.0f);
    EXPECT_NEAR(player->Position().z, 0.0f, 0.2f);
}

TEST_F(Walking, WallStopsItAndItSlidesAlongWhenWalkingAtAnAngle) {
    Box("Wall", {0, 1.5f, 3}, {40, 3, 1});  // face at z = 2.5
    Input::SetHeld(Action::MoveForward, true);
    // Three seconds would cover 7.5 m in the open, so ending short of z = 2.5 is the wall's doing.
    // The capsule's centre has to stop a radius before the face.
    Seconds(3);
    EXPECT_LT(player->Position().z, 2.5f - controller->radius + 0.05f) << "stopped by the wall";
    EXPECT_GT(player->Position().z, 1.9f) << "walked up to it";
    EXPECT_NEAR(player->Position().x, 0.0f, 0.05f);

    // Forward is still held from above, so the two keys together push at 45 degrees. The sideways
    // share of 2.5 m/s is about 1.8, or 3.5 m in 2 s, well over the 2 m asked for.
    Input::SetHeld(Action::MoveRight, true);  // diagonally into the wall
    const float x0 = player->Position().x;
    Seconds(2);
    EXPECT_GT(player->Position().x - x0, 2.0f) << "slides along the wall";
    EXPECT_LT(player->Position().z, 2.5f - controller->radius + 0.05f);
}

TEST_F(Walking, EnteringATriggerVolumeFiresTheEnterEventOnce) {
    Object* zone = Box("CarTrigger", {0, 1, 6}, {3, 2, 3}, true);
    auto* log = zone->AddComponent<TriggerLog>();
    // Both sides of the contact are told, each with the other's name: the zone logs "Player" and
    // the character logs "CarTrigger".
    auto* own = player->AddComponent<TriggerLog>();  // the game's vehicle entry rules sit on the character
    Input::SetHeld(Action::MoveForward, true);
    // The zone spans z from 4.5 to 7.5. At 2.5 m/s the character is near 2.5 after 1 s, near 6.25
    // (inside) after 2.5 s and near 11.25 (out again) after 4.5 s, which is when each check is
    // made.
    Seconds(1);
    EXPECT_TRUE(log->entered.empty()) << "not there yet";
    Seconds(1.5f);
    ASSERT_EQ(log->entered, std::vector<std::string>{"Player"});
    EXPECT_EQ(own->entered, std::vector<std::string>{"CarTrigger"});
    Seconds(2);
    EXPECT_EQ(log->entered.size(), 1u) << "walking through is one entry";
    EXPECT_EQ(log->exited, std::vector<std::string>{"Player"});
    EXPECT_EQ(own->exited, std::vector<std::string>{"CarTrigger"});
}

TEST_F(Walking, CarriedWhileHiddenItStandsAndWalksWhereItWasSetDown) {
    // What boarding a vehicle does: hide the character, carry it along as a child, set it down.
    Object* car = world.CreateObject("Car");
    player->SetActive(false);
    // Both objects are at the origin here, so the character rides at the car's own position and
    // should be set down at x = 30, z = -12.
    player->SetParent(car, true);
    car->SetPosition({30, 0, -12});
    car->SetEulerAngles({8, 90, -5});  // parked on a slope, facing +X
    Seconds(1);
    // Made active while still a child of the tilted car, so the controller has to shed the car's
    // pitch and roll and keep only the heading.
    player->SetActive(true);
    player->SetParent(nullptr, true);
    Seconds(0.5f);
    EXPECT_NEAR(player->Position().x, 30.0f, 0.05f);
    EXPECT_NEAR(player->Position().z, -12.0f, 0.05f);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
    EXPECT_NEAR(player->Up().y, 1.0f, 1e-4f) << "stands upright again";
    EXPECT_GT(player->Forward().x, 0.99f) << "facing the way the car did";
    Input::SetHeld(Action::MoveForward, true);
    Seconds(1);
    // With no camera set, forward means world +Z whichever way the character faces, so it walks
    // from z = -12 towards about -9.5.
    EXPECT_GT(player->Position().z, -11.0f);
}

TEST_F(Walking, StepsUpOntoAKerb) {
    Box("Pavement", {0, 0.075f, 8}, {20, 0.15f, 10});  // 15 cm kerb at z = 3
    Input::SetHeld(Action::MoveForward, true);
    // The pavement runs from z = 3 to 13. Three seconds at 2.5 m/s reach about 7.5, so the height
    // is read while still on top of it.
    Seconds(3);
    EXPECT_GT(player->Position().z, 5.0f) << "got over the kerb";
    EXPECT_NEAR(player->Position().y, 0.15f, 0.05f) << "walks on the pavement";
}

TEST_F(Walking, CapsuleCentredOnTheOriginStillFindsTheGround) {
    Object* o = world.CreateObject("Centred");
    o->SetPosition({5, 0.9f, 0});
    // Added before the controller, which keeps a capsule it finds; one added by the controller
    // itself would not test this centre.
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;  // centre at the object's origin, feet 0.9 below it
    auto* c = o->AddComponent<CharacterController>();
    c->playerControlled = false;
    Seconds(0.5f);
    EXPECT_TRUE(c->IsGrounded());
    c->Jump();
    Seconds(0.2f);
    // The object rests at y = 0.9 because its origin is the capsule's middle, so 1.3 means a rise
    // of 0.4 m. It could not jump at all if the ground had not been found.
    EXPECT_GT(o->Position().y, 1.3f);
}

TEST_F(Walking, FallFromAHelicopterLandsOnAThinStreetMesh) {
    // Streets are single-sided triangle meshes: a long fall must not pass through them.
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Wound so that both triangles face up (+Y), the side the character lands on; the other order
    // would turn the single-sided street away from the fall.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    Object* street = world.CreateObject("Street");
    street->SetPosition({100, 0, 0});
    street->AddComponent<MeshCollider>()->SetMesh(mesh);
    player->SetPosition({100, 120, 0});
    // Under ordinary gravity 120 m takes about 5 s and ends near 49 m/s, or 0.8 m in one frame,
    // which is enough to skip a surface with no thickness. The rest of the 8 s is for settling.
    Seconds(8);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.1f);
    EXPECT_TRUE(controller->IsGrounded());
}

TEST_F(Walking, JumpsOnlyFromTheGround) {
    Input::SetHeld(Action::Jump, true);
    Seconds(0.25f);
    EXPECT_GT(player->Position().y, 0.5f);
    EXPECT_FALSE(controller->IsGrounded());
    Input::SetHeld(Action::Jump, false);
    // Three frames with the key up make the next press a new one, not the first still being held.
    Seconds(0.05f);
    const float apexSoon = player->Position().y;
    Input::SetHeld(Action::Jump, true);  // pressed again in the air: no second jump
    Seconds(0.4f);
    // The 0.35 m leaves room for whatever rise the first jump still has in it.
    EXPECT_LT(player->Position().y, apexSoon + 0.35f);
    Input::SetHeld(Action::Jump, false);
    Seconds(1.5f);
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(player->Position().y, 0.0f, 0.05f);
}

TEST_F(Walking, DisabledControllerIgnoresInput) {
    controller->SetEnabled(false);
    Input::SetHeld(Action::MoveForward, true);
    Seconds(1);
    EXPECT_NEAR(player->Position().z, 0.0f, 0.01f);
}

TEST_F(Walking, AiSteeringWalksWithoutTheKeys) {
    controller->playerControlled = false;
    Input::SetHeld(Action::MoveForward, true);  // the player's keys are not this character's
    // One call is enough: the direction stays in force over the following frames until another
    // Move replaces it, so stopping takes a call with a zero vector.
    controller->Move({-1, 0, 0}, false);
    Seconds(2);
    EXPECT_LT(player->Position().x, -4.0f);
    EXPECT_NEAR(player->Position().z, 0.0f, 0.1f);
    controller->Move({0, 0, 0}, false);
    // Time to come to rest before x is sampled; the second after it then shows any creeping.
    Seconds(1);
    const float x = player->Position().x;
    Seconds(1);
    EXPECT_NEAR(player->Position().x, x, 0.01f) << "stands still again";
}

TEST_F(Walking, CameraFollowsBehindAndPullsInFrontOfAWall) {
    Object* camObj = world.CreateObject("Cam");
    auto* cam = camObj->AddComponent<ThirdPersonCamera>();
    cam->target = player;
    cam->Snap();
    Seconds(0.1f);
    EXPECT_NEAR(cam->CurrentDistance(), cam->distance, 1e-3f);
    EXPECT_LT(camObj->Position().z, -3.0f) << "behind the character";
    EXPECT_GT(camObj->Position().y, 1.6f);

    // The near face is at z = -1.75, between the character and the camera's place behind it, so
    // the camera must come closer than that. Only six frames are allowed for pulling in.
    Box("WallBehind", {0, 2, -2}, {20, 4, 0.5f});
    Seconds(0.1f);
    EXPECT_LT(cam->CurrentDistance(), 2.0f) << "pulled in";
    EXPECT_GT(camObj->Position().z, -1.75f) << "in front of the wall";

    // Turning the camera away from the wall clears the space behind it. The second without input
    // then gives the distance time to ease back to its full length.
    Input::SetAxis(Input::LookX, 1);  // orbit round to the open side
    Seconds(1);
    Input::SetAxis(Input::LookX, 0);
    Seconds(1);
    EXPECT_NEAR(cam->CurrentDistance(), cam->distance, 1e-3f) << "eases back out";
}

TEST_F(Walking, CameraSwingsBackBehindAWalkingCharacterUnlessOrbited) {
    Object* camObj = world.CreateObject("Cam");
    auto* cam = camObj->AddComponent<ThirdPersonCamera>();
    cam->target = player;
    cam->Snap();
    controller->cameraObject = camObj;
    // Turn the character round to face the camera, then walk that way: the camera comes round.
    controller->playerControlled = false;
    controller->Move({0, 0, -1}, false);
    // The camera starts out looking along +Z, so it has to swing through half a turn to look along
    // -Z with the character.
    Seconds(4);
    EXPECT_LT(camObj->Forward().z, -0.8f) << "behind it again, looking the way it walks";
    // Being orbited, it stays where the player put it.
    controller->Move({0, 0, 1}, false);
    Input::SetAxis(Input::LookX, 0.001f);
    // Runs 240 single frames, 4 s, as long as the swing above was given. A tiny nudge every 30
    // frames keeps the look axis in use twice a second, so the camera must hold its heading
    // through gaps of half a second although the character now walks the other way.
    for (int i = 0; i < 240; ++i) {
        Input::SetAxis(Input::LookX, i % 30 == 0 ? 0.02f : 0.0f);
        Seconds(1.0f / 60.0f);
    }
    EXPECT_LT(camObj->Forward().z, -0.7f) << "kept the orbit while the look axes were busy";
}

}  // namespace
