// The portable trigonometry against the C library: close to it everywhere, the same at the
// special values, and made of operations whose results do not depend on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/PortableMath.h"

using namespace eng;

namespace {

// Distance in representable floats (0 for two NaNs).
int64_t UlpDistance(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return 0;
    auto key = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
    };
    int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

struct Sweep {
    const char* name;
    float (*ours)(float);
    float (*libm)(float);
    float lo, hi;
    int64_t maxUlps;
};

void PrintTo(const Sweep& s, std::ostream* os) {
    *os << s.name << " on [" << s.lo << ", " << s.hi << "]";
}

class PortableSweep : public ::testing::TestWithParam<Sweep> {};

// Evenly spaced and random inputs over the range: the worst error stays within a few floats.
TEST_P(PortableSweep, StaysWithinAFewUlpsOfTheCLibrary) {
    const Sweep& s = GetParam();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pick(s.lo, s.hi);
    int64_t worst = 0;
    float worstAt = 0.0f;
    auto check = [&](float x) {
        int64_t d = UlpDistance(s.ours(x), s.libm(x));
        if (d > worst) {
            worst = d;
            worstAt = x;
        }
    };
    const int n = 200000;
    for (int i = 0; i <= n; ++i) check(s.lo + (s.hi - s.lo) * static_cast<float>(i) / n);
    for (int i = 0; i < n; ++i) check(pick(rng));
    EXPECT_LE(worst, s.maxUlps) << "at " << worstAt << ": " << s.ours(worstAt) << " vs " << s.libm(worstAt);
}

float LibAsin(float x) {
    return std::asin(x);
}
float LibAcos(float x) {
    return std::acos(x);
}
float LibTan(float x) {
    return std::tan(x);
}
float LibAtan(float x) {
    return std::atan(x);
}

INSTANTIATE_TEST_SUITE_P(Functions, PortableSweep,
                         ::testing::Values(Sweep{"Asin", portable::Asin, LibAsin, -1.0f, 1.0f, 2},
                                           Sweep{"AsinNearOne", portable::Asin, LibAsin, 0.999f, 1.0f, 2},
                                           Sweep{"Acos", portable::Acos, LibAcos, -1.0f, 1.0f, 2},
                                           Sweep{"AcosNearMinusOne", portable::Acos, LibAcos, -1.0f, -0.999f, 2},
                                           Sweep{"AcosNearOne", portable::Acos, LibAcos, 0.999f, 1.0f, 2},
                                           Sweep{"Atan", portable::Atan, LibAtan, -50.0f, 50.0f, 2},
                                           Sweep{"TanQuarterTurn", portable::Tan, LibTan, -1.56f, 1.56f, 2},
                                           Sweep{"TanWide", portable::Tan, LibTan, -2000.0f, 2000.0f, 2}),
                         [](const ::testing::TestParamInfo<Sweep>& i) { return std::string(i.param.name); });

// Random directions at every magnitude and in every quadrant, and the axes themselves.
TEST(PortableAtan2, StaysWithinAFewUlpsOfTheCLibraryInEveryQuadrant) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-40, 40);
    int64_t worst = 0;
    for (int i = 0; i < 400000; ++i) {
        float y = std::ldexp(unit(rng), exponent(rng));
        float x = std::ldexp(unit(rng), exponent(rng));
        int64_t d = UlpDistance(portable::Atan2(y, x), std::atan2(y, x));
        worst = std::max(worst, d);
        ASSERT_LE(d, 3) << "atan2(" << y << ", " << x << ")";
    }
    for (int deg = -180; deg <= 180; ++deg) {
        float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
        float y = std::sin(a), x = std::cos(a);
        EXPECT_LE(UlpDistance(portable::Atan2(y, x), std::atan2(y, x)), 3) << deg << " degrees";
    }
}

struct Special {
    float y, x;
};

// Zeros, infinities and NaN give what the C library gives, signs included.
TEST(PortableAtan2, SpecialValuesMatchTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Special cases[] = {{0.0f, 0.0f},  {-0.0f, 0.0f},  {0.0f, -0.0f},  {-0.0f, -0.0f}, {1.0f, 0.0f},
                             {-1.0f, 0.0f}, {1.0f, -0.0f},  {0.0f, 1.0f},   {0.0f, -1.0f},  {-0.0f, -1.0f},
                             {inf, 1.0f},   {-inf, 1.0f},   {1.0f, inf},    {1.0f, -inf},   {-1.0f, -inf},
                             {inf, inf},    {inf, -inf},    {-inf, inf},    {-inf, -inf},   {nan, 1.0f},
                             {1.0f, nan},   {1e-45f, 1.0f}, {1.0f, 1e-45f}, {3e38f, 1e-38f}};
    for (const Special& c : cases) {
        float ours = portable::Atan2(c.y, c.x), lib = std::atan2(c.y, c.x);
        EXPECT_LE(UlpDistance(ours, lib), 1) << "atan2(" << c.y << ", " << c.x << ")";
        EXPECT_EQ(std::signbit(ours), std::signbit(lib)) << "atan2(" << c.y << ", " << c.x << ")";
    }
}

TEST(PortableMath, OutOfDomainAndEndpointsMatchTheCLibrary) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : {1.0000001f, -1.0000001f, 2.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(portable::Asin(x))) << x;
        EXPECT_TRUE(std::isnan(portable::Acos(x))) << x;
    }
    EXPECT_TRUE(std::isnan(portable::Tan(inf)));
    EXPECT_TRUE(std::isnan(portable::Tan(-inf)));
    for (float x : {1.0f, -1.0f, 0.0f, -0.0f, 0.5f, -0.5f, 1e-30f}) {
        EXPECT_EQ(portable::Asin(x), std::asin(x)) << x;
        EXPECT_LE(UlpDistance(portable::Acos(x), std::acos(x)), 1) << x;
        EXPECT_EQ(std::signbit(portable::Asin(x)), std::signbit(x)) << x;
    }
    EXPECT_EQ(portable::Acos(1.0f), 0.0f);
    EXPECT_TRUE(std::signbit(portable::Tan(-0.0f)));
    // Next to the poles the tangent is huge and must still have the C library's sign and size.
    for (float x : {1.5707963f, 1.5707964f, -1.5707963f, 4.712389f, 7.853981f}) {
        EXPECT_LE(UlpDistance(portable::Tan(x), std::tan(x)), 2) << x;
    }
}

// The blend between two rotations: the ends, the half-way point and the shorter way round.
TEST(PortableSlerp, MatchesGlmAndTakesTheShorterArc) {
    const Quat a = glm::angleAxis(0.3f, glm::normalize(Vec3(0, 1, 0)));
    const Quat b = glm::angleAxis(2.1f, glm::normalize(Vec3(1, 1, 0)));
    for (float k : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        Quat ours = portable::Slerp(a, b, k), theirs = glm::slerp(a, b, k);
        EXPECT_NEAR(std::fabs(glm::dot(ours, theirs)), 1.0f, 1e-5f) << k;
    }
    // The same rotation written with the opposite sign: no detour through the long way.
    Quat half = portable::Slerp(a, -a, 0.5f);
    EXPECT_NEAR(std::fabs(glm::dot(half, a)), 1.0f, 1e-6f);
    // Nearly equal rotations blend straight without dividing by zero.
    Quat near = glm::angleAxis(0.3f + 1e-6f, Vec3(0, 1, 0));
    Quat mid = portable::Slerp(a, near, 0.5f);
    EXPECT_FALSE(std::isnan(mid.w));
    EXPECT_NEAR(glm::dot(mid, a), 1.0f, 1e-6f);
}

}  // namespace
