// The animator's clips on a skinned model (tests/fixtures/models/two_bone.glb: a column of two
// boxes on joints "Lower" and "Upper"): sampling at key times, cross-fades, a clip played once
// then another, clips that do not exist, scaled time, poses worked out only when asked for,
// and frames that allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace eng;

namespace {

const std::string kTwoBone = std::string(SC_SOURCE_DIR) + "/tests/fixtures/models/two_bone.glb";

class AnimatorClips : public ::testing::Test {
protected:
    AnimatorClips() { Time::Reset(); }
    ~AnimatorClips() override { Time::Reset(); }

    // A person: the animator on the object, the skinned model on a child (as the scenes hang it).
    Animator* Person(const std::string& name, const std::string& startClip = "idle") {
        Object* o = world.CreateObject(name);
        o->SetActive(false);
        auto* a = o->AddComponent<Animator>();
        a->clip = startClip;
        Object* model = world.CreateObject(name + "Model");
        model->SetParent(o);
        model->AddComponent<SkinnedMeshRenderer>()->mesh = kTwoBone;
        o->SetActive(true);
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    // Where a point of the bind pose is drawn, moved by joint `j`.
    static Vec3 Skinned(Animator* a, int j, const Vec3& p) {
        return Vec3(a->Target()->JointMatrices()[j] * Vec4(p, 1.0f));
    }
    static void ExpectNear(const Vec3& got, const Vec3& want, float eps = 0.02f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }
    World world;
};

TEST_F(AnimatorClips, StartsWithItsClipAndFindsTheSkinnedChild) {
    Animator* a = Person("P");
    ASSERT_NE(a->Target(), nullptr);
    EXPECT_EQ(a->CurrentClip(), "idle");
    EXPECT_TRUE(a->HasClip("walk"));
    EXPECT_FALSE(a->HasClip("swim"));
    Animator* b = Person("Q", "walk");
    EXPECT_EQ(b->CurrentClip(), "walk");
    // An animator whose start clip is missing plays nothing until told.
    Animator* c = Person("R", "nothing");
    EXPECT_EQ(c->CurrentClip(), "");
    c->Play("jump", 0.0f);
    EXPECT_EQ(c->CurrentClip(), "jump");
}

TEST_F(AnimatorClips, SamplesKeysLinearlyWithSlerpAndStepKeysHeld) {
    struct Case {
        const char* clip;
        int frames;
        Vec3 lowerOrigin;  // joint 0 applied to the bind-pose origin
        Vec3 upperTop;     // joint 1 applied to the top of the column (0, 2, 0)
    };
    const float s45 = std::sqrt(0.5f);
    const Case cases[] = {
        {"walk", 0, {0, 0, 0}, {0, 2, 0}},
        {"walk", 15, {0, 0, 0.5f}, {-std::sin(0.3927f), 1 + std::cos(0.3927f), 0.5f}},  // 22.5 degrees
        {"walk", 30, {0, 0, 1.0f}, {-s45, 1 + s45, 1.0f}},
        {"walk", 75, {0, 0, 0.5f}, {-std::sin(0.3927f), 1 + std::cos(0.3927f), 0.5f}},  // looped: 0.25 s in
        {"jump", 15, {0, 0, 0}, {0, 2, 0}},                                             // step: still the first key
        {"jump", 36, {0, 1, 0}, {0, 3, 0}},
        {"idle", 20, {0, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " after " + std::to_string(c.frames) + " frames");
        Animator* a = Person(std::string("P") + c.clip + std::to_string(c.frames), c.clip);
        Frames(c.frames);
        ExpectNear(Skinned(a, 0, Vec3(0)), c.lowerOrigin);
        ExpectNear(Skinned(a, 1, Vec3(0, 2, 0)), c.upperTop);
    }
}

TEST_F(AnimatorClips, CrossFadesBlendTheTwoPosesByTheFadeWeight) {
    Animator* a = Person("P");
    Frames(5);
    a->Play("walk", 0.5f);
    EXPECT_EQ(a->CurrentClip(), "walk");
    EXPECT_FLOAT_EQ(a->FadeWeight(), 0.0f);
    Frames(15);  // 0.25 s: halfway through the fade, walk 0.25 s in (z 0.5), idle at z 0
    EXPECT_NEAR(a->FadeWeight(), 0.5f, 0.02f);
    ExpectNear(Skinned(a, 0, Vec3(0)), Vec3(0, 0, 0.25f));
    Frames(15);
    EXPECT_FLOAT_EQ(a->FadeWeight(), 1.0f);
    ExpectNear(Skinned(a, 0, Vec3(0)), Vec3(0, 0, 1.0f));
    // Asking for the clip already playing neither restarts it nor fades.
    a->Play("walk", 0.5f);
    EXPECT_FLOAT_EQ(a->FadeWeight(), 1.0f);
    EXPECT_NEAR(a->ClipTime(), 0.5f, 0.02f);
    // No fade: the new clip at once.
    a->Play("jump", 0.0f);
    EXPECT_FLOAT_EQ(a->FadeWeight(), 1.0f);
    Frames(36);
    ExpectNear(Skinned(a, 0, Vec3(0)), Vec3(0, 1, 0));
}

TEST_F(AnimatorClips, PlayOnceHandsOverToTheNextClipAtItsEnd) {
    Animator* a = Person("P");
    a->PlayOnce("punch", "idle", 0.1f);
    EXPECT_EQ(a->CurrentClip(), "punch");
    Frames(24);  // 0.4 s of a 0.5 s clip
    EXPECT_EQ(a->CurrentClip(), "punch");
    Frames(7);
    EXPECT_EQ(a->CurrentClip(), "idle");
    EXPECT_LT(a->FadeWeight(), 1.0f);
    Frames(7);
    EXPECT_FLOAT_EQ(a->FadeWeight(), 1.0f);
    ExpectNear(Skinned(a, 1, Vec3(0, 2, 0)), Vec3(0, 2, 0));  // back in the bind pose

    // Then-clip missing: the once-clip holds its last frame (90 degrees about x).
    a->PlayOnce("punch", "nothing", 0.0f);
    Frames(60);
    EXPECT_EQ(a->CurrentClip(), "punch");
    ExpectNear(Skinned(a, 1, Vec3(0, 2, 0)), Vec3(0, 1, 1), 0.03f);
    // Played again it starts over.
    a->PlayOnce("punch", "walk", 0.0f);
    EXPECT_NEAR(a->ClipTime(), 0.0f, 1e-6f);
}

TEST_F(AnimatorClips, ClipsThatDoNotExistAreIgnoredQuietly) {
    Animator* a = Person("P", "walk");
    Frames(10);
    int lines = 0;
    int sink = LogSink::Add([&](LogLevel, std::string_view) { ++lines; });
    a->Play("swim");
    a->PlayOnce("backflip", "idle");
    a->PlayOnce("", "");
    Frames(2);
    LogSink::Remove(sink);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(a->CurrentClip(), "walk");
    EXPECT_FLOAT_EQ(a->FadeWeight(), 1.0f);

    // An animator with no skinned model keeps its bools and ignores clips.
    auto* plain = world.CreateObject("Door")->AddComponent<Animator>();
    plain->Play("walk");
    plain->SetBool("open", true);
    EXPECT_EQ(plain->CurrentClip(), "");
    EXPECT_FALSE(plain->HasClip("walk"));
    EXPECT_TRUE(plain->GetBool("open"));
    Frames(2);
}

TEST_F(AnimatorClips, RunsOnScaledTimeAtItsSpeed) {
    Animator* a = Person("P", "walk");
    a->speed = 2.0f;
    Frames(15);
    EXPECT_NEAR(a->ClipTime(), 0.5f, 0.02f);
    Time::timeScale = 0.0f;  // paused
    Frames(30);
    EXPECT_NEAR(a->ClipTime(), 0.5f, 0.02f);
    ExpectNear(Skinned(a, 0, Vec3(0)), Vec3(0, 0, 1.0f));
    Time::timeScale = 1.0f;
    a->speed = 1.0f;
    Frames(15);
    EXPECT_NEAR(a->ClipTime(), 0.75f, 0.02f);
}

TEST_F(AnimatorClips, ARendererGivenItsModelAfterTheAnimatorWokeIsPickedUp) {
    Object* o = world.CreateObject("Late");
    auto* a = o->AddComponent<Animator>();
    a->clip = "walk";
    Object* child = world.CreateObject("LateModel");
    child->SetParent(o);
    auto* r = child->AddComponent<SkinnedMeshRenderer>();
    r->mesh = kTwoBone;
    Frames(30);
    EXPECT_EQ(a->CurrentClip(), "walk");
    ExpectNear(Skinned(a, 0, Vec3(0)), Vec3(0, 0, 1.0f), 0.05f);
}

TEST_F(AnimatorClips, PlayBeforeActivationStartsThatClipAndALostModelStopsClips) {
    Object* o = world.CreateObject("Sleeper");
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    Object* child = world.CreateObject("SleeperModel");
    child->SetParent(o);
    child->AddComponent<SkinnedMeshRenderer>()->mesh = kTwoBone;
    a->Play("walk");  // a level sequence readying a character still hidden
    o->SetActive(true);
    EXPECT_EQ(a->CurrentClip(), "walk");
    Frames(5);
    // The model's object destroyed under a live animator: no clip, no crash.
    world.Destroy(child);
    Frames(3);
    EXPECT_EQ(a->Target(), nullptr);
    EXPECT_EQ(a->CurrentClip(), "");
    a->Play("jump");
    Frames(2);
}

// A pose asked for after many frames is the very palette (bit for bit) of one asked for after
// every frame: the clocks and fades run on either way, and the pose is that of the last frame
// even when a clip is started after it and before the palette is read.
TEST_F(AnimatorClips, APoseAskedForLateIsThePoseOfEveryFrame) {
    using Step = std::pair<int, std::function<void(Animator*)>>;  // after that many frames
    struct Case {
        const char* name;
        const char* start;
        int frames;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"looped walk, wrapped", "walk", 75, {}},
        {"step keys", "jump", 40, {}},
        {"mid cross-fade", "idle", 20, {{5, [](Animator* a) { a->Play("walk", 0.5f); }}}},
        {"fade ended", "idle", 40, {{5, [](Animator* a) { a->Play("walk", 0.5f); }}}},
        {"fade over a fade",
         "idle",
         30,
         {{5, [](Animator* a) { a->Play("walk", 0.5f); }}, {15, [](Animator* a) { a->Play("jump", 0.3f); }}}},
        {"once, mid hand-over", "walk", 34, {{3, [](Animator* a) { a->PlayOnce("punch", "walk", 0.1f); }}}},
        {"once, then clip missing", "idle", 60, {{0, [](Animator* a) { a->PlayOnce("punch", "nothing", 0.0f); }}}},
        {"scaled speed", "walk", 50, {{10, [](Animator* a) { a->speed = 1.7f; }}}},
        {"paused",
         "walk",
         40,
         {{10, [](Animator*) { Time::timeScale = 0.0f; }}, {30, [](Animator*) { Time::timeScale = 1.0f; }}}},
        {"started after the last frame", "walk", 25, {{25, [](Animator* a) { a->Play("jump", 0.0f); }}}},
        {"faded after the last frame", "walk", 25, {{25, [](Animator* a) { a->PlayOnce("punch", "idle"); }}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        Animator* late = Person(std::string("Late ") + c.name, c.start);
        Animator* eager = Person(std::string("Eager ") + c.name, c.start);
        auto stepsAt = [&](int frame) {
            for (const auto& [at, step] : c.steps)
                if (at == frame) {
                    step(late);
                    step(eager);
                }
        };
        for (int f = 0;; ++f) {
            eager->Target()->JointMatrices();  // read after every frame, before that frame's steps
            stepsAt(f);
            if (f == c.frames) break;
            world.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(late->PoseEvaluations(), 0u);
        const int joints = late->Target()->JointCount();
        ASSERT_EQ(joints, 2);
        const Mat4* got = late->Target()->JointMatrices();
        const Mat4* want = eager->Target()->JointMatrices();
        for (int j = 0; j < joints; ++j)
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    EXPECT_EQ(got[j][col][row], want[j][col][row])
                        << "joint " << j << " [" << col << "][" << row << "]";
        EXPECT_EQ(late->PoseEvaluations(), 1u);
        EXPECT_EQ(late->CurrentClip(), eager->CurrentClip());
        EXPECT_EQ(late->ClipTime(), eager->ClipTime());
        EXPECT_EQ(late->FadeWeight(), eager->FadeWeight());
    }
    Time::timeScale = 1.0f;
}

TEST_F(AnimatorClips, APoseIsWorkedOutOnlyWhenAskedForAndOnceAFrame) {
    Animator* a = Person("P", "walk");
    SkinnedMeshRenderer* r = a->Target();
    Frames(100);
    EXPECT_EQ(a->PoseEvaluations(), 0u) << "nobody asked: no sampling";
    EXPECT_TRUE(r->PosePending());
    EXPECT_NEAR(a->ClipTime(), 100.0f / 60.0f - 1.0f, 0.02f) << "the clock ran on all the same";
    r->JointMatrices();
    r->JointMatrices();
    EXPECT_EQ(a->PoseEvaluations(), 1u) << "asked twice in a frame";
    EXPECT_FALSE(r->PosePending());
    Frames(1);
    EXPECT_EQ(a->PoseEvaluations(), 1u);
    for (int i = 0; i < 3; ++i) r->JointMatrices();
    EXPECT_EQ(a->PoseEvaluations(), 2u);
    // Starting a clip between frames poses nothing by itself.
    a->Play("jump", 0.2f);
    a->PlayOnce("punch", "idle");
    EXPECT_EQ(a->PoseEvaluations(), 2u);
    EXPECT_FALSE(r->PosePending());
}

// The renderer keeps a pending pose by a plain pointer: an animator destroyed or moved to another
// model must not be called, and a pose left for the old model must not land on the new one.
TEST_F(AnimatorClips, APendingPoseOutlivesNeitherItsAnimatorNorItsModel) {
    const Mat4 bind0 = [&] {
        Object* o = world.CreateObject("BindOnly");
        auto* r = o->AddComponent<SkinnedMeshRenderer>();
        r->mesh = kTwoBone;
        return r->JointMatrices()[0];
    }();

    // The animator's object destroyed after its model was hung elsewhere: the model keeps the
    // palette it had.
    Animator* a = Person("Gone", "walk");
    SkinnedMeshRenderer* r = a->Target();
    Frames(30);
    r->JointMatrices();
    const Mat4 posed0 = r->JointMatrices()[0];
    EXPECT_NE(posed0, bind0);
    Frames(5);
    ASSERT_TRUE(r->PosePending());
    r->GetObject().SetParent(nullptr);
    world.DestroyImmediate(&a->GetObject());
    EXPECT_FALSE(r->PosePending());
    EXPECT_EQ(r->JointMatrices()[0], posed0);
    Frames(2);
    EXPECT_EQ(r->JointMatrices()[0], posed0);

    // The renderer's mesh changed under a pending pose: that pose is dropped; the model, read
    // again, starts in its bind pose and the animator poses it from the next frame.
    Animator* b = Person("Swapped", "walk");
    SkinnedMeshRenderer* rb = b->Target();
    Frames(30);
    ASSERT_TRUE(rb->PosePending());
    rb->mesh = "assets/models/no_such_person.glb";
    EXPECT_EQ(rb->GetModel(), nullptr);
    EXPECT_FALSE(rb->PosePending());
    Frames(2);
    EXPECT_FALSE(rb->PosePending()) << "no model: nothing to pose";
    EXPECT_EQ(b->CurrentClip(), "");
    rb->mesh = kTwoBone;
    EXPECT_EQ(rb->JointMatrices()[0], bind0);
    EXPECT_EQ(b->PoseEvaluations(), 0u);
    b->Play("walk", 0.0f);
    Frames(30);
    EXPECT_EQ(b->CurrentClip(), "walk");
    EXPECT_EQ(rb->JointMatrices()[0], posed0) << "walk 0.5 s in, as the first one was";
    EXPECT_EQ(b->PoseEvaluations(), 1u);
}

TEST_F(AnimatorClips, AnimatedFramesAllocateNothing) {
    std::vector<Animator*> people;
    for (int i = 0; i < 25; ++i) people.push_back(Person("P" + std::to_string(i), i % 2 ? "walk" : "idle"));
    Frames(10);
    auto before = alloc_counter::ThisThread();
    for (int f = 0; f < 120; ++f) {
        if (f % 20 == 0)
            for (size_t i = 0; i < people.size(); ++i) {
                if (i % 3 == 0) people[i]->Play(f % 40 ? "walk" : "jump", 0.2f);
                if (i % 3 == 1) people[i]->PlayOnce("punch", "idle");
            }
        world.Frame(1.0f / 60.0f);
        // Some drawn (their poses worked out), some not.
        for (size_t i = 0; i < people.size(); i += 2) people[i]->Target()->JointMatrices();
    }
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
}

}  // namespace
