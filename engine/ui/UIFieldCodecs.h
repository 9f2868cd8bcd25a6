#pragma once
#include "engine/core/FieldCodec.h"
#include "engine/core/Registry.h"

namespace eng {

// 2D vectors in scene files: [x, y]. Scenarios see them as a vec3 with z = 0.
template <>
struct FieldCodec<Vec2> {
    static constexpr bool defined = true;
    static const char* Kind() { return "vec2"; }
    static void Load(Vec2& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        float x = 0.0f, y = 0.0f;
        if (j.is_array() && j.size() == 2 && JsonFloat(j[0], x) && JsonFloat(j[1], y)) {
            m = Vec2(x, y);
            return;
        }
        b.Error(ptr, "expected vec2 [x, y] of 32-bit floats, found " + JsonSnippet(j));
    }
    static Value Get(const Vec2& m) { return Value(Vec3(m.x, m.y, 0.0f)); }
    static bool Set(Vec2& m, const Value& v) {
        Vec3 p;
        if (!FromValue(v, p)) return false;
        m = Vec2(p.x, p.y);
        return true;
    }
};

}  // namespace eng
