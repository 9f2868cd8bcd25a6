// Saved-time text and values: any text the parser accepts must format to a text that parses
// back to the same time; any time the formatter writes as a date must parse back too.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/prefs/SavedTime.h"
#include "fuzz/FuzzScratch.h"

namespace {

using eng::WallClock;

// The formatted text of `t` parses back to a time whose text is the same.
void CheckRoundTrip(WallClock::TimePoint t, const char* from) {
    std::string text = eng::FormatSavedTime(t);
    if (std::string_view(eng::FormatSavedTimeText(t)) != text)
        fuzz::FuzzScratch::Broken("the two formatters disagree on " + text);
    auto back = eng::ParseSavedTime(text);
    if (!back) fuzz::FuzzScratch::Broken(std::string("formatted ") + from + " '" + text + "' does not parse");
    std::string again = eng::FormatSavedTime(*back);
    if (again != text) fuzz::FuzzScratch::Broken("'" + text + "' parses to a time formatted as '" + again + "'");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Summer time makes the interesting cases (skipped and repeated hours); a POSIX rule needs no
    // time zone database.
    if (!std::getenv("TZ")) ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto t = eng::ParseSavedTime(text)) CheckRoundTrip(*t, "parsed time");

    // The first eight bytes as a raw clock value: every time the formatter accepts.
    if (size >= 8) {
        int64_t ticks;
        std::memcpy(&ticks, data, 8);
        CheckRoundTrip(WallClock::TimePoint(WallClock::TimePoint::duration(ticks)), "time");
    }
    return 0;
}
