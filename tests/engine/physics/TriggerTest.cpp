#include <gmock/gmock.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace eng;

namespace {

// A static trigger volume and a kinematic walker moved by hand through it.
class TriggerTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        zone = world->CreateObject("Zone");
        zone->tag = "Car";
        zone->local.position = Vec3(0, 1, 0);
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(4, 2, 4);
        zone->AddComponent<EventLog>()->lines = &lines;

        walker = world->CreateObject("Walker");
        walker->local.position = Vec3(-10, 1, 0);
        auto* cap = walker->AddComponent<CapsuleCollider>();
        cap->radius = 0.3f;
        cap->height = 1.8f;
        body = walker->AddComponent<RigidBody>();
        body->isKinematic = true;
        walker->AddComponent<EventLog>()->lines = &lines;
        Frames(2);
    }
    void WalkTo(float x) {
        walker->local.position.x = x;
        Frames(1);
    }

    std::vector<std::string> lines;
    Object* zone = nullptr;
    Object* walker = nullptr;
    RigidBody* body = nullptr;
};

using Lines = std::vector<std::string>;
using ::testing::UnorderedElementsAre;

TEST_F(TriggerTest, EnterAndExitGoToBothObjectsOnce) {
    WalkTo(-3.0f);
    EXPECT_TRUE(lines.empty());
    WalkTo(-1.0f);
    EXPECT_THAT(lines, UnorderedElementsAre("Zone enter Walker", "Walker enter Zone"));
    WalkTo(0.0f);
    WalkTo(1.0f);
    EXPECT_EQ(lines.size(), 2u);  // staying inside is no new event
    lines.clear();
    WalkTo(5.0f);
    EXPECT_THAT(lines, UnorderedElementsAre("Zone exit Walker", "Walker exit Zone"));
}

TEST_F(TriggerTest, OverlapIsExactNotTheBoundingBox) {
    // A sphere turned so its bounding box reaches into the volume's corner but the sphere does not.
    Object* ball = world->CreateObject("Ball");
    ball->local.position = Vec3(2.0f + 0.45f, 1.0f, 2.0f + 0.45f);  // corner at (2, ., 2)
    ball->AddComponent<SphereCollider>()->radius = 0.6f;
    ball->AddComponent<RigidBody>()->isKinematic = true;
    Frames(2);
    EXPECT_TRUE(lines.empty());
    ball->local.position = Vec3(2.3f, 1.0f, 2.3f);
    Frames(1);
    EXPECT_EQ(lines, (Lines{"Zone enter Ball"}));
}

TEST_F(TriggerTest, DeactivatedInsideLeavesSilentlyAndComesBackWithAFreshEnter) {
    WalkTo(0.0f);
    lines.clear();
    walker->SetActive(false);
    Frames(3);
    EXPECT_TRUE(lines.empty());
    walker->SetActive(true);
    Frames(1);
    EXPECT_THAT(lines, UnorderedElementsAre("Zone enter Walker", "Walker enter Zone"));
    // The same for the volume itself.
    lines.clear();
    zone->SetActive(false);
    Frames(2);
    zone->SetActive(true);
    Frames(1);
    EXPECT_THAT(lines, UnorderedElementsAre("Zone enter Walker", "Walker enter Zone"));
    // Hidden inside and moved out while hidden: nothing at all.
    lines.clear();
    walker->SetActive(false);
    walker->local.position.x = 10.0f;
    Frames(1);
    walker->SetActive(true);
    Frames(2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TriggerTest, DisabledColliderComponentLeavesSilently) {
    WalkTo(0.0f);
    lines.clear();
    auto* cap = walker->GetComponent<CapsuleCollider>();
    cap->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(lines.empty());
    cap->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(TriggerTest, TriggerOnAChildReportsToTheBodyObjectToo) {
    // A car: body on the root, its trigger on a child, a listener on the root.
    Object* car = world->CreateObject("Car");
    car->local.position = Vec3(10, 1, 0);
    car->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.0f, 4.0f);
    auto* rb = car->AddComponent<RigidBody>();
    rb->isKinematic = true;
    car->AddComponent<EventLog>()->lines = &lines;
    Object* door = world->CreateObject("DoorZone", car);
    auto* dz = door->AddComponent<BoxCollider>();
    dz->isTrigger = true;
    dz->size = Vec3(4, 2, 2);
    door->AddComponent<EventLog>()->lines = &lines;
    Frames(2);
    EXPECT_TRUE(lines.empty());  // the car's own trigger does not meet the car
    lines.clear();
    WalkTo(8.5f);
    EXPECT_THAT(lines, UnorderedElementsAre("DoorZone enter Walker", "Car enter Walker", "Walker enter DoorZone"));
}

TEST_F(TriggerTest, TriggerMovesWithItsDynamicBody) {
    Object* cart = world->CreateObject("Cart");
    cart->local.position = Vec3(-6, 0.5f, 5);
    cart->AddComponent<BoxCollider>()->size = Vec3(1, 1, 1);
    auto* rb = cart->AddComponent<RigidBody>();
    rb->useGravity = false;
    Object* sensor = world->CreateObject("Sensor", cart);
    auto* s = sensor->AddComponent<BoxCollider>();
    s->isTrigger = true;
    s->size = Vec3(1, 1, 1);
    sensor->local.position = Vec3(0, 0, 1.5f);
    sensor->AddComponent<EventLog>()->lines = &lines;
    Object* post = world->CreateObject("Post");
    post->local.position = Vec3(0, 1, 6.5f);
    post->AddComponent<BoxCollider>()->size = Vec3(0.5f, 2, 0.5f);
    post->AddComponent<RigidBody>()->isKinematic = true;
    Frames(1);
    rb->SetVelocity(Vec3(3, 0, 0));
    Seconds(3.0f);
    // The post stands beside the cart's path: only the sensor met it, and the cart went on.
    // (It is a kinematic body: a trigger carried by a body does not report static scenery.)
    EXPECT_EQ(lines, (Lines{"Sensor enter Post", "Sensor exit Post"}));
    EXPECT_GT(cart->Position().x, 2.5f);
}

TEST_F(TriggerTest, ExitOfADestroyedColliderIsNotReported) {
    WalkTo(0.0f);
    lines.clear();
    world->Destroy(walker);
    Frames(3);
    EXPECT_TRUE(lines.empty());
}

// A handler that deactivates another object in the same step's event list.
class Hider : public Component {
public:
    Object* target = nullptr;
    Object* also = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetActive(false);
        if (also) also->SetActive(false);
    }
};

TEST_F(TriggerTest, HandlerHidingTheOtherObjectEndsItsEvents) {
    // A second walker enters in the same step; the zone hides both at the first enter it hears.
    Object* second = world->CreateObject("Second");
    second->local.position = Vec3(10, 1, 1);
    second->AddComponent<SphereCollider>()->radius = 0.3f;
    second->AddComponent<RigidBody>()->isKinematic = true;
    second->AddComponent<EventLog>()->lines = &lines;
    auto* hider = zone->AddComponent<Hider>();
    hider->target = walker;
    hider->also = second;
    Frames(1);
    walker->local.position.x = 0.0f;
    second->local.position.x = 0.5f;
    Frames(1);
    EXPECT_FALSE(walker->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
    // The zone heard exactly one enter: the other pair's events were dropped with the hidden object.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Zone", 0) == 0; }),
              1);
    size_t n = lines.size();
    Frames(3);
    EXPECT_EQ(lines.size(), n);  // no exits for hidden objects
}

// Destroys an object on the spot when its trigger event comes.
class Destroyer : public Component {
public:
    Object* victim = nullptr;
    void OnTriggerEnter(Collider&) override {
        Object* v = victim;
        victim = nullptr;
        if (v) GetObject().GetWorld().DestroyImmediate(v);  // may be this component's own object
    }
};

TEST_F(TriggerTest, HandlersDestroyingObjectsOnTheSpotEndTheirEvents) {
    // Each side destroys its own object when it hears the enter. Whichever hears first is gone
    // before the other's turn, so the other never hears it; nothing touches the freed objects.
    walker->AddComponent<Destroyer>()->victim = walker;
    zone->AddComponent<Destroyer>()->victim = zone;
    WalkTo(0.0f);
    Frames(3);
    bool walkerGone = world->Find("Walker") == nullptr;
    bool zoneGone = world->Find("Zone") == nullptr;
    EXPECT_NE(walkerGone, zoneGone);
    EXPECT_EQ(physics->ColliderCount(), 1);
    EXPECT_EQ(lines.size(), 1u);  // the first side's log, placed before its destroyer
}

TEST_F(TriggerTest, ChangingIsTriggerAtRunTimeTakesEffect) {
    Ground();
    RigidBody* rb = Ball("Ball", Vec3(0, 3, 0));
    Seconds(2.0f);
    EXPECT_NEAR(rb->GetObject().Position().y, 0.5f, 0.05f);
    // The ground becomes a trigger: the ball falls through it.
    world->Find("Ground")->GetComponent<BoxCollider>()->isTrigger = true;
    Seconds(1.0f);
    EXPECT_LT(rb->GetObject().Position().y, -1.0f);
}

enum class Kind { Static, Dynamic, Kinematic, StaticTrigger, BodyTrigger };

struct PairCase {
    Kind a, b;
    bool reported;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    static const char* names[] = {"Static", "Dynamic", "Kinematic", "StaticTrigger", "BodyTrigger"};
    *os << names[static_cast<int>(c.a)] << " with " << names[static_cast<int>(c.b)];
}

class PairRules : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {
protected:
    Object* Make(const char* name, Kind k, Vec3 at) {
        Object* o = world->CreateObject(name);
        o->local.position = at;
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = k == Kind::StaticTrigger || k == Kind::BodyTrigger;
        if (k == Kind::Dynamic || k == Kind::Kinematic || k == Kind::BodyTrigger) {
            auto* rb = o->AddComponent<RigidBody>();
            rb->useGravity = false;
            rb->isKinematic = k == Kind::Kinematic;
        }
        o->AddComponent<EventLog>()->lines = &lines;
        return o;
    }
    std::vector<std::string> lines;
};

// Two overlapping boxes of every pairing that involves a trigger: who hears of it.
TEST_P(PairRules, TriggerEventsFollowTheBodyKinds) {
    Make("A", GetParam().a, Vec3(0, 5, 0));
    Make("B", GetParam().b, Vec3(0.5f, 5, 0));
    Frames(2);
    if (GetParam().reported)
        EXPECT_EQ(lines.size(), 2u);
    else
        EXPECT_TRUE(lines.empty()) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Triggers, PairRules,
                         ::testing::Values(PairCase{Kind::StaticTrigger, Kind::Dynamic, true},
                                           PairCase{Kind::StaticTrigger, Kind::Kinematic, true},
                                           PairCase{Kind::StaticTrigger, Kind::BodyTrigger, true},
                                           PairCase{Kind::StaticTrigger, Kind::Static, false},
                                           PairCase{Kind::StaticTrigger, Kind::StaticTrigger, false},
                                           PairCase{Kind::BodyTrigger, Kind::Dynamic, true},
                                           PairCase{Kind::BodyTrigger, Kind::Kinematic, true},
                                           PairCase{Kind::BodyTrigger, Kind::BodyTrigger, true},
                                           PairCase{Kind::BodyTrigger, Kind::Static, false}));

}  // namespace
