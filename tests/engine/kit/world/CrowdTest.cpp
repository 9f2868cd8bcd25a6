// The pavements' crowd: a pool kept around the focus, zebra crossings, scattering, knock-downs
// and density.
#include "CrowdFixture.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/VehicleBuilder.h"
#include "engine/kit/vehicles/WaypointFollower.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace eng;

namespace {

// Distance over the ground only: height is left out, so an offset in y cannot disturb the radius
// and speed checks below.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST_F(CrowdFixture, APoolOfPeopleWalksThePavementsAroundTheFocus) {
    Crowd* crowd = MakeCrowd(20);
    // The pool is filled during the first frame, so settings go in before it and people are looked
    // up after it.
    Frames(1);
    ASSERT_EQ(crowd->PoolSize(), 20);
    EXPECT_EQ(crowd->WalkingCount(), 20);
    std::vector<Vec3> start;
    for (int i = 0; i < 20; ++i) {
        Object* p = crowd->Person(i);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->ActiveSelf());
        EXPECT_EQ(p->tag, i % 2 ? "Girl" : "Man");
        EXPECT_NE(p->GetComponent<Animator>(), nullptr);
        EXPECT_NE(p->GetComponent<WaypointFollower>(), nullptr);
        Object* body = p->FindChild("Body");
        ASSERT_NE(body, nullptr);
        // Model and tag both go by index modulo two: person 3 has models[1] and the tag "Girl".
        EXPECT_EQ(body->GetComponent<SkinnedMeshRenderer>()->mesh, crowd->models[static_cast<size_t>(i % 2)]);
        EXPECT_LE(Flat(p->Position(), focus->Position()), crowd->spawnRadius);
        start.push_back(p->Position());
    }
    int moved = 0;
    for (int f = 0; f < 60 * 20; ++f) {
        Frames(1);
        for (int i = 0; i < 20; ++i) {
            const Vec3 p = crowd->Person(i)->Position();
            // People on a zebra are rightly off the pavement. Every other state, waiting to cross
            // included, has to pass the check in each of the 1200 frames.
            if (crowd->StateOf(i) == Crowd::State::Crossing) continue;
            ASSERT_TRUE(OnPavement(p)) << "person " << i << " at " << p.x << ", " << p.z << " frame " << f;
        }
    }
    // This is net displacement, so someone who has turned back near his start does not count. That
    // is why 15 of 20 is enough.
    for (int i = 0; i < 20; ++i) moved += Flat(crowd->Person(i)->Position(), start[static_cast<size_t>(i)]) > 5.0f;
    EXPECT_GE(moved, 15);
}

TEST_F(CrowdFixture, ThoseLeftBehindAreMovedToTheFocusWithoutNewObjects) {
    Crowd* crowd = MakeCrowd(20);
    crowd->spawnRadius = 50.0f;
    crowd->despawnRadius = 70.0f;
    crowd->minSpawnDistance = 20.0f;
    focus->SetPosition(Vec3(26, 0, 26));
    Frames(1);
    std::vector<Object*> pool;
    for (int i = 0; i < 20; ++i) pool.push_back(crowd->Person(i));
    const int children = crowd->GetObject().ChildCount();
    EXPECT_EQ(crowd->Recycled(), 0);

    // The focus jumps about 147 m. Anyone within 50 m of the old spot is then at least 97 m from
    // the new one, beyond the despawn radius of 70, so staying put cannot satisfy the distance
    // check below.
    focus->SetPosition(Vec3(130, 0, 130));
    Frames(2);
    EXPECT_GT(crowd->Recycled(), 0);
    EXPECT_EQ(crowd->WalkingCount(), 20);
    for (int i = 0; i < 20; ++i) {
        // Comparing pointers shows that the same objects were moved; the child count below shows
        // that none were added beside them.
        EXPECT_EQ(crowd->Person(i), pool[static_cast<size_t>(i)]);
        const float d = Flat(crowd->Person(i)->Position(), focus->Position());
        EXPECT_LE(d, crowd->despawnRadius) << i;
    }
    EXPECT_EQ(crowd->GetObject().ChildCount(), children);
}

TEST_F(CrowdFixture, TheyCrossOnTheZebrasAndWaitWhileACarIsClose) {
    Crowd* crowd = MakeCrowd(30);
    crowd->crossingChance = 1.0f;
    crowd->spawnRadius = 120.0f;
    crowd->despawnRadius = 300.0f;
    // A traffic car standing in the middle of the junction at (52, 52).
    CarController* car = VehicleBuilder::Make(*world, "Car", Vec3(52, 0, 52));
    auto* ai = car->GetObject().AddComponent<AIDriver>();
    ai->trafficRules = true;
    // With no cruising speed the car holds its place in the junction for the whole minute, so
    // nobody should ever get a gap there.
    ai->cruiseSpeed = 0.0f;
    ai->SetRoute({{52, 0, 40}, {52, 0, 300}}, 1);
    // Both counters add up person-frames, not people: one person waiting for two seconds adds 120.
    // They only prove that each situation came up at all.
    int crossings = 0, waitingByTheCar = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        Frames(1);
        for (int i = 0; i < crowd->PoolSize(); ++i) {
            const Vec3 p = crowd->Person(i)->Position();
            const Crowd::State s = crowd->StateOf(i);
            if (s == Crowd::State::WaitingToCross && Flat(p, Vec3(52, 0, 52)) < 16.0f) ++waitingByTheCar;
            if (s != Crowd::State::Crossing || !OnRoad(p)) continue;
            ++crossings;
            // The far corner of a zebra here is about 11.2 m from the centre (9.5 along, 6
            // across), so 14 m rules out every zebra of this junction while the car stands there.
            ASSERT_GT(Flat(p, Vec3(52, 0, 52)), 14.0f) << "stepped out beside the car";
            // On a zebra: 6.5 to 9.5 m from the junction's centre along the road crossed.
            const float ax = std::abs(p.x - std::round(p.x / 52.0f) * 52.0f);
            const float az = std::abs(p.z - std::round(p.z / 52.0f) * 52.0f);
            // Road lines lie 52 m apart, and ax and az are the distances to the nearest ones.
            // Within 6 m in x the person is on a road running along z, so az is the distance from
            // the junction. At (106, 60), ax is 2 and az is 8, which is on a zebra.
            const float along = ax <= 6.0f ? az : ax;
            ASSERT_GE(along, 6.5f) << p.x << ", " << p.z;
            ASSERT_LE(along, 9.5f) << p.x << ", " << p.z;
        }
    }
    EXPECT_GT(crossings, 0);
    EXPECT_GT(waitingByTheCar, 0);
}

struct ScatterCase {
    const char* name;
    bool onPavement;  // the vehicle drives on the pavement (else on the road beside it)
    bool runs;
};

class Scatter : public CrowdFixture, public ::testing::WithParamInterface<ScatterCase> {};

TEST_P(Scatter, PeopleRunFromAVehicleOnThePavement) {
    Crowd* crowd = MakeCrowd(1);
    // Without crossings he stays on the pavement, so his heading runs along it and the road lies
    // to one side.
    crowd->crossingChance = 0.0f;
    Object* van = world->CreateObject("Van");
    crowd->danger = van;
    Seconds(1.0f);
    Object* p = crowd->Person(0);
    const Vec3 at = p->Position(), ahead = p->Forward();
    // A quarter turn of the heading on the ground: walking along +z gives +x, his right.
    const Vec3 side(ahead.z, 0.0f, -ahead.x);
    Vec3 from;
    if (GetParam().onPavement) {
        from = at - ahead * 6.0f;  // behind on the pavement
    } else {
        // The road may be on either side of him. From a pavement 3.5 m wide, 6.5 m towards the
        // road lands 3 to 6.5 m into its 12 m width, while the other way ends inside the block.
        from = OnRoad(at + side * 6.5f) ? at + side * 6.5f : at - side * 6.5f;
        ASSERT_TRUE(OnRoad(from));
    }
    van->SetPosition(from);
    Frames(1);
    float speed = 0.0f;
    for (int f = 0; f < 30; ++f) {
        van->SetPosition(van->Position() + ahead * 0.05f);  // creeping on: 3 m/s
        const Vec3 before = p->Position();
        Frames(1);
        // Each pass overwrites the speed, so the checks see only the last frame's, after half a
        // second in which he could react. Moving 0.05 m in a frame reads as 3 m/s.
        speed = Flat(p->Position(), before) * 60.0f;
    }
    EXPECT_EQ(crowd->StateOf(0) == Crowd::State::Running, GetParam().runs);
    if (GetParam().runs) {
        EXPECT_NEAR(speed, crowd->runSpeed, 0.2f);
        // Solid (it can be pushed) only while the vehicle is right by it.
        RigidBody* rb = p->GetComponent<RigidBody>();
        EXPECT_TRUE(rb->isKinematic);
        // The van is set down at 2 m and then at 30 m, with one frame after each, so the body has
        // to switch both ways within a single frame.
        van->SetPosition(p->Position() - ahead * 2.0f);
        Frames(1);
        EXPECT_FALSE(rb->isKinematic);
        van->SetPosition(p->Position() - ahead * 30.0f);
        Frames(1);
        EXPECT_TRUE(rb->isKinematic);
    } else {
        EXPECT_LT(speed, crowd->walkSpeed * 1.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Where, Scatter,
                         ::testing::Values(ScatterCase{"on_the_pavement", true, true},
                                           ScatterCase{"on_the_road", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrowdFixture, AKnockedDownPersonLiesStillUntilHiddenThenWalksElsewhere) {
    Crowd* crowd = MakeCrowd(4);
    Seconds(1.0f);
    Object* p = crowd->Person(2);
    EXPECT_TRUE(p->GetComponent<RigidBody>()->isKinematic);  // nothing near: no simulation
    p->GetComponent<Animator>()->SetBool("die", true);
    p->GetComponent<WaypointFollower>()->SetEnabled(false);  // as the player's rules do
    // One frame passes before the position is noted, so that the crowd can take in the fall first.
    Frames(1);
    const Vec3 at = p->Position();
    Seconds(1.0f);
    EXPECT_EQ(crowd->StateOf(2), Crowd::State::Down);
    EXPECT_EQ(p->Position(), at);
    // The y of the up vector is the cosine of the tilt: under 0.2 means more than 78 degrees over,
    // and above 0.99 further down means within about 8 degrees of upright.
    EXPECT_LT(p->FindChild("Body")->Up().y, 0.2f);  // lying
    // Hiding him is what frees his place in the pool. The crowd then has to undo everything done
    // above: the animator's flag, the disabled follower and the lying body.
    p->SetActive(false);
    Frames(2);
    EXPECT_TRUE(p->ActiveSelf());
    EXPECT_EQ(crowd->StateOf(2), Crowd::State::Walking);
    EXPECT_FALSE(p->GetComponent<Animator>()->GetBool("die"));
    EXPECT_TRUE(p->GetComponent<WaypointFollower>()->Enabled());
    EXPECT_GT(p->FindChild("Body")->Up().y, 0.99f);
    EXPECT_EQ(crowd->Recycled(), 1);
    const Vec3 standing = p->Position();
    Seconds(2.0f);
    EXPECT_GT(Flat(p->Position(), standing), 1.0f);
}

TEST_F(CrowdFixture, DensitySetsHowManyOfThePoolWalk) {
    Crowd* crowd = MakeCrowd(20);
    crowd->density = 0.3f;
    Frames(1);
    // A share of 0.3 of the 20 gives 6, and they are the first six by index.
    EXPECT_EQ(crowd->WalkingCount(), 6);
    // The rest of the pool waits out of sight from the start (not standing at the origin).
    for (int i = 6; i < 20; ++i) EXPECT_FALSE(crowd->Person(i)->ActiveSelf()) << i;
    // The shares go up and down on one pool, so people must both leave and return. A share of 5
    // still gives 20, the size of the pool.
    struct {
        float share;
        int walking;
    } steps[] = {{1.0f, 20}, {0.5f, 10}, {0.0f, 0}, {0.6f, 12}, {5.0f, 20}};
    for (auto& s : steps) {
        crowd->SetDensity(s.share);
        Frames(1);
        EXPECT_EQ(crowd->WalkingCount(), s.walking) << s.share;
        // Active objects are counted apart from WalkingCount, so the crowd's own figure has to
        // match what is really in the world.
        int active = 0;
        for (int i = 0; i < 20; ++i) active += crowd->Person(i)->ActiveSelf();
        EXPECT_EQ(active, s.walking) << s.share;
    }
}

TEST_F(CrowdFixture, WithoutACityTheCrowdStaysEmpty) {
    // The city goes before the crowd's first frame, so the crowd never finds one. The fixture's
    // city pointer must not be used after this, which rules out OnPavement here.
    world->DestroyImmediate(&city->GetObject());
    Crowd* crowd = MakeCrowd(5);
    Frames(2);
    EXPECT_EQ(crowd->PoolSize(), 0);
    EXPECT_EQ(crowd->WalkingCount(), 0);
}

}  // namespace
