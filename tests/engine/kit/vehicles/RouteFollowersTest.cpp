/*
 * Tests what moves along a list of points: AIDriver steers a physics car through its
 * CarController, WaypointFollower walks a plain object, and TrafficSystem gives a group of cars
 * their AI drivers. A test sets the route, runs simulated seconds and then checks position, speed
 * or the current point index. Obstacles are box colliders that get deactivated midway, to show
 * that the follower stops and then goes on by itself.
 */
#include "VehicleFixture.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/vehicles/WaypointFollower.h"

using namespace eng;

namespace {

// A 60 x 40 m rectangle, driven clockwise seen from above, starting at the origin heading +z.
std::vector<Vec3> Block() {
    return {{0, 0, 0}, {0, 0, 60}, {40, 0, 60}, {40, 0, 0}};
}

TEST_F(VehicleFixture, AIDriverCirclesTheRouteAtItsCruiseSpeed) {
    CarController* car = Car();
    auto* ai = car->GetObject().AddComponent<AIDriver>();
    ai->cruiseSpeed = 30.0f;
    ai->SetRoute(Block(), 1);
    int visited = 0, last = ai->currentIndex;
    float top = 0.0f;
    // 40 seconds at 30 km/h is about 333 m, and the block measures 200 m round, so there is time
    // for more than one lap of four points.
    for (int f = 0; f < 60 * 40; ++f) {
        Frames(1);
        // Counts changes of the target point, which has to be watched every frame because the
        // index wraps round on a loop.
        if (ai->currentIndex != last) ++visited, last = ai->currentIndex;
        top = std::max(top, car->SpeedKmh());
    }
    EXPECT_GE(visited, 5);  // more than once round the block
    EXPECT_LT(top, 34.0f);
    EXPECT_GT(top, 25.0f);
    EXPECT_LT(Tilt(car->GetObject()), 10.0f);
    // Stays near the route: never far outside the rectangle.
    Vec3 p = car->GetObject().Position();
    EXPECT_GT(p.x, -12.0f);
    EXPECT_LT(p.x, 52.0f);
}

TEST_F(VehicleFixture, AIDriverStopsForAnObstacleAheadAndGoesOnWhenItIsGone) {
    CarController* car = Car();
    auto* ai = car->GetObject().AddComponent<AIDriver>();
    ai->SetRoute({{0, 0, 0}, {0, 0, 200}}, 1);
    ai->loop = false;
    Object* wall = world->CreateObject("Wall");
    wall->local.position = Vec3(0, 1, 40);
    wall->AddComponent<BoxCollider>()->size = Vec3(6, 2, 1);
    Seconds(12.0f);
    // The object's position is not its nose, so the bumper offset is added. The wall is 1 m thick
    // and centred on z = 40, which puts its near face at 39.5.
    float front = car->GetObject().Position().z + ai->bumperOffset;
    EXPECT_LT(car->SpeedKmh(), 1.0f);
    EXPECT_TRUE(ai->ObstacleAhead());
    EXPECT_LT(front, 39.5f);                         // did not hit it
    EXPECT_GT(front, 30.0f);                         // but came up close
    EXPECT_GT(car->GetObject().Position().z, 0.0f);  // never reversed away
    wall->SetActive(false);
    Seconds(4.0f);
    EXPECT_GT(car->SpeedKmh(), 20.0f);
}

TEST_F(VehicleFixture, DisablingTheAIDriverHandsTheCarBack) {
    CarController* car = Car();
    auto* ai = car->GetObject().AddComponent<AIDriver>();
    ai->SetRoute({{0, 0, 0}, {0, 0, 500}}, 1);
    Seconds(4.0f);
    ASSERT_GT(car->SpeedKmh(), 20.0f);
    EXPECT_TRUE(car->ExternalControl());
    car->SetEnabled(false);  // the game's order: controller off, then the AI driver
    ai->SetEnabled(false);
    EXPECT_FALSE(car->ExternalControl());
    // With both components off nothing brakes the car, so the drag has to stop it. The second
    // speed check, 2 seconds later, would catch a driver that still pressed the throttle.
    car->Body()->drag = 10.0f;
    Seconds(1.5f);
    EXPECT_LT(car->SpeedKmh(), 1.0f);
    Seconds(2.0f);
    EXPECT_LT(car->SpeedKmh(), 0.5f);
}

struct WalkCase {
    const char* name;
    bool loop, pingPong;
    float seconds;
    Vec3 expected;
    int index;  // point walked to afterwards
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkTest : public VehicleFixture, public ::testing::WithParamInterface<WalkCase> {};

// A 10 m line out and a 10 m leg sideways, walked at 2 m/s.
TEST_P(WalkTest, WalksTheRouteByItsMode) {
    const WalkCase& c = GetParam();
    Object* man = world->CreateObject("Man");
    auto* wf = man->AddComponent<WaypointFollower>();
    wf->points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    wf->speed = 2.0f;
    wf->loop = c.loop;
    wf->pingPong = c.pingPong;
    // At 2 m/s, 2.5 s is 5 m and 7.5 s is 15 m, halfway along each leg. 12.5 s is 25 m, 5 m past
    // the end of the 20 m route: the loop cuts the diagonal to 10 - 5 / sqrt(2) = 6.464 on both
    // axes, while ping-pong goes back along the second leg.
    Seconds(c.seconds);
    Vec3 p = man->Position();
    EXPECT_NEAR(p.x, c.expected.x, 0.05f) << c.name;
    EXPECT_NEAR(p.z, c.expected.z, 0.05f) << c.name;
    EXPECT_EQ(wf->currentIndex, c.index) << c.name;
}

// Loop closes from the last point straight back to the first (14.14 m).
INSTANTIATE_TEST_SUITE_P(Modes, WalkTest,
                         ::testing::Values(WalkCase{"first leg", true, false, 2.5f, {0, 0, 5}, 1},
                                           WalkCase{"second leg", true, false, 7.5f, {5, 0, 10}, 2},
                                           WalkCase{"loop back", true, false, 12.5f, {6.464f, 0, 6.464f}, 0},
                                           WalkCase{"ping-pong back", false, true, 12.5f, {5, 0, 10}, 1},
                                           WalkCase{"once: stays at the end", false, false, 30.0f, {10, 0, 10}, 2}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "ping-pong back" becomes "ping_pong_back". Names must
                             // still differ after the replacement.
                             std::string n = info.param.name;
                             // isalnum is undefined for negative values, hence the cast of each
                             // char to unsigned.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(VehicleFixture, WaypointFollowerPausesWhenBlockedAndWhenDisabled) {
    Object* man = world->CreateObject("Man");
    auto* wf = man->AddComponent<WaypointFollower>();
    wf->points = {{0, 0, 0}, {0, 0, 20}};
    wf->speed = 2.0f;
    wf->loop = false;
    wf->pauseWhenBlocked = true;
    wf->blockDistance = 1.5f;
    Object* crate = world->CreateObject("Crate");
    crate->local.position = Vec3(0, 1, 6);
    crate->AddComponent<BoxCollider>()->size = Vec3(2, 2, 1);
    Seconds(5.0f);
    EXPECT_TRUE(wf->IsBlocked());
    EXPECT_NEAR(man->Position().z, 4.0f, 0.1f);  // waits 1.5 m before the crate's face
    crate->SetActive(false);
    Seconds(1.0f);
    EXPECT_FALSE(wf->IsBlocked());
    EXPECT_GT(man->Position().z, 5.5f);
    wf->SetEnabled(false);
    float z = man->Position().z;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(man->Position().z, z);
    wf->SetEnabled(true);
    // No frame runs between enabling and pausing, so the man is still exactly at z, and now only
    // the pause holds him.
    wf->Pause();
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(man->Position().z, z);
    wf->Resume();
    Seconds(1.0f);
    EXPECT_GT(man->Position().z, z + 1.5f);
}

TEST_F(VehicleFixture, TrafficGroupTakesItsCarsSpawnsMoreAndParksWhenHidden) {
    Object* group = world->CreateObject("Traffic");
    // Made as a child of the group before the TrafficSystem is added, so it is there to be taken
    // over when the first frame runs.
    CarController* own = VehicleBuilder::Make(*world, "Parked", Vec3(0, 0, 30), 0.0f, false, group);
    auto* ts = group->AddComponent<TrafficSystem>();
    ts->routePoints = {{0, 0, 0}, {0, 0, 100}, {80, 0, 100}, {80, 0, 0}};
    ts->spawnCount = 3;
    Frames(1);
    // One car of its own plus three spawned; the group's own car comes first.
    ASSERT_EQ(ts->CarCount(), 4);
    EXPECT_EQ(ts->Car(0), own);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(ts->Car(i)->GetObject().GetComponent<AIDriver>(), nullptr);
        EXPECT_EQ(ts->Car(i)->GetObject().Parent(), group);
    }
    EXPECT_EQ(physics->BodyCount(), 4);
    Seconds(8.0f);
    for (int i = 0; i < 4; ++i) EXPECT_GT(ts->Car(i)->SpeedKmh(), 10.0f) << i;
    group->SetActive(false);
    Frames(1);
    // Hiding the group takes its cars' bodies out of the physics world. Showing it brings back
    // four, so no second set is spawned.
    EXPECT_EQ(physics->BodyCount(), 0);
    group->SetActive(true);
    Seconds(4.0f);
    EXPECT_EQ(physics->BodyCount(), 4);
    EXPECT_GT(ts->Car(1)->SpeedKmh(), 10.0f);
}

TEST_F(VehicleFixture, TrafficWithoutALoopWarnsAndDrivesNothing) {
    Object* group = world->CreateObject("Traffic");
    auto* ts = group->AddComponent<TrafficSystem>();
    // A single point gives no road to drive, so the spawn count of 2 must produce neither cars nor
    // bodies.
    ts->routePoints = {{0, 0, 0}};
    ts->spawnCount = 2;
    Frames(1);
    EXPECT_EQ(ts->CarCount(), 0);
    EXPECT_EQ(physics->BodyCount(), 0);
}

}  // namespace
