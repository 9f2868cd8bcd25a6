/*
 * Checks the bounded event record behind log and advert expectations: words become ids, equal
 * neighbours fold into one counted run, and consuming an event also drops everything recorded
 * before it.
 */
#include <gtest/gtest.h>

#include "engine/runtime/ScenarioLog.h"

using namespace eng;

namespace {

TEST(ScenarioLog, KeepsOnlyNamedEventsAndConsumesInOrder) {
    ScenarioLog log;
    int a = log.Intern("a"), b = log.Intern("b");
    EXPECT_EQ(log.Intern("a"), a);
    EXPECT_EQ(log.Find("c"), -1);
    // Find gives -1 for an unknown word, and an event with that id is not held.
    log.Record({log.Find("c")});  // a word no expectation names
    EXPECT_EQ(log.Held(), 0u);
    log.Record({a});
    log.Record({b});
    log.Record({a});
    EXPECT_TRUE(log.Consume({b}));  // drops the first "a" with it
    EXPECT_TRUE(log.Consume({a}));
    EXPECT_FALSE(log.Consume({a}));
    EXPECT_FALSE(log.Contains({b}));
}

TEST(ScenarioLog, RepeatsCountAndDetailsMatchWhenAsked) {
    ScenarioLog log;
    int banner = log.Intern("ShowBanner"), left = log.Intern("TopLeft"), right = log.Intern("TopRight");
    for (int i = 0; i < 100000; ++i) log.Record({banner, left});
    EXPECT_EQ(log.Held(), 1u);
    EXPECT_FALSE(log.Contains({banner, right}));
    // A detail of -1 matches whatever detail was recorded.
    EXPECT_TRUE(log.Contains({banner, -1}));
    EXPECT_TRUE(log.Consume({banner, left}));
    EXPECT_TRUE(log.Consume({banner, left}));  // the run still holds the others
}

TEST(ScenarioLog, AFullRingDropsTheOldestRuns) {
    ScenarioLog log;
    int a = log.Intern("a"), b = log.Intern("b");
    log.Record({b});
    // Alternating two ids stops runs from folding, so 2 * kCapacity runs follow the single "b" and
    // push it out.
    for (size_t i = 0; i < ScenarioLog::kCapacity; ++i) log.Record({a}), log.Record({a + 100});  // never a repeat
    EXPECT_EQ(log.Held(), ScenarioLog::kCapacity);
    EXPECT_FALSE(log.Contains({b}));
    EXPECT_TRUE(log.Contains({a}));
}

}  // namespace
