#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/runtime/BackgroundPause.h"

TEST(BackgroundPause, HoldsGameTimeUntilTheWindowReturns) {
    struct Case {
        const char* steps;  // E enter, L leave, S a script sets the scale to 1, H a frame holds
        float scaleAfter;
        int commits;  // how often Enter reported a fresh trip to the background
    };
    const Case cases[] = {
        {"EL", 0.5f, 1},                     // back to what it was before
        {"EEL", 0.5f, 1},                    // focus lost then minimised: one commit, still restored
        {"ESHL", 0.5f, 1},                   // a script's change while away does not survive the frame
        {"ESH", 0.0f, 1},  {"LL", 0.5f, 0},  // coming back without leaving changes nothing
        {"ELEL", 0.5f, 2},
    };
    for (const Case& c : cases) {
        eng::Time::timeScale = 0.5f;
        eng::BackgroundPause p;
        int commits = 0;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'E') commits += p.Enter() ? 1 : 0;
            if (*s == 'L') p.Leave();
            if (*s == 'S') eng::Time::timeScale = 1.0f;
            if (*s == 'H') p.Hold();
        }
        EXPECT_FLOAT_EQ(eng::Time::timeScale, c.scaleAfter) << c.steps;
        EXPECT_EQ(commits, c.commits) << c.steps;
    }
    eng::Time::timeScale = 1.0f;
}
