/*
 * Checks the distance and panning arithmetic on plain numbers, without a mixer or a world.
 * Attenuation is 1 up to the minimum distance, falls from there and is 0 from the maximum on.
 * Gains takes the listener's position, its right vector and the source's position, and returns a
 * gain for each side.
 */
#include <gtest/gtest.h>

#include "engine/audio/Spatializer.h"

using namespace eng;

TEST(Spatializer, AttenuationFallsMonotonicallyFromMinToMaxDistance) {
    struct Range {
        float min, max;
    };
    for (Range r : {Range{1, 50}, Range{5, 20}, Range{0.5f, 500}}) {
        SCOPED_TRACE(r.max);
        EXPECT_FLOAT_EQ(Spatializer::Attenuation(0.0f, r.min, r.max), 1.0f);
        EXPECT_FLOAT_EQ(Spatializer::Attenuation(r.min, r.min, r.max), 1.0f);
        float previous = 1.0f;
        // Starts just past the minimum, where the level must already be below 1. Steps grow by a
        // tenth, so the range from 0.5 to 500 takes only about seventy.
        for (float d = r.min + 0.1f; d < r.max; d *= 1.1f) {
            const float a = Spatializer::Attenuation(d, r.min, r.max);
            EXPECT_LT(a, previous) << "at " << d;
            EXPECT_GT(a, 0.0f) << "at " << d;
            previous = a;
        }
        EXPECT_FLOAT_EQ(Spatializer::Attenuation(r.max, r.min, r.max), 0.0f);
        EXPECT_FLOAT_EQ(Spatializer::Attenuation(r.max * 3, r.min, r.max), 0.0f);
    }
}

TEST(Spatializer, DegenerateRangesDoNotBlowUp) {
    EXPECT_FLOAT_EQ(Spatializer::Attenuation(3.0f, 10.0f, 5.0f), 1.0f);               // inside min
    EXPECT_FLOAT_EQ(Spatializer::Attenuation(12.0f, 10.0f, 5.0f), 0.0f);              // max below min
    EXPECT_FLOAT_EQ(Spatializer::Attenuation(0.0f, 0.0f, 10.0f), 1.0f);               // zero min distance
    // With no distance there is no direction to pan by, so both sides stay at full level.
    const StereoGain g = Spatializer::Gains({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, 10);  // source on the listener
    EXPECT_FLOAT_EQ(g.left, 1.0f);
    EXPECT_FLOAT_EQ(g.right, 1.0f);
}

TEST(Spatializer, PanFollowsTheListenersRight) {
    struct Case {
        Vec3 source;
        Vec3 right;
        int side;  // -1 louder left, 0 centred, 1 louder right
    };
    // The fourth case turns the listener instead of moving the source. The last has a right vector
    // of length 2, and its gains must still not exceed 1.
    const Case cases[] = {{{5, 0, 0}, {1, 0, 0}, 1},
                          {{-5, 0, 0}, {1, 0, 0}, -1},
                          {{0, 0, 5}, {1, 0, 0}, 0},
                          {{5, 0, 0}, {-1, 0, 0}, -1},
                          {{0, 0, 5}, {0, 0, 2}, 1}};
    for (const Case& c : cases) {
        const StereoGain g = Spatializer::Gains({0, 0, 0}, c.right, c.source, 1, 50);
        SCOPED_TRACE(c.source.x + 10 * c.source.z);
        if (c.side == 0) {
            EXPECT_FLOAT_EQ(g.left, g.right);
        } else if (c.side > 0) {
            EXPECT_GT(g.right, g.left);
        } else {
            EXPECT_GT(g.left, g.right);
        }
        EXPECT_GT(std::min(g.left, g.right), 0.0f);  // never hard-panned
        EXPECT_LE(std::max(g.left, g.right), 1.0f);
    }
}
