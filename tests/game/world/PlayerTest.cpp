// The player's trigger and collision rules, and the car camera's view rules.
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/world/CameraViewRules.h"
#include "game/world/Player.h"
#include "tests/game/LevelFixture.h"

using eng::Object;
using eng::Vec3;

namespace {
// Stands in for the kit's waypoint follower: the rules only switch it on and off.
class FakeFollower : public eng::Component {
public:
    // Nothing to list: the enabled switch the tests read comes from eng::Component.
    static void Describe(eng::FieldTable<FakeFollower>&) {}
};
}  // namespace

// Calls the player's TriggerEntered, TriggerLeft and Collided directly with tagged objects, so the
// rules run without a physics world. Delayed effects are checked by letting game time pass with
// Run.
class PlayerTest : public LevelFixture {
protected:
    PlayerTest() {
        // The rules find the follower by its registered name, so the fake has to take exactly this
        // one.
        eng::Registry::Register<FakeFollower>("WaypointFollower");
        Drive();
    }
    // A pedestrian with animator and follower, optionally with a rigid body.
    Object* Pedestrian(const std::string& tag, bool body) {
        Object* p = Make(tag);
        p->tag = tag;
        p->SetPosition(Vec3(0, 0, 5));
        p->AddComponent<eng::Animator>();
        p->AddComponent<FakeFollower>();
        // The mass matters to the push tests, where an impulse of 300 on 70 kg gives about 4.29
        // m/s.
        if (body) p->AddComponent<eng::RigidBody>()->mass = 70.0f;
        return p;
    }
    Object* Tagged(const std::string& tag) {
        // The name differs from the tag, so a rule that matched names would not fire.
        Object* o = Make(tag + "Thing");
        o->tag = tag;
        return o;
    }
};

TEST_F(PlayerTest, EachStartCubeOffersItsLevel) {
    for (int n = 1; n <= 5; ++n) {
        const int k = n - 1;
        // The previous round's offer hid these and raised the drag, so each round puts them back;
        // otherwise the checks below would pass on leftovers.
        gm->CarControls->SetActive(true);
        gm->Minimap->SetActive(true);
        exitButton->SetActive(true);
        gm->Mission_Panel->SetActive(false);
        car->GetComponent<eng::RigidBody>()->drag = 0.01f;
        player->TriggerEntered(*cubes[k]);
        // LevelNo counts from zero: the third cube sets 2.
        EXPECT_EQ(GameManager::LevelNo, k);
        EXPECT_FLOAT_EQ(Drag(*car), 10.0f);
        EXPECT_TRUE(Playing(voices[k]));
        EXPECT_TRUE(gm->Mission_Panel->ActiveSelf());
        EXPECT_TRUE(gm->Mission_Text[k]->ActiveSelf());
        // Only the first level's text types itself out.
        EXPECT_EQ(typewriters[k]->Enabled(), n == 1) << n;
        EXPECT_FALSE(gm->CarControls->ActiveSelf());
        EXPECT_FALSE(gm->Minimap->ActiveSelf());
        EXPECT_FALSE(exitButton->ActiveSelf());
        EXPECT_TRUE(gm->fade_panel->ActiveSelf());
        EXPECT_FALSE(cubes[k]->ActiveSelf());
        EXPECT_EQ(player->Mission_Cube.Get(), cubes[k]);
    }
}

TEST_F(PlayerTest, LeavingTheZoneBringsTheLastCubeBack) {
    Object* zone = Tagged("Levelcube");
    // Mission_Cube is still empty here, and leaving the zone has to cope with that.
    player->TriggerLeft(*zone);  // no cube entered yet: nothing happens
    player->TriggerEntered(*cubes[3]);
    gm->Missin_Reject();
    // Entering hid the cube, so it can only be visible below if it was shown again.
    player->TriggerLeft(*zone);
    EXPECT_TRUE(cubes[3]->ActiveSelf());
}

TEST_F(PlayerTest, GoalsStopTheirOwnChasedCarAndFollowLevelNo) {
    struct Case {
        const char* tag;
        int stoppedCar;
    } cases[] = {{"cmpL1", 0}, {"cmpL4", 1}, {"cmpL5", 2}};
    for (auto& c : cases) {
        // Back to a low drag before each goal, so that a 10 afterwards comes from this goal and
        // not from the one before.
        for (Object* ai : aiCars) ai->GetComponent<eng::RigidBody>()->drag = 0.01f;
        car->GetComponent<eng::RigidBody>()->drag = 0.01f;
        cars.calls.clear();
        GameManager::LevelNo = 2;  // the sequence follows the level, not the goal
        player->Collided(*Tagged(c.tag), nullptr);
        const std::string name = aiCars[static_cast<size_t>(c.stoppedCar)]->name;
        // The whole list is compared, so the order counts, controller before AI driver, and a call
        // for another car would fail.
        EXPECT_EQ(cars.calls, (std::vector<std::string>{"SetControllerEnabled " + name + " off",
                                                        "SetAIDriverEnabled " + name + " off"}))
            << c.tag;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Drag(*aiCars[static_cast<size_t>(i)]), i == c.stoppedCar ? 10.0f : 0.01f);
        EXPECT_FLOAT_EQ(Drag(*car), 10.0f);
    }
    // No frame runs inside the loop, so all three goals are hit at the same game time and the nine
    // seconds count from there. The tolerance is one and a half frames.
    const double t = SecondsUntilActive(gm->Complete_Panel.Get(), 10.0);
    EXPECT_NEAR(t, 9.0, 1.5 / 60);  // level 3's completion
    Run(1.0);
    EXPECT_EQ(TotalCash(), 1500);
}

// With the physics world running, so that the push shows as the body's velocity.
class PushTest : public PlayerTest {
protected:
    PushTest() {
        physics = std::make_unique<eng::PhysicsWorld>();
        // Without gravity the body's velocity holds nothing but the push, so the vertical part can
        // be checked against zero.
        physics->SetGravity(Vec3(0.0f));
        world->AddSystem(physics.get());
    }
    // The world lives in the base class and would outlast this class's physics member, leaving it
    // with a dangling system pointer. Resetting it here destroys it first.
    ~PushTest() override { world.reset(); }
    std::unique_ptr<eng::PhysicsWorld> physics;
};

TEST_F(PushTest, RammingTheRobberPushesItTowardTheContact) {
    Object* robber = Pedestrian("cmpL3", true);
    robber->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    car->SetPosition(Vec3(0, 0, 0));
    GameManager::LevelNo = 2;
    Frames(1);
    // The offset (3, 0, 4) has length 5, so the direction is (0.6, 0, 0.8). The robber stands
    // straight ahead on +z, which tells a push along the contact from one along the line to the
    // robber.
    const Vec3 contact = car->Position() + Vec3(3, 0, 4);
    player->Collided(*robber, &contact);
    EXPECT_TRUE(HasLog("Level3"));
    EXPECT_FALSE(robber->GetComponent<FakeFollower>()->Enabled());
    EXPECT_FLOAT_EQ(Drag(*car), 10.0f);
    Frames(1);
    // 300 kg m/s along (0.6, 0, 0.8) on a 70 kg body.
    const Vec3 v = robber->GetComponent<eng::RigidBody>()->Velocity();
    // 300 / 70 is about 4.29 m/s, split into 2.57 along x and 3.43 along z.
    EXPECT_NEAR(v.x, 300.0f / 70.0f * 0.6f, 0.05f);
    EXPECT_NEAR(v.y, 0.0f, 0.05f);
    EXPECT_NEAR(v.z, 300.0f / 70.0f * 0.8f, 0.05f);
    // Level 3 completes about nine seconds after the hit, so this runs just past it.
    Run(9.5);
    EXPECT_TRUE(gm->Complete_Panel->ActiveSelf());
}

TEST_F(PushTest, PedestrianWithABodyIsKnockedAwayFromTheCar) {
    Object* p = Pedestrian("Girl", true);
    p->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    car->SetPosition(Vec3(0, 0, 0));
    Frames(1);
    // Straight ahead of the car at the origin, so the whole push goes into z.
    const Vec3 contact(0, 0, 2);
    player->Collided(*p, &contact);
    Frames(1);
    const Vec3 v = p->GetComponent<eng::RigidBody>()->Velocity();
    EXPECT_NEAR(v.z, 300.0f / 70.0f, 0.05f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
}

TEST_F(PlayerTest, KnockedDownPedestriansShoutFallAndVanish) {
    struct Case {
        const char* tag;
        bool body;
        const char* shout;
    } cases[] = {{"Man", true, "ManShout"}, {"Girl", true, "GirlShout"}, {"Man", false, "ManShout"}};
    for (auto& c : cases) {
        Object* p = Pedestrian(c.tag, c.body);
        // No contact point is given, and the fall, the shout and the vanishing must work without
        // one. The last case also lacks a body.
        player->Collided(*p, nullptr);
        EXPECT_TRUE(p->GetComponent<eng::Animator>()->GetBool("die")) << c.tag;
        EXPECT_FALSE(p->GetComponent<FakeFollower>()->Enabled());
        EXPECT_EQ(player->Population.Get(), p);
        EXPECT_TRUE(Playing(std::string(c.shout) == "ManShout" ? gm->ManShout.Get() : gm->GirlShout.Get()));
        // Checked at 3.9 s and again at 4.1 s, which brackets the four-second delay.
        Run(3.9);
        EXPECT_TRUE(p->ActiveSelf());
        Run(0.2);
        EXPECT_FALSE(p->ActiveSelf());
    }
}

TEST_F(PlayerTest, TwoPedestriansHitInARowBothVanish) {
    Object* a = Pedestrian("Man", false);
    Object* b = Pedestrian("Girl", false);
    player->Collided(*a, nullptr);
    Run(1.0);
    player->Collided(*b, nullptr);
    // Now 4.1 s after the first hit and 3.1 s after the second. The second hit has replaced
    // Population, so a delay that read that field when it ran out would hide b and leave a
    // standing.
    Run(3.1);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    Run(1.0);
    EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(PlayerTest, PedestrianWithoutFollowerStopsTheRuleAfterItsFall) {
    Object* p = Make("Man");
    p->tag = "Man";
    p->AddComponent<eng::Animator>();
    // As the engine calls it: the missing follower ends this callback with a warning.
    EXPECT_FALSE(eng::World::Guard(player, "OnCollisionEnter", [&] { player->Collided(*p, nullptr); }));
    // The fall is set before the follower is looked up; storing Population and the vanishing come
    // after it and are not reached.
    EXPECT_TRUE(p->GetComponent<eng::Animator>()->GetBool("die"));
    EXPECT_FALSE(player->Population);
    // Longer than the four seconds after which a pedestrian would otherwise vanish.
    Run(5.0);
    EXPECT_TRUE(p->ActiveSelf());
}

TEST_F(PlayerTest, HurdlesVanishAfterASecondAndAHalf) {
    Object* h = Tagged("hurdles");
    player->Collided(*h, nullptr);
    EXPECT_EQ(player->hurdle.Get(), h);
    // Brackets the delay: still there at 1.4 s, gone at 1.6 s.
    Run(1.4);
    EXPECT_TRUE(h->ActiveSelf());
    Run(0.2);
    EXPECT_FALSE(h->ActiveSelf());
}

TEST_F(PlayerTest, PausingPedestrianIsFoundThroughItsParent) {
    Object* walker = Pedestrian("Walker", false);
    // Only the child zone has the "population" tag, so the rule has to climb from the trigger to
    // the object with the animator and follower.
    walker->tag = "Untagged";
    Object* zone = Make("Zone", walker);
    zone->tag = "population";
    player->TriggerEntered(*zone);
    EXPECT_TRUE(walker->GetComponent<eng::Animator>()->GetBool("idle"));
    EXPECT_FALSE(walker->GetComponent<FakeFollower>()->Enabled());
    player->TriggerLeft(*zone);
    EXPECT_FALSE(walker->GetComponent<eng::Animator>()->GetBool("idle"));
    EXPECT_TRUE(walker->GetComponent<FakeFollower>()->Enabled());
}

TEST_F(PlayerTest, DoorsHornAndPathArrows) {
    Object* door = Tagged("dooropen");
    player->TriggerEntered(*door);
    for (auto* d : doors) {
        // "open" and "close" are separate flags, so each change must set one and clear the other,
        // on every door.
        EXPECT_TRUE(d->GetBool("open"));
        EXPECT_FALSE(d->GetBool("close"));
    }
    player->TriggerLeft(*door);
    for (auto* d : doors) {
        EXPECT_FALSE(d->GetBool("open"));
        EXPECT_TRUE(d->GetBool("close"));
    }

    Object* horn = Tagged("Traffichorn");
    player->TriggerEntered(*horn);
    EXPECT_TRUE(Playing(gm->Traffic_Horn.Get()));
    player->TriggerLeft(*horn);
    EXPECT_FALSE(Playing(gm->Traffic_Horn.Get()));

    player->TriggerEntered(*Tagged("1stpath"));
    EXPECT_TRUE(gm->PathArrowL2[0]->ActiveSelf());
    EXPECT_FALSE(gm->PathArrowL2[1]->ActiveSelf());
    // Entering the second path also has to hide the first arrow, so that one shows at a time.
    player->TriggerEntered(*Tagged("2ndpath"));
    EXPECT_FALSE(gm->PathArrowL2[0]->ActiveSelf());
    EXPECT_TRUE(gm->PathArrowL2[1]->ActiveSelf());
}

TEST_F(PlayerTest, UnknownTagsAreIgnored) {
    Object* o = Tagged("Car");
    player->TriggerEntered(*o);
    player->TriggerLeft(*o);
    player->Collided(*o, nullptr);
    // Well beyond the nine-second completion delay, so a wrongly started sequence would have shown
    // its panel by now.
    Run(20.0);
    EXPECT_FALSE(gm->Mission_Panel->ActiveSelf());
    EXPECT_FALSE(gm->Complete_Panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Drag(*car), 10.0f);  // as the garage car was made
}

// ---- car camera view rules ----

// The camera rig with the game's rule installed beside its CarCamera.
class CameraViewTest : public LevelFixture {
protected:
    CameraViewTest() {
        Object* rig = Make("Rig");
        cam = rig->AddComponent<eng::CarCamera>();
        rig->AddComponent<CameraViewRules>();
    }
    eng::CarCamera* cam = nullptr;
};

TEST_F(CameraViewTest, DrivingStateObjectFollowsTheViewCycle) {
    Drive();
    // Child 0 is hidden on reaching view 2, stays hidden through view 5 and returns when the cycle
    // wraps to 0.
    const bool shownAfter[] = {true, false, false, false, false, true, true, false};  // views 1..5, 0, 1, 2
    for (bool shown : shownAfter) {
        cam->NextView();
        EXPECT_EQ(Child(car, 0), shown) << "view " << cam->CurrentView();
    }
}

TEST_F(CameraViewTest, DirectViewSetAndSkippedWheelViewLeaveItShown) {
    Drive();
    // View 2 is where the cycle hides the child, but setting the view directly does not trigger
    // the rule.
    cam->SetView(2);
    EXPECT_TRUE(Child(car, 0));
    cam->SetView(0);
    // With view 2 skipped the six steps go 1, 3, 4, 5, 0, 1. Views 3 to 5 now leave the child
    // shown, so hiding depends on the cycle landing on 2.
    cam->viewEnabled[2] = false;
    for (int i = 0; i < 6; ++i) {
        cam->NextView();
        EXPECT_TRUE(Child(car, 0)) << "view " << cam->CurrentView();
    }
}

TEST_F(CameraViewTest, NothingChangesWithoutADrivenCar) {
    Drive(false, true);
    for (int i = 0; i < 2; ++i) cam->NextView();  // to the wheel view
    EXPECT_TRUE(Child(quad, 0));
    DriveExitSys::currentCar = car;
    DriveExitSys::isDriving = false;  // left the car, still in its volume
    // Shown explicitly, so that only the view cycle could hide it.
    car->Child(0).SetActive(true);
    // From view 2 these six steps go once round and end on 2 again, the view that would hide the
    // child if the car were being driven.
    for (int i = 0; i < 6; ++i) cam->NextView();
    EXPECT_TRUE(Child(car, 0));
}
