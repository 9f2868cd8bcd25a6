#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Device.h"

namespace eng {

// Saved-time text: a local date and time to the whole second, "YYYY-MM-DD HH:MM:SS".
// One formatter and one parser; every saved date of the game goes through them.

// The text of the earliest date the store can hold (a reward slot never claimed).
inline constexpr std::string_view kEarliestSavedTimeText = "0001-01-01 00:00:00";

// The time point that stands for the earliest date (the clock cannot reach year 1 itself).
// It formats to kEarliestSavedTimeText, and that text parses back to it.
WallClock::TimePoint EarliestSavedTime();

// The local date and time of `t`, fractions of a second dropped. Every text it writes reads
// back through ParseSavedTime to that whole second, up to the last second of the clock's range
// (an hour repeated when summer time ends aside, see below). A time it cannot write so (the
// first fraction of a second of the clock's range, whose whole second the clock cannot hold, or
// a year outside 1-9999) is written as the earliest date, which reads back as EarliestSavedTime().
std::string FormatSavedTime(WallClock::TimePoint t);

// The same text in a buffer of its own, for saves that must not touch the heap (a countdown
// stores the time every second).
struct SavedTimeText {
    char text[64];
    operator std::string_view() const { return text; }
};
SavedTimeText FormatSavedTimeText(WallClock::TimePoint t);

// The time a saved-time text stands for, or nullopt when it is not exactly of that form or
// names no real date (month 13, 30 February, 24:00:00) or a date the clock cannot hold.
// A local time skipped when summer time starts reads as the time an hour later; in the hour
// repeated when it ends the text cannot tell the two apart and reads as one of them.
std::optional<WallClock::TimePoint> ParseSavedTime(std::string_view text);

}  // namespace eng
