/*
 * Plays a cutscene path and an animator pose in a small world and checks where the objects stand
 * and face after a given time. Tests set the component's fields, switch objects on or set a
 * parameter, then advance at 60 frames a second. Positions in mid-motion are compared with a
 * tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/anim/CutscenePath.h"

using eng::Object;
using eng::Vec3;

namespace {
class AnimTest : public ::testing::Test {
protected:
    // The clock is shared by the process, so it is reset on both sides of each test.
    AnimTest() { eng::Time::Reset(); }
    ~AnimTest() override { eng::Time::Reset(); }
    void Run(double seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 1.5 s gives 90.5, so 90
        // frames.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    eng::World world;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 0.05f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(AnimTest, PathFollowsItsKeyTimesAndHoldsTheLastPoint) {
    Object* cut = world.CreateObject("Cut");
    Object* actor = world.CreateObject("Actor");
    // The object stays off until the path is filled in, so switching it on starts a complete path.
    cut->SetActive(false);
    auto* path = cut->AddComponent<eng::CutscenePath>();
    path->target = actor;
    path->points = {Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(10, 0, 10)};
    path->times = {0.0f, 1.0f, 3.0f};
    cut->SetActive(true);
    ExpectNear(actor->Position(), Vec3(0, 0, 0));
    Run(0.5);
    ExpectNear(actor->Position(), Vec3(0, 0, 5), 0.2f);
    ExpectNear(actor->Forward(), Vec3(0, 0, 1));
    Run(1.5);
    // 2 s in, halfway between the keys at 1 and 3 s, so x is halfway from 0 to 10.
    ExpectNear(actor->Position(), Vec3(5, 0, 10), 0.2f);
    ExpectNear(actor->Forward(), Vec3(1, 0, 0));
    Run(5.0);
    ExpectNear(actor->Position(), Vec3(10, 0, 10));
    ExpectNear(actor->Forward(), Vec3(1, 0, 0));  // still facing the way it came

    // Shown again, it plays from the start.
    cut->SetActive(false);
    cut->SetActive(true);
    ExpectNear(actor->Position(), Vec3(0, 0, 0));
}

TEST_F(AnimTest, PathWithoutTimesSpreadsOverItsDurationAndLooksAtItsTarget) {
    Object* cam = world.CreateObject("Cam");
    Object* subject = world.CreateObject("Subject");
    subject->SetPosition(Vec3(0, 0, 20));
    auto* path = cam->AddComponent<eng::CutscenePath>();
    path->points = {Vec3(-10, 0, 0), Vec3(10, 0, 0)};
    path->duration = 2.0f;
    path->lookAt = subject;
    // The path was added to an active object before its points were set; switching off and on
    // starts it again with them.
    cam->SetActive(false);
    cam->SetActive(true);
    Run(1.0);
    // No target is set, so the path moves its own object: 1 s of 2 is the middle of -10 to 10.
    ExpectNear(cam->Position(), Vec3(0, 0, 0), 0.2f);
    ExpectNear(cam->Forward(), Vec3(0, 0, 1));
    EXPECT_NEAR(path->Elapsed(), 1.0f, 1e-3f);
}

TEST_F(AnimTest, PoseBlendsInAndOutWithItsParameter) {
    Object* door = world.CreateObject("Door");
    door->SetPosition(Vec3(1, 0, 0));
    auto* anim = door->AddComponent<eng::Animator>();
    anim->poseParameter = "open";
    anim->poseRotation = Vec3(0, 90, 0);
    anim->poseSeconds = 1.0f;
    world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(anim->GetBool("open"));
    anim->SetBool("close", true);  // other parameters are only kept
    anim->SetBool("open", true);
    Run(0.5);
    EXPECT_NEAR(anim->PoseWeight(), 0.5f, 0.05f);
    Run(1.0);
    EXPECT_FLOAT_EQ(anim->PoseWeight(), 1.0f);
    // A turn of 90 degrees about y takes forward from +z to +x; the position stays where the door
    // was put.
    ExpectNear(door->Forward(), Vec3(1, 0, 0));
    ExpectNear(door->Position(), Vec3(1, 0, 0));
    anim->SetBool("open", false);
    Run(1.5);
    EXPECT_FLOAT_EQ(anim->PoseWeight(), 0.0f);
    ExpectNear(door->Forward(), Vec3(0, 0, 1));
    EXPECT_TRUE(anim->GetBool("close"));
}
