/*
 * Reads a fixed row of bools from a JSON list, element by element. The row cannot be read or set
 * as one Value: Get returns an empty one and Set refuses, so reading goes through Length and
 * ElementValue.
 */
#pragma once
#include <array>

#include "engine/core/FieldCodec.h"

namespace eng {

// A fixed row of switches in a scene file: [true, false, ...] (shorter lists leave the rest).
template <size_t N>
struct FieldCodec<std::array<bool, N>> {
    static constexpr bool defined = true;
    static const char* Kind() { return "bool[]"; }
    static void Load(std::array<bool, N>& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        if (!j.is_array()) return ReportNotArray(b, ptr);
        // Entries beyond N are ignored, and each entry's index is added to its path.
        for (size_t i = 0; i < j.size() && i < N; ++i) {
            Value v;
            LoadPlain(j[i], v, "bool", b, ptr + "/" + std::to_string(i));
            FromValue(v, m[i]);
        }
    }
    static Value Get(const std::array<bool, N>&) { return Value(); }
    static bool Set(std::array<bool, N>&, const Value&) { return false; }
    static int Length(const std::array<bool, N>&) { return static_cast<int>(N); }
    static Value ElementValue(const std::array<bool, N>& m, int i) {
        return i >= 0 && i < static_cast<int>(N) ? Value(m[static_cast<size_t>(i)]) : Value();
    }
};

}  // namespace eng
