// The waypoint follower taken off its route and put back: it walks on from wherever the walker
// stands, one step a frame, and leaves a walker who is down where he lies.
#include <glm/geometric.hpp>

#include "VehicleFixture.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/vehicles/WaypointFollower.h"

using namespace eng;

namespace {

// A walker on a 20 m pavement (x = 0, z 0..20), walking it back and forth at 1.5 m/s.
class WalkerTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        man = world->CreateObject("Man");
        anim = man->AddComponent<Animator>();
        wf = man->AddComponent<WaypointFollower>();
        wf->points = {{0, 0, 0}, {0, 0, 20}};
        wf->pingPong = true;
        wf->speed = 1.5f;
    }
    // Runs `frames` frames; the largest distance the walker moved in one of them.
    float LargestStep(int frames) {
        float largest = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const Vec3 before = man->Position();
            Frames(1);
            largest = std::max(largest, glm::length(man->Position() - before));
        }
        return largest;
    }
    Object* man = nullptr;
    Animator* anim = nullptr;
    WaypointFollower* wf = nullptr;
};

struct RejoinCase {
    const char* name;
    Vec3 putAt;          // where he stands when the follower comes back
    float walkBack;      // seconds walked on the way back (from z = 20) first, 0 for none
    Vec3 headingTo;      // the point he walks to afterwards
    bool block = false;  // round a 20 m block (x 0..20, z 0..20) instead
};

void PrintTo(const RejoinCase& c, std::ostream* os) {
    *os << c.name;
}

class RejoinTest : public WalkerTest, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(RejoinTest, WalksOnFromWhereHeStandsOneStepAFrame) {
    const RejoinCase& c = GetParam();
    if (c.block) {
        wf->points = {{0, 0, 0}, {0, 0, 20}, {20, 0, 20}, {20, 0, 0}};
        wf->pingPong = false;
        wf->loop = true;
    }
    Seconds(4.0f);  // 6 m along, walking to z = 20
    if (c.walkBack > 0.0f) Seconds(40.0f / 3.0f - 4.0f + c.walkBack);
    wf->SetEnabled(false);
    man->SetPosition(c.putAt);
    Frames(2);
    EXPECT_EQ(man->Position(), c.putAt) << "a disabled follower moved him";
    wf->SetEnabled(true);
    // Never more than one frame's walk at his speed, however far he is from where he was.
    EXPECT_LE(LargestStep(60), wf->speed / 60.0f + 1e-4f);
    const Vec3 p = man->Position();
    EXPECT_LT(glm::length(p - c.putAt), wf->speed + 0.01f);
    EXPECT_GT(glm::length(p - c.putAt), wf->speed - 0.05f) << "he stood still";
    // Heading for the right point: a second's walk brought him that much nearer to it.
    EXPECT_NEAR(glm::length(c.putAt - c.headingTo) - glm::length(p - c.headingTo), wf->speed, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Places, RejoinTest,
                         ::testing::Values(
                             // Paused where he was: on along his way.
                             RejoinCase{"paused on his way out", {0, 0, 6}, 0.0f, {0, 0, 20}},
                             RejoinCase{"paused on his way back", {0, 0, 16}, 2.0f, {0, 0, 0}},
                             // Thrown off the pavement: back towards the point he was walking to, from where he lies.
                             RejoinCase{"thrown 5 m aside", {5, 0, 9}, 0.0f, {0, 0, 20}},
                             RejoinCase{"thrown aside on his way back", {-6, 0, 12}, 2.0f, {0, 0, 0}},
                             // Thrown past the end of his pavement: not back to where he started.
                             RejoinCase{"thrown past the end", {3, 0, 26}, 0.0f, {0, 0, 20}},
                             // Round a block, thrown across to the far side: on along that side, not back across.
                             RejoinCase{"thrown beside another leg", {18, 0, 10}, 0.0f, {20, 0, 0}, true},
                             RejoinCase{"pushed a little off his leg", {0.6f, 0, 7}, 0.0f, {0, 0, 20}, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(WalkerTest, LeavesAWalkerWhoIsDownWhereHeLies) {
    Seconds(2.0f);
    anim->SetBool("die", true);
    const Vec3 lying(4, 0, 7);
    man->SetPosition(lying);
    // Switched off and on again (a car leaving his zone) or never switched off: he stays.
    Frames(30);
    wf->SetEnabled(false);
    wf->SetEnabled(true);
    Seconds(3.0f);
    EXPECT_EQ(man->Position(), lying);
    // Another animator bool means nothing to it; none at all, nothing holds him.
    anim->SetBool("die", false);
    anim->SetBool("idle", true);
    Seconds(1.0f);
    EXPECT_GT(glm::length(man->Position() - lying), 1.0f);
    wf->downParameter.clear();
    anim->SetBool("die", true);
    const Vec3 p = man->Position();
    Seconds(1.0f);
    EXPECT_GT(glm::length(man->Position() - p), 1.0f);
}

}  // namespace
