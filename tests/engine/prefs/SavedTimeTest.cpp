#include "engine/prefs/SavedTime.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using eng::EarliestSavedTime;
using eng::FormatSavedTime;
using eng::ParseSavedTime;
using eng::WallClock;
using namespace std::chrono;

// Central European time with its summer time, written as a rule so no zone files are needed.
class SavedTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        oldTz_ ? setenv("TZ", oldTz_->c_str(), 1) : unsetenv("TZ");
        tzset();
    }
    static WallClock::TimePoint Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
        return WallClock::TimePoint(sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s));
    }

private:
    std::optional<std::string> oldTz_;
};

TEST_F(SavedTimeTest, WritesLocalTimeNotUniversalTime) {
    EXPECT_EQ(FormatSavedTime(Utc(1970, 1, 1, 0, 0, 0)), "1970-01-01 01:00:00");
    EXPECT_EQ(FormatSavedTime(Utc(2026, 7, 1, 12, 0, 0)), "2026-07-01 14:00:00");  // summer time
    EXPECT_EQ(FormatSavedTime(Utc(2026, 12, 31, 23, 30, 5)), "2027-01-01 00:30:05");
    // Fractions of a second are dropped, also before the epoch.
    EXPECT_EQ(FormatSavedTime(Utc(2026, 12, 22, 22, 0, 49) + milliseconds(999)), "2026-12-22 23:00:49");
    EXPECT_EQ(FormatSavedTime(Utc(1969, 12, 31, 23, 59, 59) + milliseconds(500)), "1970-01-01 00:59:59");
}

TEST_F(SavedTimeTest, WrittenTimesReadBackToTheWholeSecond) {
    const WallClock::TimePoint times[] = {
        WallClock::Now(),
        Utc(2026, 12, 22, 22, 0, 49) + nanoseconds(123456789),
        Utc(2024, 2, 29, 11, 59, 59),
        Utc(2026, 3, 29, 0, 59, 59),  // the second before summer time starts
        Utc(2026, 3, 29, 1, 0, 0),
        Utc(1970, 1, 1, 0, 0, 0) - seconds(1),
        Utc(1700, 1, 1, 0, 0, 0),
        Utc(2262, 1, 1, 0, 0, 0),
    };
    for (auto t : times) {
        std::string text = FormatSavedTime(t);
        auto back = ParseSavedTime(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, floor<seconds>(t)) << text;
        EXPECT_EQ(FormatSavedTime(*back), text);
    }
}

TEST_F(SavedTimeTest, ValidTextsReadAsThatLocalTime) {
    for (const char* text : {"2000-02-29 00:00:00", "2024-02-29 23:59:59", "1999-12-31 23:59:59", "2026-10-25 03:00:00",
                             "2026-01-01 00:00:00"}) {
        auto t = ParseSavedTime(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(FormatSavedTime(*t), text);
    }
    EXPECT_EQ(ParseSavedTime("2026-07-01 14:00:00"), Utc(2026, 7, 1, 12, 0, 0));
}

TEST_F(SavedTimeTest, TheEarliestDateRoundTrips) {
    EXPECT_EQ(FormatSavedTime(EarliestSavedTime()), "0001-01-01 00:00:00");
    auto t = ParseSavedTime("0001-01-01 00:00:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, EarliestSavedTime());
    // Every real time comes after it, so "never claimed" compares as long ago.
    EXPECT_LT(*t, *ParseSavedTime("1700-01-01 00:00:00"));
    EXPECT_LT(*t, WallClock::Now());
}

// At the ends of the clock's range: whatever the formatter writes reads back to the same whole
// second, and a time whose whole second the clock cannot hold is written as the earliest date.
TEST_F(SavedTimeTest, TheEndsOfTheClocksRangeRoundTripOrAreWrittenAsTheEarliestDate) {
    using Dur = WallClock::TimePoint::duration;
    const auto lo = WallClock::TimePoint::min(), hi = WallClock::TimePoint::max();
    // The first and last whole seconds the clock holds.
    const auto firstSecond = ceil<seconds>(lo), lastSecond = floor<seconds>(hi);
    struct Case {
        const char* what;
        WallClock::TimePoint t;
        bool exact;  // false: before the first whole second, written as the earliest date
    };
    const Case cases[] = {
        {"min + 1ns", lo + Dur(1), false},
        {"first second - 1ns", WallClock::TimePoint(duration_cast<Dur>(firstSecond.time_since_epoch())) - Dur(1),
         false},
        {"first second", WallClock::TimePoint(duration_cast<Dur>(firstSecond.time_since_epoch())), true},
        {"first second + 1s", WallClock::TimePoint(duration_cast<Dur>(firstSecond.time_since_epoch() + seconds(1))),
         true},
        {"last second - 1s", WallClock::TimePoint(duration_cast<Dur>(lastSecond.time_since_epoch() - seconds(1))),
         true},
        {"last second", WallClock::TimePoint(duration_cast<Dur>(lastSecond.time_since_epoch())), true},
        {"max", hi, true},
    };
    for (const char* tz : {"CET-1CEST,M3.5.0,M10.5.0/3", "UTC0", "XST-14", "YST12"}) {
        setenv("TZ", tz, 1);
        tzset();
        for (const Case& c : cases) {
            std::string text = FormatSavedTime(c.t);
            EXPECT_EQ(text, std::string(eng::FormatSavedTimeText(c.t))) << c.what;
            auto back = ParseSavedTime(text);
            ASSERT_TRUE(back) << tz << ", " << c.what << ": \"" << text << "\" does not read back";
            if (c.exact) {
                EXPECT_EQ(*back, floor<seconds>(c.t)) << tz << ", " << c.what << ": " << text;
                EXPECT_NE(text, eng::kEarliestSavedTimeText) << tz << ", " << c.what;
            } else {
                EXPECT_EQ(text, eng::kEarliestSavedTimeText) << tz << ", " << c.what;
                EXPECT_EQ(*back, EarliestSavedTime()) << tz << ", " << c.what;
            }
        }
    }
}

TEST_F(SavedTimeTest, AnythingElseIsUnparseable) {
    const char* texts[] = {
        "",
        "2026-12-22",
        "2026-12-22 23:00",
        "2026-12-22 23:00:49 ",       // trailing junk
        "2026-12-22 23:00:49Z",
        "2026-12-22 23:00:49.5",
        " 2026-12-22 23:00:4",        // right length, shifted
        "2026-12-22T23:00:49",
        "2026/12/22 23:00:49",
        "2026-12-22 23-00-49",
        "12/22/2026 11:00:49 PM",     // another culture's form
        "22.12.2026 23:00:49",
        "2026-1-22  23:00:49",
        "+026-12-22 23:00:49",
        "2026-12-22 23:0x:49",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-12-00 00:00:00",
        "2026-02-30 00:00:00",
        "2025-02-29 00:00:00",        // not a leap year
        "1900-02-29 00:00:00",        // century, not a leap year
        "2026-04-31 00:00:00",
        "2026-12-22 24:00:00",
        "2026-12-22 23:60:00",
        "2026-12-22 23:59:60",
        "0000-01-01 00:00:00",
        "1500-06-01 00:00:00",        // a real date, but before what the clock can hold
        "9999-12-31 23:59:59",
    };
    for (const char* text : texts) EXPECT_FALSE(ParseSavedTime(text)) << '"' << text << '"';
    EXPECT_FALSE(ParseSavedTime(std::string_view("2026-12-22\0" "23:00:49", 19)));
}

}  // namespace
