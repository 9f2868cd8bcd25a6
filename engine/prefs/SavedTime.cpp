#include "engine/prefs/SavedTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

namespace eng {
namespace {

using Clock = std::chrono::system_clock;

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads `n` decimal digits at `pos`; false when any is not a digit.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Whole seconds since the epoch that the clock can hold, as a time point. The formatter and the
// parser share this range, so every text written reads back.
std::optional<WallClock::TimePoint> FromSeconds(long long secs) {
    using Dur = WallClock::TimePoint::duration;
    // Casting to seconds rounds toward zero: the last whole second at the top, the first at the bottom.
    constexpr long long maxSecs = std::chrono::duration_cast<std::chrono::seconds>(Dur::max()).count();
    constexpr long long minSecs = std::chrono::duration_cast<std::chrono::seconds>(Dur::min()).count();
    if (secs > maxSecs || secs < minSecs) return std::nullopt;
    return WallClock::TimePoint(std::chrono::duration_cast<Dur>(std::chrono::seconds(secs)));
}

}  // namespace

WallClock::TimePoint EarliestSavedTime() {
    return WallClock::TimePoint::min();
}

SavedTimeText FormatSavedTimeText(WallClock::TimePoint t) {
    SavedTimeText out{};
    auto earliest = [&out] {
        std::snprintf(out.text, sizeof out.text, "%.*s", static_cast<int>(kEarliestSavedTimeText.size()),
                      kEarliestSavedTimeText.data());
        return out;
    };
    if (t == EarliestSavedTime()) return earliest();
    auto secs = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
    // The first fraction of a second of the clock's range has no whole second the clock holds.
    if (!FromSeconds(secs)) return earliest();
    std::time_t tt = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return earliest();
    int year = tm.tm_year + 1900;
    if (year < 1 || year > 9999) return earliest();
    std::snprintf(out.text, sizeof out.text, "%04d-%02d-%02d %02d:%02d:%02d", year, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return out;
}

std::string FormatSavedTime(WallClock::TimePoint t) {
    return std::string(std::string_view(FormatSavedTimeText(t)));
}

std::optional<WallClock::TimePoint> ParseSavedTime(std::string_view s) {
    if (s.size() != kEarliestSavedTimeText.size()) return std::nullopt;
    if (s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
        !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysIn(y, mo) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    if (s == kEarliestSavedTimeText) return EarliestSavedTime();

    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    tm.tm_isdst = -1;
    std::tm asked = tm;
    std::time_t tt = std::mktime(&tm);
    // mktime answers -1 both for an error and for one second before the epoch (in UTC).
    if (tt == static_cast<std::time_t>(-1) &&
        (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
         tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec))
        return std::nullopt;
    auto tp = FromSeconds(static_cast<long long>(tt));
    // The earliest date's time point is reserved for its own text.
    if (tp && *tp == EarliestSavedTime()) return std::nullopt;
    return tp;
}

}  // namespace eng
