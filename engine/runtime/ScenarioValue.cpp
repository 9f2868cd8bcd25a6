/*
 * Links script text, registry fields and live values through one set of kinds. KindOfField gives
 * the kind from the registry, KindOf from a value already read, and Parse turns text into a value
 * of a given kind, with numbers going through ParseNumber and a range check. ParseOp and OpFits
 * deal with the operator, and Compare decides between two values, asking ScenarioTarget for the
 * object behind an entity when both are references.
 */
#include "engine/runtime/ScenarioValue.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/runtime/ScenarioTarget.h"

namespace eng {
namespace {

// Tested before narrowing, because casting a double beyond the float range is undefined; 1e39 is
// refused here.
bool FloatFits(double x) {
    return std::fabs(x) <= FLT_MAX;
}

// "(1, 2, 3)", "1 2 3" or "1,2,3": `n` finite floats.
bool ParseVector(const std::string& text, int n, Vec4& out, std::string& why) {
    // Brackets and commas become blanks, so the numbers and their count are checked, not the
    // punctuation. `n` may be at most 4, the size of `out`.
    std::string t = text;
    for (char& c : t)
        if (c == '(' || c == ')' || c == ',') c = ' ';
    int got = 0;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        if (i >= t.size()) break;
        size_t start = i;
        while (i < t.size() && t[i] != ' ') ++i;
        double x;
        std::string_view word(t.data() + start, i - start);
        // A word too many is caught before it is stored: in "1 2 3 4" with n = 3, the fourth finds
        // got == 3. The -1 then makes the final count test fail.
        if (got == n || !ScenarioValue::ParseNumber(word, x) || !FloatFits(x)) {
            got = -1;
            break;
        }
        out[got++] = static_cast<float>(x);
    }
    if (got == n) return true;
    why = std::string("expected ") + (n == 3 ? "(x, y, z)" : "(r, g, b, a)") + " of finite numbers, not '" + text + "'";
    return false;
}

}  // namespace

bool ScenarioValue::ParseNumber(std::string_view text, double& out) {
    // std::from_chars takes no leading '+', so it is skipped by hand; the next line keeps "+-1"
    // from passing as -1.
    size_t i = !text.empty() && text[0] == '+' ? 1 : 0;
    if (i >= text.size() || text[i] == '+' || (i == 1 && text[i] == '-')) return false;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data() + i, end, out, std::chars_format::general);
    // Each test has its case: ec catches "1e400", the end pointer catches "0x10", where reading
    // stops after the 0, and isfinite catches "nan" and "inf", which from_chars accepts.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

bool ScenarioValue::ParseWhole(std::string_view text, double lo, double hi, double& out) {
    // `out` may already be written when a later test fails, so its value counts only on true.
    return ParseNumber(text, out) && out == std::floor(out) && out >= lo && out <= hi;
}

ScenarioValue::Kind ScenarioValue::KindOfField(const FieldInfo& f, bool element) {
    const std::string& k = f.kind;
    if (element) {
        if (k == "object[]" || k == "component[]") return Kind::Reference;
        if (k == "bool[]") return Kind::Bool;
        return Kind::Unknown;
    }
    if (k == "bool") return Kind::Bool;
    if (k == "int") return Kind::Int;
    if (k == "float") return Kind::Float;
    if (k == "string") return Kind::Text;
    if (k == "vec3") return Kind::Vec3;
    if (k == "color") return Kind::Color;
    if (k == "object" || k == "component") return Kind::Reference;
    return Kind::Unknown;
}

ScenarioValue::Kind ScenarioValue::KindOf(const Value& v) {
    // The numbers are positions in the Value variant, so reordering its alternatives would
    // silently change the kinds returned here.
    switch (v.index()) {
        case 1:
            return Kind::Bool;
        case 2:
            return Kind::Int;
        case 3:
            return Kind::Float;
        case 4:
            return Kind::Text;
        case 5:
            return Kind::Vec3;
        case 6:
            return Kind::Color;
        default:
            return Kind::Reference;  // an entity, or an empty reference
    }
}

const char* ScenarioValue::KindName(Kind k) {
    switch (k) {
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Text:
            return "text";
        case Kind::Vec3:
            return "vector";
        case Kind::Color:
            return "colour";
        case Kind::Reference:
            return "reference";
        case Kind::Unknown:
            break;
    }
    return "value";
}

bool ScenarioValue::Parse(Kind kind, const std::string& text, Value& out, std::string& why) {
    double x;
    switch (kind) {
        case Kind::Bool:
            if (text != "true" && text != "false") return why = "expected true or false, not '" + text + "'", false;
            out = text == "true";
            return true;
        case Kind::Int:
            // Exponent forms pass if whole: "1e3" is 1000, while "2.5" and "3000000000" are
            // refused. The bounds keep the cast below in range.
            if (!ParseWhole(text, INT_MIN, INT_MAX, x))
                return why = "expected a whole number that fits 32 bits, not '" + text + "'", false;
            out = static_cast<int>(x);
            return true;
        case Kind::Float:
            if (!ParseNumber(text, x) || !FloatFits(x))
                return why = "expected a finite number that fits a 32-bit float, not '" + text + "'", false;
            out = static_cast<float>(x);
            return true;
        case Kind::Text:
            out = text;
            return true;
        case Kind::Vec3:
        case Kind::Color: {
            Vec4 v(0.0f);
            if (!ParseVector(text, kind == Kind::Vec3 ? 3 : 4, v, why)) return false;
            if (kind == Kind::Vec3)
                out = Vec3(v);
            else
                out = v;
            return true;
        }
        case Kind::Reference:
        case Kind::Unknown:
            break;
    }
    why = "no value of that kind can be written";
    return false;
}

bool ScenarioValue::ParseOp(std::string_view text, Op& out) {
    static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},   {"<=", Op::Le},
                                                     {">", Op::Gt},  {">=", Op::Ge}, {"~=", Op::Near}};
    for (auto& [name, op] : ops)
        if (text == name) return out = op, true;
    return false;
}

bool ScenarioValue::OpFits(Op op, Kind kind) {
    // With an unknown kind the decision is left to Compare, which returns false for an ordering or
    // "~=" that does not suit the values.
    if (kind == Kind::Unknown || op == Op::Eq || op == Op::Ne) return true;
    bool number = kind == Kind::Int || kind == Kind::Float;
    if (op == Op::Near) return number || kind == Kind::Vec3 || kind == Kind::Color;
    return number;
}

bool ScenarioValue::Compare(const Value& a, Op op, const Value& b, double tolerance) {
    auto number = [](const Value& v, double& out) {
        if (auto* i = std::get_if<int>(&v)) return out = *i, true;
        if (auto* f = std::get_if<float>(&v)) return out = *f, true;
        return false;
    };
    auto vector = [](const Value& v, Vec4& out) {
        if (auto* p = std::get_if<Vec3>(&v)) return out = Vec4(*p, 0.0f), true;
        if (auto* p = std::get_if<Vec4>(&v)) return out = *p, true;
        return false;
    };
    double x, y;
    Vec4 va, vb;
    switch (op) {
        case Op::Ne:
            // The exact opposite of Eq, margins included: floats 1.0 and 1.00005 count as equal,
            // so != is false for them.
            return !Compare(a, Op::Eq, b, tolerance);
        case Op::Lt:
            return number(a, x) && number(b, y) && x < y;
        case Op::Le:
            return number(a, x) && number(b, y) && x <= y;
        case Op::Gt:
            return number(a, x) && number(b, y) && x > y;
        case Op::Ge:
            return number(a, x) && number(b, y) && x >= y;
        case Op::Near:
            if (number(a, x) && number(b, y)) return std::fabs(x - y) <= tolerance;
            if (vector(a, va) && vector(b, vb)) return glm::length(va - vb) <= tolerance;
            return false;
        case Op::Eq:
            break;
    }
    // The margin applies when both sides hold floats. An int beside a float falls through to the
    // last line, where different alternatives are unequal, although the ordering operators accept
    // the pair.
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b)) return std::fabs(*fa - *fb) <= 1e-4f;
    if (auto* pa = std::get_if<Vec3>(&a))
        if (auto* pb = std::get_if<Vec3>(&b)) return glm::all(glm::lessThanEqual(glm::abs(*pa - *pb), Vec3(1e-3f)));
    // An empty value and a null entity both count as a reference to nothing; isRef sets them apart
    // from values that are no reference.
    auto entityOf = [](const Value& v, bool& isRef) -> Entity* {
        isRef = true;
        if (std::holds_alternative<std::monostate>(v)) return nullptr;
        if (auto* e = std::get_if<Entity*>(&v)) return *e;
        isRef = false;
        return nullptr;
    };
    bool ra, rb;
    Entity* ea = entityOf(a, ra);
    Entity* eb = entityOf(b, rb);
    // One side has to be an object itself, so two different components on the same object stay
    // unequal.
    if (ra && rb) {
        if (ea == eb) return true;
        // An object and a component on it name the same thing.
        return ea && eb && (dynamic_cast<Object*>(ea) || dynamic_cast<Object*>(eb)) &&
               ScenarioTarget::ObjectOf(ea) == ScenarioTarget::ObjectOf(eb);
    }
    // Exact comparison for the rest, such as bools, ints, texts and colours; a colour gets a
    // margin through "~=".
    return a == b;
}

}  // namespace eng
