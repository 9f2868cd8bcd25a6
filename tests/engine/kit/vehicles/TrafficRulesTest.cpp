// Traffic cars under the rules: lanes, following distance, junctions, things in the way, giving
// way to a siren, and the cost rules (far cars asleep or deciding less often).
#include <limits>

#include "VehicleFixture.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/physics/CapsuleCollider.h"

using namespace eng;

namespace {

class TrafficRules : public VehicleFixture {
protected:
    // A rule-following car at `at` heading `yaw`, driving a straight route of 600 m that way.
    AIDriver* Driver(const char* name, Vec3 at, float yaw, float cruise = 30.0f) {
        CarController* car = Car(name, at, yaw);
        auto* ai = car->GetObject().AddComponent<AIDriver>();
        Vec3 dir = QuatFromEuler(Vec3(0, yaw, 0)) * Vec3(0, 0, 1);
        ai->SetRoute({at - dir * 10.0f, at + dir * 600.0f}, 1);
        ai->loop = false;
        ai->trafficRules = true;
        ai->cruiseSpeed = cruise;
        return ai;
    }
    static float Z(const AIDriver* ai) { return ai->GetObject().Position().z; }
    static float X(const AIDriver* ai) { return ai->GetObject().Position().x; }
    static float Speed(const AIDriver* ai) { return ai->car->SpeedKmh(); }
};

// Distance on the ground from p to the closed polyline `loop`.
float ToLoop(const Vec3& p, const std::vector<Vec3>& loop) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < loop.size(); ++i) {
        Vec2 a(loop[i].x, loop[i].z), b(loop[(i + 1) % loop.size()].x, loop[(i + 1) % loop.size()].z), q(p.x, p.z);
        Vec2 ab = b - a;
        float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

TEST_F(TrafficRules, CarsKeepToTheRightHandLaneOfTheLoop) {
    Object* group = world->CreateObject("Traffic");
    auto* ts = group->AddComponent<TrafficSystem>();
    // Clockwise from above: the right-hand lane is on the inside.
    ts->routePoints = {{0, 0, 0}, {0, 0, 120}, {100, 0, 120}, {100, 0, 0}};
    ts->spawnCount = 3;
    ts->laneOffset = 3.0f;
    ts->trafficRules = true;
    Frames(1);
    ASSERT_EQ(ts->CarCount(), 3);
    ASSERT_EQ(ts->Lane().size(), 4u);
    EXPECT_NEAR(ts->Lane()[0].x, 3.0f, 1e-3f);  // inside the loop
    EXPECT_NEAR(ts->Lane()[0].z, 3.0f, 1e-3f);
    Seconds(4.0f);  // under way
    float straight = 0.0f, corner = 0.0f;
    for (int f = 0; f < 60 * 40; ++f) {
        Frames(1);
        for (int i = 0; i < 3; ++i) {
            const Vec3 p = ts->Car(i)->GetObject().Position();
            float toCorner = 1e9f;
            for (const Vec3& c : ts->Lane()) toCorner = std::min(toCorner, glm::length(Vec2(p.x - c.x, p.z - c.z)));
            float& worst = toCorner > 12.0f ? straight : corner;
            worst = std::max(worst, ToLoop(p, ts->Lane()));
        }
    }
    EXPECT_LT(straight, 0.8f);
    EXPECT_LT(corner, 3.0f);  // cuts the corner a little, never onto the other lane or the kerb
    for (int i = 0; i < 3; ++i) EXPECT_GT(ts->Car(i)->SpeedKmh(), 10.0f) << i;
}

TEST_F(TrafficRules, AFasterCarFollowsASlowOneAtADistance) {
    AIDriver* lead = Driver("Lead", Vec3(0, 0, 30), 0.0f, 12.0f);
    AIDriver* back = Driver("Back", Vec3(0, 0, 0), 0.0f, 40.0f);
    float closest = 1e9f;
    for (int f = 0; f < 60 * 25; ++f) {
        Frames(1);
        closest = std::min(closest, Z(lead) - Z(back));
    }
    const float gap = Z(lead) - Z(back);
    EXPECT_GT(closest, 4.3f + back->stopDistance * 0.5f);  // car length and room to spare: never touched
    EXPECT_LT(gap, 4.3f + back->obstacleDistance + 2.0f);  // kept up with it
    EXPECT_NEAR(Speed(back), Speed(lead), 4.0f);
    EXPECT_TRUE(back->ObstacleAhead());
}

struct BlockerCase {
    const char* name;
    bool person;  // a pedestrian's capsule instead of a standing car
};

class StopsFor : public TrafficRules, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(StopsFor, SomethingStandingInTheLane) {
    AIDriver* ai = Driver("Car", Vec3(0, 0, 0), 0.0f, 40.0f);
    Object* blocker = nullptr;
    if (GetParam().person) {
        blocker = world->CreateObject("Walker");
        blocker->SetPosition(Vec3(0, 0, 60));
        auto* rb = blocker->AddComponent<RigidBody>();
        rb->isKinematic = true;
        auto* c = blocker->AddComponent<eng::CapsuleCollider>();
        c->radius = 0.35f;
        c->height = 1.8f;
        c->center = Vec3(0, 0.9f, 0);
    } else {
        blocker = &Car("Player", Vec3(0, 0, 60))->GetObject();
    }
    Seconds(12.0f);
    EXPECT_LT(Speed(ai), 1.0f);
    const float front = Z(ai) + ai->bumperOffset;
    EXPECT_LT(front, 60.0f - (GetParam().person ? 0.35f : 2.2f)) << "ran into it";
    EXPECT_GT(front, 60.0f - 14.0f) << "stopped far short";
    blocker->SetActive(false);
    Seconds(5.0f);
    EXPECT_GT(Speed(ai), 15.0f);
}

INSTANTIATE_TEST_SUITE_P(Blockers, StopsFor, ::testing::Values(BlockerCase{"car", false}, BlockerCase{"person", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct JunctionCase {
    const char* name;
    float otherYaw;  // heading of the car that holds the junction first
    bool waits;
};

class Junction : public TrafficRules, public ::testing::WithParamInterface<JunctionCase> {};

// A junction at (0, 0, 80). Another car asks for it first and stands 12 m short of its centre;
// ours comes up from the south.
TEST_P(Junction, ACarComingAcrossWaitsAtTheStopLine) {
    const std::vector<Vec3> junctions{{0, 0, 80}};
    const float yaw = GetParam().otherYaw;
    const Vec3 dir = QuatFromEuler(Vec3(0, yaw, 0)) * Vec3(0, 0, 1);
    AIDriver* other = Driver("Other", Vec3(0, 0, 80) - dir * 12.0f + Vec3(0, 0, dir.x != 0 ? 3.0f : 0.0f), yaw, 0.0f);
    other->SetJunctions(&junctions);
    Frames(2);
    ASSERT_TRUE(other->HoldsJunction(junctions[0]));
    AIDriver* ai = Driver("Car", Vec3(3, 0, 35), 0.0f, 35.0f);
    ai->SetJunctions(&junctions);
    bool waited = false;
    float minFront = 1e9f;
    for (int f = 0; f < 60 * 7; ++f) {
        Frames(1);
        waited |= ai->WaitingAtJunction();
        if (ai->WaitingAtJunction()) minFront = Z(ai) + ai->bumperOffset;
    }
    EXPECT_EQ(waited, GetParam().waits);
    if (GetParam().waits) {
        EXPECT_LT(Speed(ai), 1.0f);
        EXPECT_LT(Z(ai) + ai->bumperOffset, 80.0f - ai->junctionStop + 1.0f);
        EXPECT_GT(minFront, 80.0f - ai->junctionStop - 8.0f);
        // It goes once the junction is clear (the other car drives through)...
        other->cruiseSpeed = 30.0f;
        Seconds(8.0f);
        EXPECT_GT(Z(ai), 90.0f);
        EXPECT_FALSE(ai->WaitingAtJunction());
    } else {
        EXPECT_GT(Z(ai), 90.0f);  // straight through
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, Junction,
                         ::testing::Values(JunctionCase{"crossing_from_the_west", 90.0f, true},
                                           JunctionCase{"crossing_from_the_east", 270.0f, true},
                                           JunctionCase{"head_on", 180.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficRules, AJunctionHeldForeverIsCrossedAfterTheLongestWait) {
    const std::vector<Vec3> junctions{{0, 0, 80}};
    AIDriver* other = Driver("Other", Vec3(-12, 0, 80), 90.0f, 0.0f);  // never moves
    other->SetJunctions(&junctions);
    AIDriver* ai = Driver("Car", Vec3(3, 0, 40), 0.0f, 35.0f);
    ai->SetJunctions(&junctions);
    ai->maxJunctionWait = 3.0f;
    Seconds(5.5f);
    EXPECT_TRUE(ai->WaitingAtJunction());
    Seconds(6.0f);
    EXPECT_GT(Z(ai), 90.0f);
}

struct SirenCase {
    const char* name;
    float startZ;  // of the siren car (ours starts at 0, heading +z)
    float yaw;     // its heading
    bool on;       // siren on (given to the driver) or off
    bool givesWay;
};

class Siren : public TrafficRules, public ::testing::WithParamInterface<SirenCase> {};

// The siren car is moved by hand at 60 km/h along our car's lane (it does not collide).
TEST_P(Siren, CarsPullOverForASirenComingUpBehind) {
    const SirenCase& c = GetParam();
    AIDriver* ai = Driver("Car", Vec3(3, 0, 0), 0.0f, 30.0f);
    Seconds(4.0f);
    Object* siren = world->CreateObject("Siren");
    siren->SetEulerAngles(Vec3(0, c.yaw, 0));
    const float step = (c.yaw == 0.0f ? 1.0f : -1.0f) * 60.0f / 3.6f / 60.0f;
    siren->SetPosition(Vec3(3, 0, Z(ai) + c.startZ));
    if (c.on) ai->giveWayTo = siren;
    bool gaveWay = false, stopped = false;
    float offset = 0.0f;
    for (int f = 0; f < 60 * 12; ++f) {
        // It closes in, then slows to crawl past (it keeps 1 m/s), as a police car would.
        const float gap = siren->Position().z - Z(ai);
        const float s = c.givesWay && gap > -25.0f && gap < 10.0f ? std::copysign(1.0f / 60.0f, step) : step;
        siren->SetPosition(siren->Position() + Vec3(0, 0, s));
        Frames(1);
        gaveWay |= ai->GivingWay();
        if (ai->GivingWay()) {
            offset = std::max(offset, X(ai) - 3.0f);
            stopped |= Speed(ai) < 1.0f;
        }
    }
    EXPECT_EQ(gaveWay, c.givesWay);
    if (c.givesWay) {
        EXPECT_GT(offset, 1.2f) << "pulled over to the right";
        EXPECT_TRUE(stopped);
        // Once it has gone by, back into the lane and on.
        siren->SetPosition(Vec3(3, 0, Z(ai) + 60.0f));
        Seconds(8.0f);
        EXPECT_FALSE(ai->GivingWay());
        EXPECT_NEAR(X(ai), 3.0f, 0.6f);
        EXPECT_GT(Speed(ai), 20.0f);
    } else {
        EXPECT_NEAR(X(ai), 3.0f, 0.6f);
        EXPECT_GT(Speed(ai), 20.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sirens, Siren,
                         ::testing::Values(SirenCase{"behind", -35.0f, 0.0f, true, true},
                                           SirenCase{"ahead", 15.0f, 0.0f, true, false},
                                           SirenCase{"behind_switched_off", -35.0f, 0.0f, false, false},
                                           SirenCase{"oncoming", 150.0f, 180.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficRules, FarCarsSleepOutOfTheWorldAndDriveOnWhenTheFocusComesBack) {
    Object* group = world->CreateObject("Traffic");
    auto* ts = group->AddComponent<TrafficSystem>();
    ts->routePoints = {{0, 0, 0}, {0, 0, 100}, {80, 0, 100}, {80, 0, 0}};
    ts->spawnCount = 4;
    ts->laneOffset = 3.0f;
    ts->trafficRules = true;
    ts->sleepRadius = 300.0f;
    ts->slowRadius = 150.0f;
    ts->wheelPoseRadius = 150.0f;
    Object* focus = world->CreateObject("Camera");
    focus->SetPosition(Vec3(40, 0, 50));
    ts->focus = focus;
    Seconds(3.0f);
    EXPECT_EQ(ts->SleepingCount(), 0);
    EXPECT_EQ(physics->BodyCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ts->Car(i)->GetObject().GetComponent<AIDriver>()->stepInterval, 1);
        EXPECT_TRUE(ts->Car(i)->PoseWheels());
    }

    focus->SetPosition(Vec3(40, 0, 250));  // between the radii: all decide less often, wheels left as they are
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ts->Car(i)->GetObject().GetComponent<AIDriver>()->stepInterval, 4);
        EXPECT_FALSE(ts->Car(i)->PoseWheels());
    }
    Seconds(3.0f);
    for (int i = 0; i < 4; ++i) EXPECT_GT(ts->Car(i)->SpeedKmh(), 10.0f) << "still driving " << i;

    focus->SetPosition(Vec3(40, 0, 800));
    Frames(2);
    EXPECT_EQ(ts->SleepingCount(), 4);
    EXPECT_EQ(physics->BodyCount(), 0);
    const Vec3 parkedAt = ts->Car(0)->GetObject().Position();
    Seconds(2.0f);
    EXPECT_EQ(ts->Car(0)->GetObject().Position(), parkedAt);  // stays where it was parked

    focus->SetPosition(Vec3(40, 0, 50));
    Frames(2);
    EXPECT_EQ(ts->SleepingCount(), 0);
    EXPECT_EQ(physics->BodyCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ts->Car(i)->PoseWheels());
    Seconds(4.0f);
    for (int i = 0; i < 4; ++i) EXPECT_GT(ts->Car(i)->SpeedKmh(), 10.0f) << i;
}

struct DensityCase {
    float density;
    int cars;  // with 10 to spawn and one of its own
};

class Density : public TrafficRules, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(Density, ThinsTheSpawnedCarsOnly) {
    Object* group = world->CreateObject("Traffic");
    VehicleBuilder::Make(*world, "Own", Vec3(0, 0, 30), 0.0f, false, group);
    auto* ts = group->AddComponent<TrafficSystem>();
    ts->routePoints = {{0, 0, 0}, {0, 0, 300}, {200, 0, 300}, {200, 0, 0}};
    ts->spawnCount = 10;
    ts->density = GetParam().density;
    Frames(1);
    EXPECT_EQ(ts->CarCount(), GetParam().cars);
}

INSTANTIATE_TEST_SUITE_P(Shares, Density,
                         ::testing::Values(DensityCase{1.0f, 11}, DensityCase{0.6f, 7}, DensityCase{0.3f, 4},
                                           DensityCase{0.0f, 1}, DensityCase{2.0f, 11}));

TEST_F(TrafficRules, BrakeLightsShowWhileTheCarStands) {
    AIDriver* ai = Driver("Car", Vec3(0, 0, 0), 0.0f, 30.0f);
    Object* lights = world->CreateObject("BrakeLights", &ai->GetObject());
    ai->brakeLights = lights;
    Car("Wall", Vec3(0, 0, 40));
    Seconds(2.0f);
    EXPECT_FALSE(lights->ActiveSelf());  // speeding up
    Seconds(10.0f);
    EXPECT_TRUE(lights->ActiveSelf());  // stopped behind it
}

}  // namespace
