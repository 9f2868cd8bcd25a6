// The CPU occlusion picture: boxes wholly behind a solid box are hidden, anything that could show
// a pixel (above it, beside it, through a gap however narrow, in front of it, at the eye) is not.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/OcclusionBuffer.h"

using namespace eng;

namespace {
// A 16:9 camera at the origin, 1.7 m up, looking along +z.
Mat4 View(const Vec3& eye = Vec3(0, 1.7f, 0)) {
    World world;
    Object* o = world.CreateObject("Camera");
    o->SetPosition(eye);
    return o->AddComponent<Camera>()->ViewProjection(16.0f / 9.0f);
}

struct Query {
    const char* name;
    Vec3 lo, hi;
    bool hidden;
};

// A wall 20 m wide and 10 m high, 20 m ahead, 1 m thick.
const Vec3 kWallLo(-10, 0, 20), kWallHi(10, 10, 21);

class OcclusionBehindAWall : public ::testing::TestWithParam<Query> {};

TEST_P(OcclusionBehindAWall, HidesOnlyWhatCannotShow) {
    const Query& q = GetParam();
    OcclusionBuffer b;
    b.Begin(View(), Vec3(0, 1.7f, 0));
    b.AddBox(kWallLo, kWallHi);
    EXPECT_GT(b.CoveredTexels(), 0);
    EXPECT_EQ(b.Hidden(q.lo, q.hi), q.hidden);
}

INSTANTIATE_TEST_SUITE_P(Boxes, OcclusionBehindAWall,
                         ::testing::Values(Query{"WhollyBehind", {-2, 0, 30}, {2, 4, 34}, true},
                                           Query{"FarBehind", {-5, 0, 200}, {5, 20, 210}, true},
                                           Query{"JustBehindTheBackFace", {-1, 1, 21.2f}, {1, 3, 22}, true},
                                           Query{"LowEnoughBehindTheTop", {-2, 0, 30}, {2, 14, 34}, true},
                                           Query{"TallerThanTheWall", {-2, 0, 30}, {2, 20, 34}, false},
                                           Query{"BesideIt", {16, 0, 30}, {20, 4, 34}, false},
                                           Query{"JustBehindItsEnd", {13, 0, 30}, {14, 4, 34}, true},
                                           Query{"InFront", {-1, 0, 10}, {1, 2, 12}, false},
                                           Query{"ThroughIt", {-1, 0, 18}, {1, 2, 30}, false},
                                           Query{"AtTheEye", {-1, 0, -1}, {1, 3, 40}, false},
                                           Query{"BehindTheEye", {-1, 0, -20}, {1, 3, -10}, false},
                                           Query{"OffTheScreen", {200, 0, 30}, {210, 4, 34}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two walls with a gap between them: what stands behind the gap shows through it, even when the
// gap is much narrower than a texel of the picture.
TEST(Occlusion, AGapBetweenWallsNeverHides) {
    for (float gap : {2.0f, 0.2f, 0.02f}) {
        SCOPED_TRACE(gap);
        OcclusionBuffer b;
        b.Begin(View(), Vec3(0, 1.7f, 0));
        b.AddBox(Vec3(-10, 0, 20), Vec3(-gap / 2, 10, 21));
        b.AddBox(Vec3(gap / 2, 0, 20), Vec3(10, 10, 21));
        EXPECT_FALSE(b.Hidden(Vec3(-0.05f, 0, 40), Vec3(0.05f, 3, 41))) << "a post behind the gap";
        EXPECT_TRUE(b.Hidden(Vec3(-8, 0, 40), Vec3(-6, 3, 41))) << "a box behind the left wall";
    }
}

// A long wall seen along its length is nearer at one end than the other: each texel keeps the
// depth the wall has in it, so what stands just behind the near end is hidden, and what stands
// between the eye and the wall is not.
TEST(Occlusion, AWallKeepsItsDepthAlongItsLength) {
    OcclusionBuffer b;
    b.Begin(View(), Vec3(0, 1.7f, 0));
    b.AddBox(Vec3(3, 0, 5), Vec3(4, 10, 100));
    EXPECT_TRUE(b.Hidden(Vec3(5, 0, 12), Vec3(6, 2, 14))) << "just behind its near end";
    EXPECT_TRUE(b.Hidden(Vec3(6, 0, 60), Vec3(9, 4, 64))) << "behind its far end";
    EXPECT_FALSE(b.Hidden(Vec3(1, 0, 20), Vec3(2, 2, 22))) << "on the eye's side of it";
    EXPECT_FALSE(b.Hidden(Vec3(5, 0, 2), Vec3(6, 2, 4))) << "before it starts";
}

// From inside a box nothing of it is drawn: it hides nothing.
TEST(Occlusion, FromInsideABoxNothingIsHidden) {
    OcclusionBuffer b;
    b.Begin(View(), Vec3(0, 1.7f, 0));
    b.AddBox(Vec3(-5, 0, -5), Vec3(5, 5, 5));
    EXPECT_EQ(b.CoveredTexels(), 0);
    EXPECT_FALSE(b.Hidden(Vec3(-1, 0, 30), Vec3(1, 2, 32)));
    // A new frame starts with nothing covered.
    b.AddBox(kWallLo, kWallHi);
    b.Begin(View(), Vec3(0, 1.7f, 0));
    EXPECT_EQ(b.CoveredTexels(), 0);
    EXPECT_FALSE(b.Hidden(Vec3(-2, 0, 30), Vec3(2, 4, 34)));
}
}  // namespace
