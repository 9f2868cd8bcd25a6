/*
 * Connects C++ field types to scene JSON and to the Value type of the scenario player, through
 * FieldCodec specialisations picked at compile time. Load fills a field from JSON and hands the
 * binder and the element's path to the helpers that report problems; Get and Set exchange the
 * field with a Value, and Set returns false when the value does not fit. Plain types pass through
 * LoadPlain and then FromValue, references through ResolveRef, and arrays hand each element to the
 * codec of the element type.
 */
#pragma once
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {

using Json = nlohmann::json;
class FieldBinder;
struct ActionList;

// How one C++ field type is read from a scene file and seen by the scenario player.
// Modules add their own types (sprites, sounds) by specialising it.
template <class M, class Enable = void>
struct FieldCodec {
    // Lets other templates ask whether a type has a codec; the vector codec below matches only
    // element types where this is true.
    static constexpr bool defined = false;
};

// Plain values convert between each other where it makes sense (int <-> float, bool).
template <class X>
bool FromValue(const Value& v, X& out) {
    // Each branch assigns `out` and then yields true through the comma operator, so storing false
    // or 0 still counts as success. When no alternative fits, `out` is left untouched.
    if constexpr (std::is_same_v<X, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
        if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
    } else if constexpr (std::is_same_v<X, int> || std::is_enum_v<X>) {
        // With the float rule below, 3.0f gives 3, while 2.5f, NaN and 2147483648.0f are refused.
        // An enum takes the number as it is, without a check that it names an enumerator.
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<X>(*i), true;
        // A whole float inside the int range (the cast of anything else is undefined).
        if (auto* f = std::get_if<float>(&v))
            if (*f >= -2147483648.0f && *f < 2147483648.0f && std::trunc(*f) == *f)
                return out = static_cast<X>(static_cast<int>(*f)), true;
    } else if constexpr (std::is_same_v<X, float> || std::is_same_v<X, double>) {
        if (auto* f = std::get_if<float>(&v)) return out = static_cast<X>(*f), true;
        // Large ints may round when X is float: 16777217 becomes 16777216.0f.
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<X>(*i), true;
    } else if constexpr (std::is_same_v<X, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
    } else if constexpr (std::is_same_v<X, Vec3>) {
        if (auto* p = std::get_if<Vec3>(&v)) return out = *p, true;
    } else if constexpr (std::is_same_v<X, Vec4>) {
        if (auto* p = std::get_if<Vec4>(&v)) return out = *p, true;
    }
    return false;
}

// Enums become int and doubles narrow to float, because FromValue reads numbers back only from
// those two alternatives.
template <class X>
Value ToValue(const X& x) {
    if constexpr (std::is_enum_v<X>) return Value(static_cast<int>(x));
    else if constexpr (std::is_same_v<X, double>) return Value(static_cast<float>(x));
    else return Value(x);
}

// Loads a plain value from JSON; reports a wrong type.
void LoadPlain(const Json& j, Value& out, const char* kind, FieldBinder& b, const std::string& ptr);

// Resolves "Path" or "Path#Type" to an object; `typeName` gets the part after '#'.
Object* ResolveRefPath(const Json& j, FieldBinder& b, const std::string& ptr, std::string& typeName);
// The component of type C on `o` (matching `typeName` when given), or nullptr after reporting it.
// `isC` null: any component named `typeName`.
Component* PickComponent(Object* o, const std::string& typeName, bool (*isC)(Component*), const char* cName,
                         FieldBinder& b, const std::string& ptr);

// Callers static_cast the result to C, so PickComponent must return only components that pass the
// dynamic_cast test handed to it here.
template <class C>
Entity* ResolveRef(const Json& j, FieldBinder& b, const std::string& ptr) {
    std::string typeName;
    Object* o = ResolveRefPath(j, b, ptr, typeName);
    // Null travels on to the codec's Load, which assigns it, so a reference that fails to resolve
    // ends up empty and does not keep its earlier target.
    if (!o) return nullptr;
    if constexpr (std::is_same_v<C, Object>) {
        // "Path#Type" for an object still names a component the object must have.
        if (!typeName.empty() && !PickComponent(o, typeName, nullptr, nullptr, b, ptr)) return nullptr;
        return o;
    } else {
        return PickComponent(o, typeName, [](Component* c) { return dynamic_cast<C*>(c) != nullptr; }, "component", b, ptr);
    }
}

// An entity given by the scenario player as the target of a reference of type C.
template <class C>
C* EntityAs(Entity* e) {
    if (!e) return nullptr;
    // Either kind of entity may stand for the other: an Object reference given a component takes
    // the object it sits on, and a component reference given an object searches that object for a
    // C.
    if constexpr (std::is_same_v<C, Object>) {
        if (auto* o = dynamic_cast<Object*>(e)) return o;
        if (auto* c = dynamic_cast<Component*>(e)) return &c->GetObject();
        return nullptr;
    } else {
        if (auto* c = dynamic_cast<C*>(e)) return c;
        if (auto* o = dynamic_cast<Object*>(e)) return o->GetComponent<C>();
        return nullptr;
    }
}

// The primary template has no body, so using a plain type without a kind name fails to compile.
template <class X>
struct PlainKind;
template <> struct PlainKind<bool> { static constexpr const char* name = "bool"; };
template <> struct PlainKind<int> { static constexpr const char* name = "int"; };
template <> struct PlainKind<float> { static constexpr const char* name = "float"; };
// A double is exchanged as a float Value, so it shares the float kind.
template <> struct PlainKind<double> { static constexpr const char* name = "float"; };
template <> struct PlainKind<std::string> { static constexpr const char* name = "string"; };
template <> struct PlainKind<Vec3> { static constexpr const char* name = "vec3"; };
template <> struct PlainKind<Vec4> { static constexpr const char* name = "color"; };

template <class X>
struct FieldCodec<X, std::enable_if_t<std::is_same_v<X, bool> || std::is_same_v<X, int> || std::is_same_v<X, float> ||
                                      std::is_same_v<X, double> || std::is_same_v<X, std::string> ||
                                      std::is_same_v<X, Vec3> || std::is_same_v<X, Vec4>>> {
    static constexpr bool defined = true;
    static const char* Kind() { return PlainKind<X>::name; }
    static void Load(X& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        Value v;
        LoadPlain(j, v, Kind(), b, ptr);
        // The result is ignored on purpose of keeping the old value: when `v` does not convert,
        // `m` stays as it was, for example at its C++ default.
        FromValue(v, m);
    }
    static Value Get(const X& m) { return ToValue(m); }
    static bool Set(X& m, const Value& v) { return FromValue(v, m); }
};

// 64-bit counters are seen as ints by scenarios.
template <>
struct FieldCodec<int64_t> {
    static constexpr bool defined = true;
    static const char* Kind() { return "int"; }
    static void Load(int64_t& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        Value v;
        LoadPlain(j, v, "int", b, ptr);
        // Anything but an int leaves the counter unchanged.
        if (auto* i = std::get_if<int>(&v)) m = *i;
    }
    static Value Get(const int64_t& m) { return Value(static_cast<int>(m)); }
    static bool Set(int64_t& m, const Value& v) {
        // Going through int applies the FromValue rules: 5.0f stores 5, while 5.5f is refused and
        // `m` is not touched.
        int i = 0;
        if (!FromValue(v, i)) return false;
        m = i;
        return true;
    }
};

template <class C>
struct FieldCodec<Ref<C>> {
    static constexpr bool defined = true;
    static const char* Kind() { return std::is_same_v<C, Object> ? "object" : "component"; }
    static void Load(Ref<C>& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        m = static_cast<C*>(ResolveRef<C>(j, b, ptr));
    }
    // Upcast so that the Value holds an Entity* whatever C is, which is the alternative Set looks
    // for.
    static Value Get(const Ref<C>& m) { return Value(static_cast<Entity*>(m.Get())); }
    static bool Set(Ref<C>& m, const Value& v) {
        // An empty Value clears the reference, and so does a null Entity* further down. A non-null
        // entity that yields no C is refused, and the reference keeps its target.
        if (std::holds_alternative<std::monostate>(v)) return m = nullptr, true;
        auto* e = std::get_if<Entity*>(&v);
        if (!e) return false;
        C* c = EntityAs<C>(*e);
        if (*e && !c) return false;
        m = c;
        return true;
    }
};

void ReportNotArray(FieldBinder& b, const std::string& ptr);

template <class C>
struct FieldCodec<RefArray<C>> {
    static constexpr bool defined = true;
    static const char* Kind() { return std::is_same_v<C, Object> ? "object[]" : "component[]"; }
    static void Load(RefArray<C>& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        // A value that is not an array is reported and leaves the current elements alone.
        if (!j.is_array()) return ReportNotArray(b, ptr);
        // The length follows the JSON even if some entries fail: three entries with a bad second
        // one give length 3 and a null at index 1, so the later indices do not shift.
        m.Resize(static_cast<int>(j.size()));
        for (size_t i = 0; i < j.size(); ++i)
            m[static_cast<int>(i)] = static_cast<C*>(ResolveRef<C>(j[i], b, ptr + "/" + std::to_string(i)));
    }
    // A whole array is not exchanged as one Value; access goes through Length, Element and
    // SetElement.
    static Value Get(const RefArray<C>&) { return Value(); }
    static bool Set(RefArray<C>&, const Value&) { return false; }
    static int Length(const RefArray<C>& m) { return m.Length(); }
    // An index out of range reads as null, just like an empty reference, so compare with Length to
    // tell them apart.
    static Entity* Element(const RefArray<C>& m, int i) {
        return i >= 0 && i < m.Length() ? static_cast<Entity*>(m[i].Get()) : nullptr;
    }
    // The bounds tests come first and short-circuit, so `m[i]` is not evaluated for a bad index.
    static bool SetElement(RefArray<C>& m, int i, const Value& v) {
        return i >= 0 && i < m.Length() && FieldCodec<Ref<C>>::Set(m[i], v);
    }
};

// vector<bool> is excluded because its elements are proxies, which cannot bind to the bool& that
// Load and Set take.
template <class X>
struct FieldCodec<std::vector<X>, std::enable_if_t<FieldCodec<X>::defined && !std::is_same_v<X, bool>>> {
    static constexpr bool defined = true;
    static const char* Kind() { return "array"; }
    static void Load(std::vector<X>& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        if (!j.is_array()) return ReportNotArray(b, ptr);
        // Every element starts from X{}, so one that fails to load holds a default and no value
        // from an earlier load. Element 2 of "/points" is loaded with the path "/points/2".
        m.assign(j.size(), X{});
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<X>::Load(m[i], j[i], b, ptr + "/" + std::to_string(i));
    }
    static Value Get(const std::vector<X>&) { return Value(); }
    static bool Set(std::vector<X>&, const Value&) { return false; }
    static int Length(const std::vector<X>& m) { return static_cast<int>(m.size()); }
    static Value ElementValue(const std::vector<X>& m, int i) {
        // A bad index gives an empty Value, the same answer a nested vector element gives.
        return i >= 0 && i < static_cast<int>(m.size()) ? FieldCodec<X>::Get(m[static_cast<size_t>(i)]) : Value();
    }
    static bool SetElement(std::vector<X>& m, int i, const Value& v) {
        return i >= 0 && i < static_cast<int>(m.size()) && FieldCodec<X>::Set(m[static_cast<size_t>(i)], v);
    }
};

// Enums appear in JSON and in scenarios as their numbers, so renumbering the enumerators changes
// what existing scene files mean.
template <class X>
struct FieldCodec<X, std::enable_if_t<std::is_enum_v<X>>> {
    static constexpr bool defined = true;
    static const char* Kind() { return "int"; }
    static void Load(X& m, const Json& j, FieldBinder& b, const std::string& ptr) {
        Value v;
        LoadPlain(j, v, "int", b, ptr);
        FromValue(v, m);
    }
    static Value Get(const X& m) { return Value(static_cast<int>(m)); }
    static bool Set(X& m, const Value& v) { return FromValue(v, m); }
};

// Button events: a list of {"target": "Path#Type", "method": "Name", "arg": ...}.
template <>
struct FieldCodec<ActionList> {
    static constexpr bool defined = true;
    static const char* Kind() { return "actions"; }
    // Only declared here, since ActionList is an incomplete type in this header.
    static void Load(ActionList& m, const Json& j, FieldBinder& b, const std::string& ptr);
    static Value Get(const ActionList&) { return Value(); }
    static bool Set(ActionList&, const Value&) { return false; }
};

}  // namespace eng
