/*
 * Holds the tables that describe types by name and uses them to turn JSON scene data into typed
 * values, references and bound handlers. Plain values go through JsonToValue, references through
 * ResolveRefPath and PickComponent, and problems are reported to a FieldBinder with their place in
 * the document. Loading an ActionList joins both halves: it resolves a target, finds a method in
 * the type's table and converts the argument, and Invoke later makes the call through weak
 * handles. The built-in tables for Object and Component stay outside the registered list.
 */
#include "engine/core/Registry.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/World.h"

namespace eng {

// Built on first use, so registration during static initialization does not depend on file order.
// The unique_ptrs keep each TypeInfo at a fixed address while the list grows, which matters
// because components and base links store raw pointers to them.
std::vector<std::unique_ptr<TypeInfo>>& Registry::Types() {
    static std::vector<std::unique_ptr<TypeInfo>> types;
    return types;
}

const std::vector<std::unique_ptr<TypeInfo>>& Registry::All() { return Types(); }

const TypeInfo* Registry::Find(const std::string& name) {
    for (auto& t : Types())
        if (t->name == name) return t.get();
    // Reached only when no registered type has the name, so a registered type called Object would
    // hide the built-in one.
    if (name == "Object") return &ObjectType();
    if (name == "Component") return &ComponentType();
    return nullptr;
}

const TypeInfo* Registry::FindByType(std::type_index ti) {
    for (auto& t : Types())
        if (t->type == ti) return t.get();
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const std::string& typeName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

const FieldInfo* Registry::FindField(const TypeInfo* t, const std::string& name) {
    // Taken before the loop, which runs t down to null. It lets a component type reach Component's
    // own fields, such as enabled, without a base link to that table; Object and a null t get no
    // such fallback.
    bool isComponent = t && t != &ObjectType();
    for (; t; t = t->base)
        if (auto* f = t->FindField(name)) return f;
    return isComponent ? ComponentType().FindField(name) : nullptr;
}

const MethodInfo* Registry::FindMethod(const TypeInfo* t, const std::string& name) {
    for (; t; t = t->base)
        if (auto* m = t->FindMethod(name)) return m;
    return nullptr;
}

std::unique_ptr<Component> Registry::Create(const TypeInfo& t) {
    if (!t.create) return nullptr;
    auto c = t.create();
    // The component keeps a pointer to t, so the table must outlive it.
    c->type_ = &t;
    return c;
}

void Registry::NameReferences(Component* c) {
    for (const TypeInfo* t = c->Type(); t; t = t->base)
        for (auto& f : t->fields)
            if (f.nameRef) f.nameRef(c);
}

// The static's address is also its identity: FindField compares against it. The setters of
// activeInHierarchy and childCount are empty, so a write to them is accepted and dropped; position
// and eulerAngles are world values, not the local pose.
const TypeInfo& Registry::ObjectType() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "Object";
        t.type = typeid(Object);
        FieldTable<Object> table(t);
        table.Property("activeSelf", [](Object& o) { return o.ActiveSelf(); }, [](Object& o, bool v) { o.SetActive(v); });
        table.Property("activeInHierarchy", [](Object& o) { return o.ActiveInHierarchy(); }, [](Object&, bool) {});
        table.Property("name", [](Object& o) { return o.name; }, [](Object& o, const std::string& v) { o.name = v; });
        table.Property("tag", [](Object& o) { return o.tag; }, [](Object& o, const std::string& v) { o.tag = v; });
        table.Property("position", [](Object& o) { return o.Position(); }, [](Object& o, Vec3 v) { o.SetPosition(v); });
        table.Property("eulerAngles", [](Object& o) { return o.EulerAngles(); }, [](Object& o, Vec3 v) { o.SetEulerAngles(v); });
        table.Property("childCount", [](Object& o) { return o.ChildCount(); }, [](Object&, int) {});
        table.Method("SetActive", &Object::SetActive);
        return t;
    }();
    return info;
}

const TypeInfo& Registry::ComponentType() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "Component";
        t.type = typeid(Component);
        FieldTable<Component> table(t);
        table.Property("enabled", [](Component& c) { return c.Enabled(); }, [](Component& c, bool v) { c.SetEnabled(v); });
        table.Method("SetEnabled", &Component::SetEnabled);
        return t;
    }();
    return info;
}

// ---- values ----

std::string ValueToString(const Value& v) {
    // std::visit picks the overload for the type held. Floats print with the stream's default six
    // significant digits, so 1234567 comes out as 1.23457e+06.
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            std::ostringstream s;
            s << f;
            return s.str();
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Vec3& p) const {
            std::ostringstream s;
            s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
            return s.str();
        }
        std::string operator()(const Vec4& p) const {
            std::ostringstream s;
            s << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
            return s.str();
        }
        std::string operator()(Entity* e) const {
            if (!e) return "none";
            if (auto* o = dynamic_cast<Object*>(e)) return o->Path();
            if (auto* c = dynamic_cast<Component*>(e)) return c->GetObject().Path() + "#" + c->TypeName();
            return "?";
        }
    };
    return std::visit(V{}, v);
}

bool JsonFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // 1e39 is above float's maximum of about 3.4e38, turns into infinity and is refused, with out
    // left alone.
    auto f = static_cast<float>(d);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

std::string JsonSnippet(const Json& j) {
    constexpr size_t kMax = 80;
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw while an error message is being built.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

std::string JsonErrorText(const std::exception& e) {
    std::string_view what = e.what();
    // Searching backwards from position 0 tests for the prefix only. The text
    // "[json.exception.type_error.302] type must be string" becomes "type must be string".
    if (what.rfind("[json.exception.", 0) == 0) {
        size_t close = what.find("] ");
        if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    return std::string(what);
}

// Counts brackets in the raw text, so it can run before any parsing. With maxDepth 1, [1] passes
// and [[1]] fails at its second bracket; it does not check that brackets match.
bool JsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {

// Reads `count` numbers of `j` (an array of that many) as floats; `why` says what is wrong.
bool JsonFloats(const Json& j, float* out, size_t count, std::string& why) {
    // The caller must have checked that j is an array of at least count elements, because indexing
    // a const Json past its end is undefined.
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return why = "expected a number, found " + JsonSnippet(j[i]), false;
        if (!JsonFloat(j[i], out[i])) return why = JsonSnippet(j[i]) + " is out of range for float", false;
    }
    return true;
}

bool Vec3FromJson(const Json& j, Vec3& out, std::string& why) {
    if (!j.is_array() || j.size() != 3) return why = "expected [x, y, z], found " + JsonSnippet(j), false;
    float f[3];
    if (!JsonFloats(j, f, 3, why)) return false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

bool ColorFromJson(const Json& j, Vec4& out, std::string& why) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string& s = j.get_ref<const std::string&>();
        // The digits are checked first because strtoul would also take a sign, spaces or a 0x
        // prefix.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok)
            return why = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], found " + JsonSnippet(j), false;
        unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        // Adds an opaque alpha: #ff8000 becomes ff8000ff, which splits into 1, 0.502, 0 and 1.
        if (s.size() == 7) v = (v << 8) | 0xff;
        out =
            Vec4(((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return why = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], found " + JsonSnippet(j), false;
    // Preset to 1 so that a three-element array ends up with alpha 1.
    float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!JsonFloats(j, f, j.size(), why)) return false;
    out = Vec4(f[0], f[1], f[2], f[3]);
    return true;
}

}  // namespace

Vec3 JsonVec3(const Json& j, bool& ok) {
    Vec3 v(0.0f);
    std::string why;
    ok = Vec3FromJson(j, v, why);
    return ok ? v : Vec3(0.0f);
}

Vec4 JsonColor(const Json& j, bool& ok) {
    Vec4 v(1.0f);
    std::string why;
    ok = ColorFromJson(j, v, why);
    return ok ? v : Vec4(1.0f);
}

// Converts j into the alternative named by kind. On failure out keeps its old value and whyOut,
// when given, gets a reason; a kind that matches no branch fails with the general text at the end.
bool JsonToValue(const Json& j, Value& out, const std::string& kind, std::string* whyOut) {
    std::string why;
    bool ok = false;
    if (kind == "bool") {
        ok = j.is_boolean();
        if (ok) out = j.get<bool>();
    } else if (kind == "int") {
        // A number written as 3.0 is a floating-point value to the parser, so it is refused for an
        // int.
        ok = j.is_number_integer();
        if (ok) {
            // Unsigned first: 2^63 and above do not fit a signed 64-bit read.
            bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                               : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
            if (fits)
                out = static_cast<int>(j.get<int64_t>());
            else
                why = JsonSnippet(j) + " is out of range for int (-2147483648 to 2147483647)";
            ok = fits;
        }
    } else if (kind == "float") {
        ok = j.is_number();
        float f = 0.0f;
        if (ok && !JsonFloat(j, f)) {
            why = JsonSnippet(j) + " is out of range for float";
            ok = false;
        } else if (ok) {
            out = f;
        }
    } else if (kind == "string") {
        ok = j.is_string();
        if (ok) out = j.get<std::string>();
    } else if (kind == "vec3") {
        Vec3 v;
        ok = Vec3FromJson(j, v, why);
        if (ok) out = v;
    } else if (kind == "color") {
        Vec4 v;
        ok = ColorFromJson(j, v, why);
        if (ok) out = v;
    }
    if (!ok && whyOut) *whyOut = why.empty() ? "expected " + kind + ", found " + JsonSnippet(j) : why;
    return ok;
}

void LoadPlain(const Json& j, Value& out, const char* kind, FieldBinder& b, const std::string& ptr) {
    std::string why;
    if (!JsonToValue(j, out, kind, &why)) b.Error(ptr, why);
}

void ReportNotArray(FieldBinder& b, const std::string& ptr) { b.Error(ptr, "expected an array"); }

Object* ResolveRefPath(const Json& j, FieldBinder& b, const std::string& ptr, std::string& typeName) {
    // Null is no error here: it stands for an empty reference, and a caller that needs a target
    // must check for it, as the action loader does.
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        b.Error(ptr, "expected a path string or null, found " + JsonSnippet(j));
        return nullptr;
    }
    const std::string& text = j.get_ref<const std::string&>();
    ObjectPath ref(text);
    typeName = std::string(ref.Type());
    // A path shorter than the text means a '#' was cut off; Car# leaves Car, 3 characters out of
    // 4.
    if (typeName.empty() && ref.Path().size() < text.size()) {
        b.Error(ptr, "no component type after '#' in '" + text + "'");
        return nullptr;
    }
    return b.ResolveObject(std::string(ref.Path()), ptr);
}

Component* PickComponent(Object* o, const std::string& typeName, bool (*isC)(Component*), const char* cName,
                         FieldBinder& b, const std::string& ptr) {
    for (auto& c : o->Components()) {
        if (isC && !isC(c.get())) continue;
        // IsA also accepts a type derived from typeName, and the first match in component order
        // wins. A component without type information matches only when no type was named.
        if (typeName.empty() || (c->Type() && c->Type()->IsA(typeName))) return c.get();
    }
    std::string what = typeName.empty() ? std::string("component of the field's type") : "component '" + typeName + "'";
    if (!typeName.empty() && cName) what += " of the field's type";
    b.Error(ptr, "object '" + o->Path() + "' has no " + what);
    return nullptr;
}

void FieldCodec<ActionList>::Load(ActionList& m, const Json& j, FieldBinder& b, const std::string& ptr) {
    if (!j.is_array()) return ReportNotArray(b, ptr);
    m.actions.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        std::string p = ptr + "/" + std::to_string(i);
        const Json& a = j[i];
        if (!a.is_object() || !a.contains("target") || !a.contains("method") || !a["method"].is_string()) {
            // A bad entry is reported and skipped, and the rest still load.
            b.Error(p, "expected {\"target\": path, \"method\": name}");
            continue;
        }
        std::string typeName;
        Object* o = ResolveRefPath(a["target"], b, p + "/target", typeName);
        if (!o) {
            if (a["target"].is_null()) b.Error(p + "/target", "a handler needs a target");
            continue;
        }
        std::string method = a["method"].get<std::string>();
        Entity* target = o;
        const TypeInfo* t = &Registry::ObjectType();
        if (!typeName.empty()) {
            t = nullptr;
            for (auto& c : o->Components())
                if (c->Type() && c->Type()->IsA(typeName)) {
                    target = c.get();
                    // Takes the component's actual type, not the named base, so that methods added
                    // by a derived type are found.
                    t = c->Type();
                    break;
                }
            if (!t) {
                b.Error(p + "/target", "object '" + o->Path() + "' has no component '" + typeName + "'");
                continue;
            }
        }
        const MethodInfo* mi = Registry::FindMethod(t, method);
        if (!mi) {
            b.Error(p + "/method", "'" + t->name + "' has no handler '" + method + "'");
            continue;
        }
        // The handle lets Invoke notice a target that died after loading; mi points into the
        // type's method table, which has to outlive the binding.
        ActionBinding act{target->GetHandle(), mi, {}};
        if (mi->arg != ArgKind::None) {
            // Indexed by the value of ArgKind, so the names must stay in the order of that enum.
            static const char* kinds[] = {"", "bool", "int", "float", "string"};
            if (!a.contains("arg") || !JsonToValue(a["arg"], act.arg, kinds[static_cast<int>(mi->arg)])) {
                b.Error(p + "/arg", std::string("handler '") + method + "' needs a " + kinds[static_cast<int>(mi->arg)] + " argument");
                continue;
            }
        }
        m.actions.push_back(std::move(act));
    }
}

void ActionList::Invoke() const {
    for (const ActionBinding& a : actions) {
        Entity* e = HandleTable::Lookup(a.target);
        // The binding stays in the list, so the warning comes back at each later call.
        if (!e) {
            LogWarning("button handler '" + a.method->name + "': its target no longer exists");
            continue;
        }
        // Null when the target is an Object; the call itself uses e either way.
        auto* c = dynamic_cast<Component*>(e);
        World::Guard(c, a.method->name.c_str(), [&] { a.method->call(e, a.arg); });
    }
}

}  // namespace eng
