#include "engine/core/Registry.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

std::vector<std::unique_ptr<TypeInfo>>& Registry::Types() {
    static std::vector<std::unique_ptr<TypeInfo>> types;
    return types;
}

const std::vector<std::unique_ptr<TypeInfo>>& Registry::All() { return Types(); }

const TypeInfo* Registry::Find(const std::string& name) {
    for (auto& t : Types())
        if (t->name == name) return t.get();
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
    c->type_ = &t;
    return c;
}

void Registry::NameReferences(Component* c) {
    for (const TypeInfo* t = c->Type(); t; t = t->base)
        for (auto& f : t->fields)
            if (f.nameRef) f.nameRef(c);
}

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

Vec3 JsonVec3(const Json& j, bool& ok) {
    ok = j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
    return ok ? Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()) : Vec3(0.0f);
}

Vec4 JsonColor(const Json& j, bool& ok) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string& s = j.get_ref<const std::string&>();
        ok = s.size() == 7 || s.size() == 9;
        if (!ok || s[0] != '#') return ok = false, Vec4(1.0f);
        unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        if (s.size() == 7) v = (v << 8) | 0xff;
        return Vec4(((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f);
    }
    ok = j.is_array() && (j.size() == 3 || j.size() == 4);
    if (ok)
        for (auto& e : j) ok = ok && e.is_number();
    if (!ok) return Vec4(1.0f);
    return Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
}

bool JsonToValue(const Json& j, Value& out, const std::string& kind) {
    bool ok = true;
    if (kind == "bool") {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if (kind == "int") {
        if (!j.is_number_integer()) return false;
        out = j.get<int>();
    } else if (kind == "float") {
        if (!j.is_number()) return false;
        out = j.get<float>();
    } else if (kind == "string") {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else if (kind == "vec3") {
        out = JsonVec3(j, ok);
    } else if (kind == "color") {
        out = JsonColor(j, ok);
    } else {
        return false;
    }
    return ok;
}

void LoadPlain(const Json& j, Value& out, const char* kind, FieldBinder& b, const std::string& ptr) {
    if (!JsonToValue(j, out, kind)) b.Error(ptr, std::string("expected ") + kind + ", found " + j.dump());
}

void ReportNotArray(FieldBinder& b, const std::string& ptr) { b.Error(ptr, "expected an array"); }

Object* ResolveRefPath(const Json& j, FieldBinder& b, const std::string& ptr, std::string& typeName) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        b.Error(ptr, "expected a path string or null, found " + j.dump());
        return nullptr;
    }
    std::string path = j.get<std::string>();
    size_t lastSlash = path.rfind('/');
    size_t segStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    size_t hash = path.find('#', segStart + 1);
    if (hash != std::string::npos && hash > segStart) {
        typeName = path.substr(hash + 1);
        path = path.substr(0, hash);
    }
    return b.ResolveObject(path, ptr);
}

Component* PickComponent(Object* o, const std::string& typeName, bool (*isC)(Component*), const char*, FieldBinder& b,
                         const std::string& ptr) {
    for (auto& c : o->Components()) {
        if (!isC(c.get())) continue;
        if (typeName.empty() || (c->Type() && c->Type()->IsA(typeName))) return c.get();
    }
    b.Error(ptr, "object '" + o->Path() + "' has no " + (typeName.empty() ? std::string("component of the field's type") : "component '" + typeName + "' of the field's type"));
    return nullptr;
}

void FieldCodec<ActionList>::Load(ActionList& m, const Json& j, FieldBinder& b, const std::string& ptr) {
    if (!j.is_array()) return ReportNotArray(b, ptr);
    m.actions.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        std::string p = ptr + "/" + std::to_string(i);
        const Json& a = j[i];
        if (!a.is_object() || !a.contains("target") || !a.contains("method") || !a["method"].is_string()) {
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
        ActionBinding act{target->GetHandle(), mi, {}};
        if (mi->arg != ArgKind::None) {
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
        if (!e) {
            LogWarning("button handler '" + a.method->name + "': its target no longer exists");
            continue;
        }
        auto* c = dynamic_cast<Component*>(e);
        World::Guard(c, a.method->name.c_str(), [&] { a.method->call(e, a.arg); });
    }
}

}  // namespace eng
