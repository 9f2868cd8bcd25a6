#pragma once
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace eng {

struct FieldInfo;

// The values a scenario writes and compares: what kind a field holds, how a word of the script
// becomes a value of that kind (every number checked against what the kind can hold) and how two
// values compare.
class ScenarioValue {
public:
    enum class Kind { Unknown, Bool, Int, Float, Text, Vec3, Color, Reference };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Near };

    // Longest a wait, a hold or a held key may last: a day of game time.
    static constexpr double kMaxSeconds = 86400.0;
    // Most frames one step may let run: a day at 60 frames a second.
    static constexpr int kMaxFrames = 86400 * 60;
    // Furthest the wall clock may be moved in one step: ten years.
    static constexpr double kMaxClockSeconds = 10.0 * 366.0 * 86400.0;

    // A finite decimal number (an optional leading '+'); false for "nan", "inf", "1e400", "0x10", "".
    static bool ParseNumber(std::string_view text, double& out);
    // A number that is a whole number within [lo, hi].
    static bool ParseWhole(std::string_view text, double lo, double hi, double& out);

    // The kind of a field (of its elements when `element`); Unknown for kinds only a live value tells.
    static Kind KindOfField(const FieldInfo& f, bool element);
    // The kind of a value read from a live field.
    static Kind KindOf(const Value& v);
    static const char* KindName(Kind k);

    // Parses `text` as a value of `kind` (not Reference or Unknown): ints must be whole and fit
    // 32 bits, floats must be finite 32-bit floats, vectors "(x, y, z)". False with the reason.
    static bool Parse(Kind kind, const std::string& text, Value& out, std::string& why);

    // "==" ... ">=", "~="; false for anything else.
    static bool ParseOp(std::string_view text, Op& out);
    // Whether `op` can compare values of `kind` (ordering needs numbers, "~=" numbers or vectors).
    static bool OpFits(Op op, Kind kind);
    // Compares `actual` with `expected`: floats equal within 1e-4, vectors within 1e-3, an object and
    // a component on it are the same thing; `tolerance` is the "~=" margin.
    static bool Compare(const Value& actual, Op op, const Value& expected, double tolerance);
};

}  // namespace eng
