/*
 * Checks the object tree of a world: parenting with either pose kept, activity inherited from
 * parents, lookup by index, path and tag, and placement in world space. The tests build a few
 * named objects, change local poses or links directly, and read the result back through the
 * world-space getters. Poses are compared with a tolerance, because they pass through rotations
 * and inverted matrices.
 */
#include <gtest/gtest.h>

#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

struct ParentCase {
    const char* name;
    // True keeps the world pose and recomputes the local one; false keeps the local pose, so the
    // object moves in the world.
    bool keepWorld;
    Vec3 expectWorld;
    Vec3 expectLocal;
};

class SetParentTest : public ::testing::TestWithParam<ParentCase> {};

TEST_P(SetParentTest, KeepsWorldOrLocalPose) {
    World w;
    Object* parent = w.CreateObject("Parent");
    parent->local.position = {10, 0, 0};
    parent->local.rotation = QuatFromEuler({0, 90, 0});
    Object* child = w.CreateObject("Child");
    child->local.position = {1, 2, 3};
    child->SetParent(parent, GetParam().keepWorld);
    EXPECT_EQ(child->Parent(), parent);
    Vec3 wp = child->Position(), lp = child->local.position;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(wp[i], GetParam().expectWorld[i], 1e-4) << "world " << i;
        EXPECT_NEAR(lp[i], GetParam().expectLocal[i], 1e-4) << "local " << i;
    }
}

// The parent sits at (10, 0, 0), turned 90 degrees about y, which maps (x, y, z) to (z, y, -x).
// With "local", (1, 2, 3) turns into (3, 2, -1) and lands at (13, 2, -1). With "keep", the offset
// (-9, 2, 3) is turned back to (-3, 2, -9).
INSTANTIATE_TEST_SUITE_P(Object, SetParentTest,
                         ::testing::Values(ParentCase{"keep", true, {1, 2, 3}, {-3, 2, -9}},
                                           ParentCase{"local", false, {13, 2, -1}, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Object, DetachKeepingWorldPoseReturnsToRoot) {
    World w;
    Object* car = w.CreateObject("Car");
    car->local.position = {5, 1, 5};
    Object* man = w.CreateObject("Man");
    man->SetParent(car, true);
    car->local.position = {50, 1, 5};  // the car drove on with the man inside
    man->SetParent(nullptr, true);
    EXPECT_EQ(man->Parent(), nullptr);
    // The man starts at x = 0, which is -5 relative to the car at 5. With the car at 50 that makes
    // 45, and detaching must keep it.
    EXPECT_NEAR(man->Position().x, 45.0f, 1e-4);
    EXPECT_EQ(w.Roots().back().get(), man);
}

TEST(Object, ReparentingUnderOwnDescendantIsRefused) {
    World w;
    Object* a = w.CreateObject("A");
    Object* b = w.CreateObject("B", a);
    // Would close a loop of a under b under a. The call leaves both links as they were and does
    // not throw.
    a->SetParent(b, true);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST(Object, ActiveInHierarchyFollowsParents) {
    World w;
    Object* root = w.CreateObject("Root");
    Object* mid = w.CreateObject("Mid", root);
    Object* leaf = w.CreateObject("Leaf", mid);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    mid->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    // The object's own flag is untouched by its parent's; only the combined answer changes.
    EXPECT_TRUE(leaf->ActiveSelf());
    leaf->SetActive(false);
    mid->SetActive(true);
    // The parent is active again, but the leaf was switched off itself in the meantime, and that
    // flag survives.
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    leaf->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
}

TEST(Object, ChildrenByIndexAndPath) {
    World w;
    Object* car = w.CreateObject("Car3", w.CreateObject("Cars", w.CreateObject("City")));
    for (int i = 0; i < 7; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        w.CreateObject(name, car);
    }
    EXPECT_EQ(car->ChildAt(4)->name, "c4");
    // Seven children have indices 0 to 6. Past the end ChildAt returns null, whereas Child throws.
    EXPECT_EQ(car->ChildAt(7), nullptr);
    EXPECT_THROW(car->Child(7), MissingReference);
    EXPECT_EQ(w.Find("City/Cars/Car3/#4"), car->ChildAt(4));
    EXPECT_EQ(w.Find("City/Cars/Car3/c6"), car->ChildAt(6));
    EXPECT_EQ(w.Find("City/Cars/Nope"), nullptr);
    EXPECT_EQ(w.Find("City/Cars/Car3/#x"), nullptr);
    EXPECT_EQ(car->Path(), "City/Cars/Car3");
}

TEST(Object, TagsMatchExactlyAndFindSkipsInactive) {
    World w;
    Object* a = w.CreateObject("A");
    a->tag = "Car";
    Object* b = w.CreateObject("B");
    b->tag = "car";
    EXPECT_TRUE(a->CompareTag("Car"));
    EXPECT_FALSE(b->CompareTag("Car"));
    EXPECT_EQ(w.FindWithTag("car"), b);
    b->SetActive(false);
    EXPECT_EQ(w.FindWithTag("car"), nullptr);
}

TEST(Object, EulerRoundTrip) {
    for (Vec3 e : {Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 90, 0)}) {
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        Quat q1 = QuatFromEuler(e), q2 = QuatFromEuler(back);
        // Compares rotations, not angles, since different Euler triples can describe the same
        // turn. q and -q are the same rotation too, hence the absolute value of the dot product.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4);
    }
}

// Placing a child in world space inverts its parent's world matrix; after each change up the chain
// (or none) the child must land exactly where it was put.
TEST(Object, SetPositionLandsWhereAskedAfterEachParentChange) {
    World w;
    Object* root = w.CreateObject("Root");
    Object* mid = w.CreateObject("Mid", root);
    Object* leaf = w.CreateObject("Leaf", mid);
    Object* other = w.CreateObject("Other");
    other->local.position = {3, -1, 8};
    mid->local.position = {0, 1, 2};
    struct Step {
        const char* name;
        void (*change)(Object* root, Object* mid, Object* other);
    };
    // The steps build on each other in one world, so the last runs with the turn, scale and new
    // parent all in place. "unchanged" repeats the placement with nothing altered above the leaf,
    // where a remembered inverse would still hold.
    const Step steps[] = {
        {"first", [](Object*, Object*, Object*) {}},
        {"unchanged", [](Object*, Object*, Object*) {}},
        {"root moved",
         [](Object* r, Object*, Object*) {
             r->local.position = {10, 0, -4};
         }},
        {"mid turned",
         [](Object*, Object* m, Object*) {
             m->local.rotation = QuatFromEuler({0, 40, 10});
         }},
        {"mid scaled",
         [](Object*, Object* m, Object*) {
             // Uneven scale on top of the turn: undoing only the parent's rotation and translation
             // would no longer hit the target.
             m->local.scale = {2, 0.5f, 1};
         }},
        {"mid reparented", [](Object*, Object* m, Object* o) { m->SetParent(o, false); }},
        {"new parent moved", [](Object*, Object*, Object* o) { o->local.position.x = -20; }},
    };
    // Gives each step a new target, (1, 2, -1), then (2.5, 5, -2.5) and so on, so a leaf left
    // where it was cannot pass.
    float k = 1.0f;
    for (const Step& s : steps) {
        s.change(root, mid, other);
        const Vec3 target(k, 2.0f * k, -k);
        leaf->SetPosition(target);
        const Vec3 got = leaf->Position();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], target[i], 1e-4f) << s.name;
        k += 1.5f;
    }
}

}  // namespace
