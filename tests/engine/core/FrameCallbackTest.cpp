// Per-frame callbacks go only to components whose type has them, in attach order, and the world
// pose cache follows every change of a local pose up the parent chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fixtures.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Shared by the component types below, which append in call order, so comparing the whole vector
// checks who ran as well as in what order.
std::vector<std::string> journal;

// Only Update, only LateUpdate, or neither.
class UpdateOnly : public Component {
public:
    std::string label;
    void Update() override { journal.push_back(label + ".Update"); }
};
class LateOnly : public Component {
public:
    std::string label;
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
};
class Quiet : public Component {};

// Destroys a victim at once from its Update, and attaches a fresh recorder.
class Wrecker : public Component {
public:
    // Raw pointer, set by the test before the first frame. It dangles once Update has destroyed
    // the object, and only the done flag keeps it from being used again.
    Object* victim = nullptr;
    bool done = false;
    void Update() override {
        journal.push_back("w.Update");
        if (done) return;
        done = true;
        // DestroyImmediate instead of the deferred Destroy: the victim has to vanish while the
        // world is still in its Update pass, before its own turn comes.
        GetObject().GetWorld().DestroyImmediate(victim);
        // Attaches in the middle of the same pass, so the world's list of updating components
        // grows while it is being run.
        GetObject().AddComponent<UpdateOnly>()->label = "late-comer";
    }
};

class FrameCallbacks : public ::testing::Test {
protected:
    // The journal is a namespace-scope variable that outlives the fixture; without this, entries
    // of an earlier test would show up in the next one's comparison.
    void SetUp() override { journal.clear(); }
    World world;
};

// Attach order is u1, l1, l2, u2. All Updates run before the first LateUpdate, so the late pair
// follows u2 although both were attached before it.
TEST_F(FrameCallbacks, OnlyTypesWithTheCallbackStayListedAndOrderHolds) {
    // Mixed in one object and across objects: the order is the attach order.
    Object* a = world.CreateObject("A");
    a->AddComponent<Quiet>();
    a->AddComponent<UpdateOnly>()->label = "u1";
    a->AddComponent<LateOnly>()->label = "l1";
    // Fifty components without callbacks sit between the two objects that matter; they must
    // neither disturb the order nor stay in the lists.
    for (int i = 0; i < 50; ++i) world.CreateObject("Plain")->AddComponent<Quiet>();
    Object* b = world.CreateObject("B");
    b->AddComponent<LateOnly>()->label = "l2";
    b->AddComponent<UpdateOnly>()->label = "u2";

    // The first frame may still sort out which types have the callbacks, so later frames are
    // checked for the same order too.
    for (int f = 0; f < 3; ++f) {
        journal.clear();
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(journal, (std::vector<std::string>{"u1.Update", "u2.Update", "l1.LateUpdate", "l2.LateUpdate"}))
            << "frame " << f;
    }
    // 55 components were attached, 51 of them Quiet; two remain in each list.
    EXPECT_EQ(world.UpdateListLength(), 2);
    EXPECT_EQ(world.LateUpdateListLength(), 2);
}

TEST_F(FrameCallbacks, DisabledOrInactiveComponentsStayListedUntilTheyRun) {
    Object* a = world.CreateObject("A");
    auto* held = a->AddComponent<UpdateOnly>();
    held->label = "held";
    // The two components are held back in different ways: this one by its own flag after
    // attaching, the other by an object that was inactive before it was attached.
    held->SetEnabled(false);
    Object* sleeping = world.CreateObject("S");
    sleeping->SetActive(false);
    sleeping->AddComponent<UpdateOnly>()->label = "asleep";
    // A frame in which neither runs. Having missed a call must not be taken for having no Update,
    // or the second frame below would find them dropped from the list.
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(journal.empty());

    held->SetEnabled(true);
    sleeping->SetActive(true);
    world.Frame(1.0f / 60.0f);
    // Attach order again, not the order of waking up by some later re-registration at the end of
    // the list.
    EXPECT_EQ(journal, (std::vector<std::string>{"held.Update", "asleep.Update"}));
}

// The Update order starts as wrecker, victim, tail. In frame one the wrecker removes the second
// entry and appends a fourth, yet tail must still run exactly once.
TEST_F(FrameCallbacks, DestroyingAndAttachingDuringUpdate) {
    Object* a = world.CreateObject("A");
    auto* w = a->AddComponent<Wrecker>();
    Object* victim = world.CreateObject("Victim");
    victim->AddComponent<UpdateOnly>()->label = "victim";
    victim->AddComponent<Quiet>();
    world.CreateObject("Tail")->AddComponent<UpdateOnly>()->label = "tail";
    w->victim = victim;

    world.Frame(1.0f / 60.0f);
    // The victim goes before its turn; the new component starts next frame, after the others.
    EXPECT_EQ(journal, (std::vector<std::string>{"w.Update", "tail.Update"}));
    journal.clear();
    world.Frame(1.0f / 60.0f);
    // The done flag makes the wrecker only log this time, and late-comer runs last because it was
    // attached last.
    EXPECT_EQ(journal, (std::vector<std::string>{"w.Update", "tail.Update", "late-comer.Update"}));
}

TEST_F(FrameCallbacks, RecorderSeesTheSameFrameOrderAsBefore) {
    std::vector<std::string> log;
    fixtures::Recorder::journal = &log;  // labels are set after Awake and OnEnable ran
    Object* a = world.CreateObject("A");
    a->AddComponent<fixtures::Recorder>()->label = "a";
    a->AddComponent<Quiet>();
    world.CreateObject("B")->AddComponent<fixtures::Recorder>()->label = "b";
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    // The static pointer refers to a local vector, while the fixture's world lives on after the
    // test body. Left set, a later callback would write into a dead vector.
    fixtures::Recorder::journal = nullptr;
    // Both Starts come before the first Update, and the second frame has no Start. Quiet leaves no
    // trace.
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Awake", "r.OnEnable", "a.Start", "b.Start",
                                             "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.Update",
                                             "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// ---- world pose cache ----

// The world pose by walking the chain, as a reference.
Mat4 ChainMatrix(const Object* o) {
    Mat4 m = o->local.Matrix();
    // The parent goes on the left, so the local transform applies first. Products are grouped from
    // the root down, (root * mid) * leaf; since ExpectPose compares exactly, another grouping
    // could round differently and fail.
    return o->Parent() ? ChainMatrix(o->Parent()) * m : m;
}
Quat ChainRotation(const Object* o) {
    return o->Parent() ? ChainRotation(o->Parent()) * o->local.rotation : o->local.rotation;
}
// A plain component-wise product of the local scales, which leaves rotations out of account.
Vec3 ChainScale(const Object* o) {
    return o->Parent() ? ChainScale(o->Parent()) * o->local.scale : o->local.scale;
}

// Compares with EXPECT_EQ rather than a tolerance: a cached pose has to equal the freshly computed
// one, not just come close. The text in when tells a failure before the change from one after it.
void ExpectPose(const Object* o, const char* when) {
    const Mat4 m = ChainMatrix(o);
    const Mat4 got = o->WorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], m[c][r]) << o->name << " matrix " << c << r << " " << when;
    // The local position goes through the parent's matrix, with w = 1 so that the translation
    // counts. A root has no parent matrix and its local position is used as it is.
    const Vec3 p = o->Parent() ? Vec3(ChainMatrix(o->Parent()) * Vec4(o->local.position, 1.0f)) : o->local.position;
    const Quat q = ChainRotation(o);
    const Vec3 s = ChainScale(o);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o->Position()[i], p[i]) << o->name << " position " << i << " " << when;
        EXPECT_EQ(o->LossyScale()[i], s[i]) << o->name << " scale " << i << " " << when;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o->Rotation()[i], q[i]) << o->name << " rotation " << i << " " << when;
}

struct PoseChange {
    // Also becomes the test's name suffix, so it must be unique and made of letters and digits, as
    // GoogleTest requires.
    const char* name;
    // A plain function pointer, so the lambdas in the list below cannot capture and get the four
    // objects as arguments.
    void (*change)(Object* root, Object* mid, Object* leaf, Object* other);
};

class WorldPoseCache : public ::testing::TestWithParam<PoseChange> {};

TEST_P(WorldPoseCache, FollowsEveryChangeUpTheChain) {
    World world;
    Object* root = world.CreateObject("Root");
    Object* mid = world.CreateObject("Mid", root);
    Object* leaf = world.CreateObject("Leaf", mid);
    Object* other = world.CreateObject("Other");
    root->local.position = {10, 0, -4};
    root->local.rotation = QuatFromEuler({0, 30, 0});
    mid->local.position = {0, 2, 1};
    mid->local.scale = {2, 2, 2};
    leaf->local.position = {1, 0, 0};
    leaf->local.rotation = QuatFromEuler({10, 0, 5});
    other->local.position = {-5, 1, 3};
    other->local.rotation = QuatFromEuler({0, -60, 0});
    for (Object* o : {root, mid, leaf, other}) ExpectPose(o, "before");  // fills the caches
    // Most changes write straight to the public local fields, with no setter call that could mark
    // a cache as stale. The getters themselves have to notice.
    GetParam().change(root, mid, leaf, other);
    // Objects the change did not touch are checked as well, since their poses must either follow a
    // parent or stay put.
    for (Object* o : {root, mid, leaf, other}) ExpectPose(o, GetParam().name);
}

// The cases change a pose at the top, middle or bottom of the chain, or change the chain itself.
// In SignOfZeroFlipped the old y is 0, and -0.0f == 0.0f, so a comparison by value does not see
// that change.
INSTANTIATE_TEST_SUITE_P(Object, WorldPoseCache,
                         ::
                             testing::
                                 Values(
                                     PoseChange{"RootMoved",
                                                [](Object* r, Object*, Object*, Object*) { r->local.position.x += 3; }},
                                     PoseChange{"RootTurned",
                                                [](Object* r, Object*, Object*, Object*) {
                                                    r->local.rotation = QuatFromEuler({0, 95, 0});
                                                }},
                                     PoseChange{"MidScaled",
                                                [](Object*, Object* m, Object*, Object*) { m->local.scale.y = 0.5f; }},
                                     PoseChange{"LeafOnly",
                                                [](Object*, Object*, Object* l, Object*) { l->local.position.z = 7; }},
                                     PoseChange{"SetPositionUnderMovedParent",
                                                [](Object* r, Object*, Object* l, Object*) {
                                                    // The parent chain moves with no read in between, so
                                                    // SetPosition must work from the new root pose and
                                                    // not from the one cached by the first check.
                                                    r->local.position.y = 5;
                                                    l->SetPosition({1, 2, 3});
                                                }},
                                     PoseChange{"ReparentedKeepingWorld",
                                                [](Object*, Object* m, Object*, Object* o) { m->SetParent(o, true); }},
                                     PoseChange{"ReparentedKeepingLocal",
                                                [](Object*, Object* m, Object*, Object* o) { m->SetParent(o, false); }},
                                     PoseChange{"DetachedToRoot",
                                                [](Object*, Object* m, Object*, Object*) { m->SetParent(nullptr, true); }},
                                     PoseChange{"SignOfZeroFlipped",
                                                [](Object* r, Object*, Object*, Object*) { r->local.position.y = -0.0f; }},
                                     PoseChange{"NewParentMovedAfterReparent",
                                                [](Object*, Object* m, Object* l, Object* o) {
                                                    // The read after this refills the leaf's cache
                                                    // through the new parent; the move that follows must
                                                    // then make it stale again, two levels up from the
                                                    // leaf.
                                                    m->SetParent(o, false);
                                                    (void)l->Position();
                                                    o->local.position.x = 40;
                                                }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
