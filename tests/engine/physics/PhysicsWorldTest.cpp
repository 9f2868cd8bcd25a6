/*
 * Runs small scenes through the physics world and checks where bodies end up, which events arrive
 * and what rays hit. Most tests build a scene with the fixture's helpers, step it, and compare the
 * result with values that follow from the scene's sizes, leaving some slack for contacts. The
 * determinism test does without the fixture: it runs the same pile twice in separate worlds and
 * compares raw bits.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "engine/physics/RaycastHit.h"

using namespace eng;

namespace {

using ::testing::UnorderedElementsAre;

// Degrees between an object's up axis and the world's.
float Tilt(const Object& o) {
    // For a unit up axis, y is the cosine of the tilt. Rounding can carry it just past 1, where
    // acos returns NaN, hence the clamp.
    return glm::degrees(std::acos(glm::clamp(o.Up().y, -1.0f, 1.0f)));
}

struct DragCase {
    float drag;
    bool stops;  // below 0.05 m/s after 1.5 s
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages.
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "drag " << c.drag;
}

class DragTest : public PhysicsFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, StopsAMovingBodyOnlyWhenStrong) {
    RigidBody* rb = Ball("Car", Vec3(0, 5, 0));
    // With gravity off and no ground in the scene, drag is the only thing that can slow the ball.
    rb->useGravity = false;
    rb->drag = GetParam().drag;
    rb->SetVelocity(Vec3(20, 0, 0));
    Seconds(1.5f);
    float speed = glm::length(rb->Velocity());
    if (GetParam().stops) {
        EXPECT_LT(speed, 0.05f);
    } else {
        // Undamped, 20 m/s for 1.5 s covers 30 m; the limits of 19 and 28 leave room for the small
        // loss at drag 0.01.
        EXPECT_GT(speed, 19.0f);
        EXPECT_GT(rb->GetObject().Position().x, 28.0f);  // it kept travelling
    }
}

INSTANTIATE_TEST_SUITE_P(Drag, DragTest,
                         ::testing::Values(DragCase{10.0f, true}, DragCase{0.01f, false}, DragCase{0.0f, false}));

TEST_F(PhysicsFixture, BodyFallsAndRestsOnTheGroundWithItsObjectFollowing) {
    Ground();
    RigidBody* rb = Ball("Ball", Vec3(0, 3, 0));
    Seconds(0.3f);
    // At about 9.8 m/s² a fall of 0.3 s covers some 0.44 m, so the ball should be near 2.56.
    EXPECT_LT(rb->GetObject().Position().y, 2.7f);  // falling under gravity
    Seconds(3.0f);
    // The ground's top is at 0, so a resting ball's centre sits one radius above it.
    EXPECT_NEAR(rb->GetObject().Position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(rb->Velocity()), 0.1f);
}

TEST_F(PhysicsFixture, BodyWithoutGravityFloats) {
    RigidBody* rb = Ball("Balloon", Vec3(0, 3, 0));
    rb->useGravity = false;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(rb->GetObject().Position().y, 3.0f);
    // Switched back on at run time, it falls.
    rb->useGravity = true;
    // Half a second of falling is about 1.2 m, which takes the ball from 3 to roughly 1.8.
    Seconds(0.5f);
    EXPECT_LT(rb->GetObject().Position().y, 2.0f);
}

TEST_F(PhysicsFixture, ImpulseChangesVelocityByImpulseOverMass) {
    RigidBody* rb = Crate("Crate", Vec3(0, 5, 0));
    rb->useGravity = false;
    rb->mass = 4.0f;
    // This frame gets the body built, so the impulse below acts on a live body and shows in the
    // velocity without another step: 8 / 4 = 2 m/s.
    Frames(1);
    rb->AddForce(Vec3(8, 0, 0));
    EXPECT_NEAR(rb->Velocity().x, 2.0f, 1e-4f);
    // Given before the body exists, it is applied when the body is built.
    RigidBody* late = Crate("Late", Vec3(5, 5, 0));
    late->useGravity = false;
    late->AddForce(Vec3(0, 0, 3));
    Frames(1);
    // Crate leaves the mass at its default, so 3 m/s from an impulse of 3 also relies on that
    // default being 1.
    EXPECT_NEAR(late->Velocity().z, 3.0f, 1e-4f);
}

TEST_F(PhysicsFixture, WritingThePositionOfADynamicBodyTeleportsIt) {
    Ground();
    RigidBody* rb = Crate("Crate", Vec3(0, 0.5f, 0));
    // Lets the crate settle first, so the write moves a body that is already being simulated.
    Seconds(0.5f);
    rb->GetObject().SetPosition(Vec3(10, 0.5f, -4));
    Frames(1);
    EXPECT_NEAR(rb->GetObject().Position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(rb->GetObject().Position().z, -4.0f, 1e-3f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 10.0f, 1e-3f);
}

TEST_F(PhysicsFixture, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    Ground();
    RigidBody* pusher = Crate("Pusher", Vec3(-3, 0.5f, 0));
    pusher->isKinematic = true;
    RigidBody* box = Crate("Box", Vec3(0, 0.5f, 0));
    Seconds(0.2f);
    for (int i = 0; i < 60; ++i) {
        pusher->GetObject().local.position.x += 0.1f;  // 6 m/s
        Frames(1);
    }
    // Sixty moves of 0.1 m go from -3 to 3. The pusher's front face is then at 3.5, so a box just
    // touching it would be centred at 4; the limit of 3.4 below allows for some overlap.
    EXPECT_NEAR(pusher->GetObject().Position().x, 3.0f, 1e-4f);
    EXPECT_GT(box->GetObject().Position().x, 3.4f);  // shoved ahead of the pusher
}

TEST_F(PhysicsFixture, FrozenRotationKeepsABodyUpright) {
    Ground();
    RigidBody* free = Crate("Free", Vec3(0, 2, 0), Vec3(0.4f, 2.0f, 0.4f));
    RigidBody* frozen = Crate("Frozen", Vec3(5, 2, 0), Vec3(0.4f, 2.0f, 0.4f));
    frozen->SetFreezeRotation(true);
    // A pole 0.4 wide and 2 high balances up to atan(0.4 / 2), about 11 degrees, so at 20 degrees
    // it must fall unless its rotation is frozen.
    free->GetObject().SetEulerAngles(Vec3(0, 0, 20));
    frozen->GetObject().SetEulerAngles(Vec3(0, 0, 20));
    Seconds(3.0f);
    // The free pole topples; the frozen one keeps its tilt, standing on its edge.
    EXPECT_GT(Tilt(free->GetObject()), 80.0f);
    EXPECT_NEAR(Tilt(frozen->GetObject()), 20.0f, 0.01f);
}

TEST_F(PhysicsFixture, CentreOfMassOffsetMovesTheBalancePoint) {
    Ground();
    // A tall box with its centre of mass near the floor stands up again after a tilt that
    // topples the same box with its centre of mass in the middle.
    RigidBody* low = Crate("Low", Vec3(0, 1.0f, 0), Vec3(0.5f, 2.0f, 0.5f));
    low->centerOfMass = Vec3(0, -0.95f, 0);
    RigidBody* mid = Crate("Mid", Vec3(5, 1.0f, 0), Vec3(0.5f, 2.0f, 0.5f));
    // With the centre of mass 1 m up, the tipping angle is atan(0.25 / 1), about 14 degrees, so 25
    // topples the box. Lowered to 0.05 m above the base, it is atan(0.25 / 0.05), about 79
    // degrees, and the box rocks back.
    low->GetObject().SetEulerAngles(Vec3(0, 0, 25));
    mid->GetObject().SetEulerAngles(Vec3(0, 0, 25));
    Seconds(4.0f);
    EXPECT_LT(Tilt(low->GetObject()), 3.0f);
    EXPECT_GT(Tilt(mid->GetObject()), 60.0f);
}

TEST_F(PhysicsFixture, CollidersOnChildrenFormOneBody) {
    Ground();
    Object* cart = world->CreateObject("Cart");
    cart->local.position = Vec3(0, 2, 0);
    auto* rb = cart->AddComponent<RigidBody>();
    rb->mass = 10;
    // Two legs on children, nothing on the root: the cart stands on them.
    for (float x : {-1.0f, 1.0f}) {
        Object* leg = world->CreateObject("Leg", cart);
        // A leg 1 m high centred 0.5 below the root ends 1 m below it, which is why the cart comes
        // to rest at y = 1.
        leg->local.position = Vec3(x, -0.5f, 0);
        leg->AddComponent<BoxCollider>()->size = Vec3(0.2f, 1.0f, 1.0f);
    }
    Seconds(3.0f);
    EXPECT_NEAR(cart->Position().y, 1.0f, 0.05f);
    EXPECT_LT(Tilt(*cart), 1.0f);
    EXPECT_EQ(cart->Child(0).GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
}

TEST_F(PhysicsFixture, BallLandsOnAMeshBuiltByCode) {
    Object* city = world->CreateObject("City");
    StaticMeshBuilder b;
    b.AddGround(-20, -20, 20, 20, 0.0f);
    b.AddBox(Vec3(5, 1, 0), Vec3(2, 2, 2));  // a block to land on
    city->AddComponent<MeshCollider>()->SetMesh(b.Build());
    RigidBody* onGround = Ball("A", Vec3(-5, 3, 0));
    RigidBody* onBlock = Ball("B", Vec3(5, 5, 0));
    Seconds(3.0f);
    EXPECT_NEAR(onGround->GetObject().Position().y, 0.5f, 0.06f);
    // The block is centred at y = 1 and 2 m high, so its roof is at 2 and the ball rests at 2 +
    // 0.5.
    EXPECT_NEAR(onBlock->GetObject().Position().y, 2.5f, 0.06f);
}

TEST_F(PhysicsFixture, CollisionEnterReportsContactPointsToBothSides) {
    std::vector<std::string> lines;
    Object* ground = Ground();
    auto* groundLog = ground->AddComponent<EventLog>();
    groundLog->lines = &lines;
    // Off the origin in x and z, so a contact point given in local space would fail the checks
    // below.
    RigidBody* rb = Ball("Ball", Vec3(2, 3, 1));
    auto* ballLog = rb->GetObject().AddComponent<EventLog>();
    ballLog->lines = &lines;
    Seconds(2.0f);
    // One enter each, however long the ball lies there.
    ASSERT_THAT(lines, UnorderedElementsAre("Ball hit Ground", "Ground hit Ball"));
    const Collision& c = ballLog->collisions[0];
    EXPECT_EQ(c.object, ground);
    // Ground has a collider but no RigidBody, so there is no body to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].point.x, 2.0f, 0.05f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.contacts[0].point.z, 1.0f, 0.05f);
    EXPECT_GT(c.contacts[0].normal.y, 0.99f);  // from the ground towards the ball
    EXPECT_LT(c.relativeVelocity.y, -6.0f);    // falling about 2.5 m: ~7 m/s
    // The ground's copy of the same contact is mirrored: the normal and the relative velocity both
    // change sign.
    const Collision& g = groundLog->collisions[0];
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_LT(g.contacts[0].normal.y, -0.99f);
    EXPECT_GT(g.relativeVelocity.y, 6.0f);
    // Bounced off and landing again is a new enter.
    rb->SetVelocity(Vec3(0, 5, 0));
    // Thrown up at 5 m/s, the ball is back after about 1 s, well within this run. That landing
    // adds one line per side, making four.
    Seconds(2.0f);
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(PhysicsFixture, RaycastFindsTheNearestColliderAndItsBody) {
    Ground();
    Object* cart = world->CreateObject("Cart");
    cart->local.position = Vec3(0, 3, 10);
    auto* rb = cart->AddComponent<RigidBody>();
    rb->isKinematic = true;
    Object* bumper = world->CreateObject("Bumper", cart);
    bumper->local.position = Vec3(0, 0, -1);
    bumper->AddComponent<BoxCollider>()->size = Vec3(2, 1, 0.5f);
    Object* zone = world->CreateObject("Zone");
    zone->local.position = Vec3(0, 3, 5);
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->isTrigger = true;
    zc->size = Vec3(4, 4, 1);

    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in metres. The
    // bumper's centre is at z = 10 - 1 = 9 and it is 0.5 deep, so its near face is at 8.75. No
    // frame has run yet, so the query must also see objects that were only just created.
    ASSERT_TRUE(physics->Raycast(Vec3(0, 3, 0), Vec3(0, 0, 2), 100.0f, hit));
    EXPECT_EQ(hit.object, bumper);  // the trigger in front is ignored
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 8.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(physics->Raycast(Vec3(0, 3, 0), Vec3(0, 0, 1), 100.0f, hit, false));
    EXPECT_EQ(hit.object, zone);
    // With triggers included the zone is nearest: centred at 5 and 1 deep, its face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

    // The zone is skipped as a trigger and the bumper belongs to the ignored body, so nothing is
    // left to hit.
    EXPECT_FALSE(physics->Raycast(Vec3(0, 3, 0), Vec3(0, 0, 1), 100.0f, hit, true, rb));  // the caster's own body
    EXPECT_FALSE(physics->Raycast(Vec3(0, 3, 0), Vec3(0, 0, 1), 5.0f, hit, true));        // too short
    ASSERT_TRUE(physics->Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.object->name, "Ground");
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Positions after a run, as raw bits.
std::vector<uint32_t> RunPile() {
    // Both runs have to start from the same clock.
    Time::Reset();
    // Declared before the world so that it is destroyed after it, the order TearDown keeps too.
    PhysicsWorld physics;
    World world;
    world.AddSystem(&physics);
    Object* g = world.CreateObject("Ground");
    g->local.position = Vec3(0, -0.5f, 0);
    g->AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 30; ++i) {
        Object* o = world.CreateObject("Box");
        // Offsets depend only on the index, giving an uneven but repeatable pile: box 4 starts at
        // (0.7, 5.0, 1.2).
        o->local.position = Vec3((i % 3) * 0.7f, 0.6f + i * 1.1f, (i % 5) * 0.3f);
        o->SetEulerAngles(Vec3(i * 7.0f, i * 13.0f, 0));
        o->AddComponent<BoxCollider>()->size = Vec3(1.0f, 0.8f, 1.2f);
        auto* rb = o->AddComponent<RigidBody>();
        rb->drag = 0.1f * (i % 4);
        bodies.push_back(rb);
    }
    for (int f = 0; f < 240; ++f) {
        // An impulse half a second in, so the comparison also covers a change made in mid-run.
        if (f == 30) bodies[3]->AddForce(Vec3(4, 0, 0));
        world.Frame(1.0f / 60.0f);
    }
    std::vector<uint32_t> bits;
    for (RigidBody* rb : bodies) {
        Vec3 p = rb->GetObject().Position();
        Quat q = rb->GetObject().Rotation();
        float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        for (float f : v) {
            uint32_t u;
            // Copies the bits without breaking aliasing rules. Comparing bits is stricter than
            // comparing floats, which would treat 0 and -0 as equal.
            std::memcpy(&u, &f, 4);
            bits.push_back(u);
        }
    }
    return bits;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsEndBitForBitAlike) {
    std::vector<uint32_t> a = RunPile();
    std::vector<uint32_t> b = RunPile();
    EXPECT_EQ(a, b);
}

TEST_F(PhysicsFixture, DisabledBodyLeavesTheWorldAndComesBack) {
    Ground();
    RigidBody* rb = Ball("Ball", Vec3(0, 3, 0));
    Frames(2);
    // The ground does not count here, as it has a collider but no RigidBody.
    EXPECT_EQ(physics->BodyCount(), 1);
    rb->GetObject().SetActive(false);
    // Checked with no frame in between: deactivating must remove the body at once.
    EXPECT_EQ(physics->BodyCount(), 0);
    float y = rb->GetObject().Position().y;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(rb->GetObject().Position().y, y);
    rb->GetObject().SetActive(true);
    Seconds(3.0f);
    EXPECT_NEAR(rb->GetObject().Position().y, 0.5f, 0.05f);
    world->Destroy(&rb->GetObject());
    // Unlike deactivation, destruction is given a frame before the counts are checked. The ball's
    // pointer is not used again after Destroy.
    Frames(1);
    EXPECT_EQ(physics->BodyCount(), 0);
    EXPECT_EQ(physics->ColliderCount(), 1);  // the ground
}

}  // namespace
