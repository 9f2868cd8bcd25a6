#include "engine/runtime/ScenarioPlayer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> Words(const std::string& line, bool& badQuote) {
    std::vector<std::string> out;
    badQuote = false;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                badQuote = true;
                return out;
            }
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

const TypeInfo* TypeOf(Entity* e) {
    if (auto* c = dynamic_cast<Component*>(e)) return c->Type() ? c->Type() : &Registry::ComponentType();
    return &Registry::ObjectType();
}

Object* ObjectOf(Entity* e) {
    if (auto* o = dynamic_cast<Object*>(e)) return o;
    if (auto* c = dynamic_cast<Component*>(e)) return &c->GetObject();
    return nullptr;
}

Component* FindInstance(const std::vector<std::unique_ptr<Object>>& list, const std::string& type, bool liveOnly) {
    for (auto& o : list) {
        if (o->IsDestroyed()) continue;
        for (auto& c : o->Components())
            if (c->Type() && c->Type()->IsA(type) && (!liveOnly || c->IsActiveAndEnabled())) return c.get();
        if (Component* c = FindInstance(o->Children(), type, liveOnly)) return c;
    }
    return nullptr;
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

ScenarioPlayer::~ScenarioPlayer() {
    if (logSink_) LogSink::Remove(logSink_);
}

bool ScenarioPlayer::Load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot read the scenario";
        return false;
    }
    std::ostringstream s;
    s << f.rdbuf();
    return Parse(s.str(), path, error);
}

bool ScenarioPlayer::Parse(const std::string& text, const std::string& file, std::string& error) {
    file_ = file;
    steps_.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    struct Shape {
        const char* name;
        int minArgs, maxArgs;  // words after the step name; -1: any
    };
    static const Shape shapes[] = {{"scene", 1, 1},   {"wait", 1, 1},       {"frames", 1, 1},  {"tap", 1, 1},
                                   {"press", 1, 1},   {"release", 1, 1},    {"hold", 2, 2},    {"call", 2, 3},
                                   {"key", 2, 2},     {"teleport", 3, 3},   {"set", 2, -1},    {"memory", 1, 1},
                                   {"clock", 1, 1},   {"ads", 1, 2},        {"expect", 2, -1}, {"screenshot", 1, 1},
                                   {"log", 1, -1},    {"print", 1, 1}};
    while (std::getline(in, line)) {
        ++n;
        size_t hash = std::string::npos;
        bool inQuote = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') inQuote = !inQuote;
            if (line[i] == '#' && !inQuote && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                hash = i;
                break;
            }
        }
        if (hash != std::string::npos) line = line.substr(0, hash);
        bool badQuote;
        auto words = Words(line, badQuote);
        auto bad = [&](const std::string& why) {
            error = file + ":" + std::to_string(n) + ": " + why;
            return false;
        };
        if (badQuote) return bad("unterminated quote");
        if (words.empty()) continue;
        const Shape* shape = nullptr;
        for (auto& s : shapes)
            if (words[0] == s.name) shape = &s;
        if (!shape) return bad("unknown step '" + words[0] + "'");
        int argc = static_cast<int>(words.size()) - 1;
        if (argc < shape->minArgs || (shape->maxArgs >= 0 && argc > shape->maxArgs))
            return bad("wrong number of words for '" + words[0] + "'");
        double num;
        const std::string& w0 = words[0];
        if ((w0 == "wait" || w0 == "frames" || w0 == "memory") && !ParseNumber(words[1], num)) return bad("expected a number");
        if (w0 == "wait" && num < 0) return bad("a wait cannot be negative");
        if (w0 == "hold" && !ParseNumber(words[2], num)) return bad("expected a number of seconds");
        if (w0 == "clock" && (!ParseNumber(words[1], num) || (words[1][0] != '+' && words[1][0] != '-')))
            return bad("expected clock +SECONDS or -SECONDS");
        if (w0 == "teleport" && words[2] != "to") return bad("expected teleport TARGET to TARGET");
        if (w0 == "key") {
            if (Input::ActionByName(words[1]) == Action::Count) return bad("unknown action '" + words[1] + "'");
            if (words[2] != "down" && words[2] != "up" && !ParseNumber(words[2], num))
                return bad("expected down, up or a number of seconds");
        }
        if (w0 == "ads") {
            bool ok = (words[1] == "fill" && argc == 2 && (words[2] == "on" || words[2] == "off")) ||
                      ((words[1] == "reward" || words[1] == "close") && argc == 1);
            if (!ok) return bad("expected ads fill on|off, ads reward or ads close");
        }
        if (w0 == "expect") {
            const std::string& k = words[1];
            if (k == "active" || k == "inactive") {
                if (argc != 2) return bad("expected expect active|inactive TARGET");
            } else if (k == "text") {
                if (argc != 3) return bad("expected expect text TARGET \"TEXT\"");
            } else if (k == "value") {
                if (argc < 4 || words[3] != "==") return bad("expected expect value TARGET.FIELD == VALUE");
            } else if (k == "pref") {
                bool ok = (argc == 3 && words[2] == "absent") ||
                          (argc >= 5 && (words[2] == "int" || words[2] == "float" || words[2] == "text") && words[4] == "==");
                if (!ok) return bad("expected expect pref int|float|text KEY == VALUE or expect pref absent KEY");
            } else if (k == "log") {
                if (argc != 2) return bad("expected expect log \"LINE\"");
            } else {
                return bad("unknown expectation '" + k + "'");
            }
        }
        steps_.push_back({n, line, std::move(words)});
    }
    logSink_ = LogSink::Add([this](LogLevel, std::string_view l) { log_.emplace_back(l); });
    return true;
}

bool ScenarioPlayer::Fail(const Step& s, const std::string& what) {
    failed_ = true;
    done_ = true;
    std::string t = s.text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
    failure_ = file_ + ":" + std::to_string(s.line) + ": " + t + ": " + what;
    LogError("scenario failed at " + failure_);
    return false;
}

void ScenarioPlayer::BeforeFrame() {
    if (done_) return;
    if (waitFrames_ > 0) {
        --waitFrames_;  // one frame of the wait has run
        if (waitFrames_ > 0) return;
    }
    if (afterWait_) {
        auto f = std::move(afterWait_);
        afterWait_ = nullptr;
        f();
        if (done_) return;
    }
    while (next_ < steps_.size() && waitFrames_ == 0 && !afterWait_) {
        const Step& s = steps_[next_++];
        if (!Run(s)) return;
        if (waitFrames_ > 0 || afterWait_) return;  // let the frames run
    }
    if (next_ >= steps_.size() && waitFrames_ == 0 && !afterWait_) done_ = true;
}

bool ScenarioPlayer::EvalObject(const std::string& expr, Object*& out, std::string& why) const {
    Value v;
    if (!Evaluate(expr, v, why)) return false;
    auto* e = std::get_if<Entity*>(&v);
    out = e ? ObjectOf(*e) : nullptr;
    if (!out) {
        why = "'" + expr + "' is " + (e ? "none" : "not an object (" + ValueToString(v) + ")");
        return false;
    }
    return true;
}

bool ScenarioPlayer::Evaluate(const std::string& expr, Value& out, std::string& why) const {
    size_t i = 0;
    Entity* cur = nullptr;
    const TypeInfo* staticType = nullptr;  // "Time" before ".timeScale"
    auto readIdent = [&] {
        size_t s = i;
        while (i < expr.size() && IsIdentChar(expr[i])) ++i;
        return expr.substr(s, i - s);
    };
    if (expr.rfind("tag:", 0) == 0) {
        i = 4;
        size_t s = i;
        while (i < expr.size() && expr[i] != '.' && expr[i] != '/' && expr[i] != '#' && expr[i] != '[') ++i;
        std::string tag = expr.substr(s, i - s);
        cur = world_.FindWithTag(tag);
        if (!cur) return why = "no active object tagged '" + tag + "'", false;
    } else {
        size_t s = i;
        while (i < expr.size() && expr[i] != '.' && expr[i] != '/' && expr[i] != '#' && expr[i] != '[') ++i;
        std::string head = expr.substr(s, i - s);
        const TypeInfo* t = Registry::Find(head);
        bool typeHead = t && t != &Registry::ObjectType() && (i == expr.size() || expr[i] == '.' || expr[i] == '#');
        if (typeHead) {
            Component* c = FindInstance(world_.Roots(), head, true);
            if (!c) c = FindInstance(world_.Roots(), head, false);
            if (c) cur = c;
            else staticType = t;
        } else {
            // An object path: segments up to the first '.' or '['; a trailing #Type picks a component.
            i = s;
            while (i < expr.size() && expr[i] != '.' && expr[i] != '[') ++i;
            std::string path = expr.substr(s, i - s);
            std::string typeName;
            size_t slash = path.rfind('/');
            size_t segStart = slash == std::string::npos ? 0 : slash + 1;
            size_t hash = path.find('#', segStart + 1);
            if (hash != std::string::npos) {
                typeName = path.substr(hash + 1);
                path = path.substr(0, hash);
            }
            Object* o = world_.Find(path);
            if (!o) return why = "no object at '" + path + "'", false;
            cur = o;
            if (!typeName.empty()) {
                Component* found = nullptr;
                for (auto& c : o->Components())
                    if (c->Type() && c->Type()->IsA(typeName)) found = c.get();
                if (!found) return why = "'" + path + "' has no " + typeName, false;
                cur = found;
            }
        }
    }
    out = cur;
    const FieldInfo* arrayField = nullptr;
    Entity* arrayOwner = nullptr;
    while (i < expr.size()) {
        char c = expr[i++];
        if (c == '.') {
            std::string name = readIdent();
            const TypeInfo* t = staticType ? staticType : (cur ? TypeOf(cur) : nullptr);
            if (!t) return why = "cannot read '." + name + "' of none", false;
            const FieldInfo* f = Registry::FindField(t, name);
            if (!f && !staticType && cur && dynamic_cast<Component*>(cur)) f = Registry::ObjectType().FindField(name), cur = ObjectOf(cur);
            if (!f) return why = "'" + t->name + "' has no field '" + name + "'", false;
            if (staticType && !f->isStatic) return why = "no live " + staticType->name + " for its field '" + name + "'", false;
            staticType = nullptr;
            if (f->length) {
                arrayField = f;
                arrayOwner = cur;
                out = Value();
                continue;
            }
            out = f->get(cur);
            auto* e = std::get_if<Entity*>(&out);
            cur = e ? *e : nullptr;
            if (!e && i < expr.size()) return why = "'" + name + "' is not a reference", false;
        } else if (c == '[') {
            size_t close = expr.find(']', i);
            if (!arrayField || close == std::string::npos) return why = "unexpected '['", false;
            int idx = std::atoi(expr.substr(i, close - i).c_str());
            i = close + 1;
            int len = arrayField->length(arrayOwner);
            if (idx < 0 || idx >= len)
                return why = arrayField->name + "[" + std::to_string(idx) + "] is past the end (" + std::to_string(len) + " entries)", false;
            if (arrayField->element) {
                cur = arrayField->element(arrayOwner, idx);
                out = cur;
            } else {
                out = arrayField->elementValue(arrayOwner, idx);
                cur = nullptr;
            }
            arrayField = nullptr;
        } else if (c == '/') {
            Object* o = ObjectOf(cur);
            if (!o) return why = "cannot take a child of none", false;
            size_t s = i;
            while (i < expr.size() && expr[i] != '/' && expr[i] != '.' && expr[i] != '[' && (expr[i] != '#' || i == s)) ++i;
            std::string seg = expr.substr(s, i - s);
            Object* child = nullptr;
            if (seg.size() > 1 && seg[0] == '#') child = o->ChildAt(std::atoi(seg.c_str() + 1));
            else child = o->FindChild(seg);
            if (!child) return why = "'" + o->Path() + "' has no child '" + seg + "'", false;
            cur = child;
            out = cur;
        } else if (c == '#') {
            Object* o = ObjectOf(cur);
            std::string typeName = readIdent();
            if (!o) return why = "cannot take a component of none", false;
            Component* found = nullptr;
            for (auto& comp : o->Components())
                if (comp->Type() && comp->Type()->IsA(typeName)) found = comp.get();
            if (!found) return why = "'" + o->Path() + "' has no " + typeName, false;
            cur = found;
            out = cur;
        } else {
            return why = std::string("unexpected '") + c + "'", false;
        }
    }
    if (staticType) return why = "no live " + staticType->name, false;
    if (arrayField) return why = "'" + arrayField->name + "' is an array: index it", false;
    return true;
}

bool ScenarioPlayer::ResolveField(const std::string& expr, Entity*& owner, const FieldInfo*& field, std::string& why) const {
    size_t dot = expr.rfind('.');
    if (dot == std::string::npos || dot + 1 >= expr.size()) return why = "expected TARGET.FIELD", false;
    std::string prefix = expr.substr(0, dot), name = expr.substr(dot + 1);
    for (char c : name)
        if (!IsIdentChar(c)) return why = "expected TARGET.FIELD", false;
    const TypeInfo* t = Registry::Find(prefix);
    if (t) {
        const FieldInfo* f = Registry::FindField(t, name);
        if (f && f->isStatic) {
            owner = nullptr;
            field = f;
            return true;
        }
    }
    Value v;
    if (!Evaluate(prefix, v, why)) return false;
    auto* e = std::get_if<Entity*>(&v);
    if (!e || !*e) return why = "'" + prefix + "' is none", false;
    owner = *e;
    field = Registry::FindField(TypeOf(owner), name);
    if (!field && dynamic_cast<Component*>(owner)) {
        field = Registry::ObjectType().FindField(name);
        if (field) owner = ObjectOf(owner);
    }
    if (!field) return why = "'" + TypeOf(owner)->name + "' has no field '" + name + "'", false;
    return true;
}

bool ScenarioPlayer::ParseExpected(const Value& actual, const std::string& text, Value& expected, std::string& why) const {
    double num;
    if (std::holds_alternative<bool>(actual)) {
        if (text != "true" && text != "false") return why = "expected true or false, not '" + text + "'", false;
        expected = text == "true";
    } else if (std::holds_alternative<int>(actual)) {
        if (!ParseNumber(text, num) || num != std::floor(num)) return why = "expected an integer, not '" + text + "'", false;
        expected = static_cast<int>(num);
    } else if (std::holds_alternative<float>(actual)) {
        if (!ParseNumber(text, num)) return why = "expected a number, not '" + text + "'", false;
        expected = static_cast<float>(num);
    } else if (std::holds_alternative<std::string>(actual)) {
        expected = text;
    } else if (std::holds_alternative<Vec3>(actual) || std::holds_alternative<Vec4>(actual)) {
        std::string t = text;
        for (char& c : t)
            if (c == '(' || c == ')' || c == ',') c = ' ';
        std::istringstream in(t);
        Vec4 v(0.0f);
        int n = 0;
        while (n < 4 && in >> v[n]) ++n;
        if (std::holds_alternative<Vec3>(actual)) {
            if (n != 3) return why = "expected (x, y, z)", false;
            expected = Vec3(v);
        } else {
            if (n != 4) return why = "expected (r, g, b, a)", false;
            expected = v;
        }
    } else {
        // A reference (or an empty one): none or another target.
        if (text == "none" || text == "null") {
            expected = static_cast<Entity*>(nullptr);
            return true;
        }
        Value v;
        if (!Evaluate(text, v, why)) return false;
        expected = v;
    }
    return true;
}

bool ScenarioPlayer::Equal(const Value& a, const Value& b) const {
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b)) return std::fabs(*fa - *fb) <= 1e-4f;
    if (auto* va = std::get_if<Vec3>(&a))
        if (auto* vb = std::get_if<Vec3>(&b)) return glm::all(glm::lessThanEqual(glm::abs(*va - *vb), Vec3(1e-3f)));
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
    if (ra && rb) {
        if (ea == eb) return true;
        // An object and a component on it name the same thing.
        return ea && eb && (dynamic_cast<Object*>(ea) || dynamic_cast<Object*>(eb)) && ObjectOf(ea) == ObjectOf(eb);
    }
    return a == b;
}

bool ScenarioPlayer::Run(const Step& s) {
    const auto& a = s.args;
    const std::string& op = a[0];
    std::string why;
    double num = 0;
    auto rest = [&](size_t from) {
        std::string r;
        for (size_t k = from; k < a.size(); ++k) r += (k > from ? " " : "") + a[k];
        return r;
    };
    if (op == "scene") {
        SceneManager::LoadScene(a[1]);
        waitFrames_ = 1;
        afterWait_ = [this, s] {
            if (SceneManager::Instance().ActiveScene() != s.args[1] || SceneManager::Instance().Failed())
                Fail(s, "the scene did not load");
        };
    } else if (op == "wait") {
        ParseNumber(a[1], num);
        waitFrames_ = static_cast<int>(std::lround(num / kFrame));
    } else if (op == "frames") {
        ParseNumber(a[1], num);
        waitFrames_ = static_cast<int>(num);
    } else if (op == "tap" || op == "press" || op == "release" || op == "hold") {
        Object* o;
        if (!EvalObject(a[1], o, why)) return Fail(s, why);
        Vec2 point;
        if (!hooks.uiPoint) return Fail(s, "this build has no UI to press");
        if (op != "release" && !hooks.uiPoint(o, point, why)) return Fail(s, why);
        if (op == "release") hooks.uiPoint(o, point, why);
        const int64_t id = 1000;  // the scenario's finger
        if (op == "press") {
            Input::PointerDown(id, point);
            waitFrames_ = 1;
        } else if (op == "release") {
            Input::PointerUp(id, point);
            waitFrames_ = 1;
        } else {
            Input::PointerDown(id, point);
            int frames = 1;
            if (op == "hold") {
                ParseNumber(a[2], num);
                frames = std::max(1, static_cast<int>(std::lround(num / kFrame)));
            }
            waitFrames_ = frames;
            afterWait_ = [point] { Input::PointerUp(id, point); };
        }
    } else if (op == "call") {
        Value v;
        const MethodInfo* m = nullptr;
        Entity* target = nullptr;
        const TypeInfo* t = Registry::Find(a[1]);
        if (t && (m = Registry::FindMethod(t, a[2])) && m->isStatic) {
        } else {
            if (!Evaluate(a[1], v, why)) return Fail(s, why);
            auto* e = std::get_if<Entity*>(&v);
            if (!e || !*e) return Fail(s, "'" + a[1] + "' is none");
            target = *e;
            m = Registry::FindMethod(TypeOf(target), a[2]);
            if (!m) m = Registry::ComponentType().FindMethod(a[2]);
            if (!m && dynamic_cast<Component*>(target)) {
                m = Registry::ObjectType().FindMethod(a[2]);
                if (m) target = ObjectOf(target);
            }
            if (!m) return Fail(s, "'" + TypeOf(target)->name + "' has no handler '" + a[2] + "'");
        }
        Value arg;
        if (m->arg != ArgKind::None) {
            if (a.size() < 4) return Fail(s, "handler '" + a[2] + "' needs an argument");
            if (m->arg == ArgKind::Bool) arg = a[3] == "true";
            else if (m->arg == ArgKind::String) arg = a[3];
            else if (!ParseNumber(a[3], num)) return Fail(s, "expected a number argument");
            else if (m->arg == ArgKind::Int) arg = static_cast<int>(num);
            else arg = static_cast<float>(num);
        }
        World::Guard(dynamic_cast<Component*>(target), m->name.c_str(), [&] { m->call(target, arg); });
    } else if (op == "key") {
        Action act = Input::ActionByName(a[1]);
        if (a[2] == "down" || a[2] == "up") {
            Input::SetHeld(act, a[2] == "down");
        } else {
            ParseNumber(a[2], num);
            Input::SetHeld(act, true);
            waitFrames_ = std::max(1, static_cast<int>(std::lround(num / kFrame)));
            afterWait_ = [act] { Input::SetHeld(act, false); };
        }
    } else if (op == "teleport") {
        Object *from, *to;
        if (!EvalObject(a[1], from, why) || !EvalObject(a[3], to, why)) return Fail(s, why);
        from->SetPosition(to->Position());
        from->SetRotation(to->Rotation());
        for (auto& c : from->Components()) {
            const TypeInfo* t = c->Type();
            if (!t) continue;
            for (const char* f : {"velocity", "angularVelocity"})
                if (auto* fi = Registry::FindField(t, f); fi && fi->set) fi->set(c.get(), Vec3(0.0f));
        }
    } else if (op == "set") {
        Entity* owner;
        const FieldInfo* f;
        if (!ResolveField(a[1], owner, f, why)) return Fail(s, why);
        Value cur = f->get ? f->get(owner) : Value();
        Value v;
        if (!ParseExpected(cur, rest(2), v, why)) return Fail(s, why);
        if (!f->set || !f->set(owner, v)) return Fail(s, "field '" + f->name + "' cannot take " + rest(2));
    } else if (op == "memory") {
        ParseNumber(a[1], num);
        Device::SetSystemMemoryMB(static_cast<int>(num));
    } else if (op == "clock") {
        ParseNumber(a[1], num);
        WallClock::Advance(num);
    } else if (op == "ads") {
        Log("scenario: ads " + rest(1));
        if (a[1] == "fill" && hooks.adsFill) hooks.adsFill(a[2] == "on");
        if (a[1] == "reward" && hooks.adsReward) hooks.adsReward();
        if (a[1] == "close" && hooks.adsClose) hooks.adsClose();
    } else if (op == "screenshot") {
        // The picture is taken once the next frame is drawn: let that frame run first.
        if (hooks.screenshot && hooks.screenshot(a[1])) waitFrames_ = 1;
    } else if (op == "log") {
        Log(rest(1));
    } else if (op == "print") {
        // Writes a value to standard output (comparing runs, reading positions off a scene).
        Entity* owner;
        const FieldInfo* f;
        if (!ResolveField(a[1], owner, f, why)) return Fail(s, why);
        Value v = f->get(owner);
        if (auto* p = std::get_if<Vec3>(&v)) std::printf("%s = (%.9g, %.9g, %.9g)\n", a[1].c_str(), p->x, p->y, p->z);
        else if (auto* x = std::get_if<float>(&v)) std::printf("%s = %.9g\n", a[1].c_str(), *x);
        else std::printf("%s = %s\n", a[1].c_str(), ValueToString(v).c_str());
        std::fflush(stdout);
    } else if (op == "expect") {
        const std::string& k = a[1];
        if (k == "active" || k == "inactive") {
            Object* o;
            if (!EvalObject(a[2], o, why)) return Fail(s, why);
            if (o->ActiveSelf() != (k == "active")) return Fail(s, std::string("it is ") + (o->ActiveSelf() ? "active" : "inactive"));
        } else if (k == "text") {
            Object* o;
            if (!EvalObject(a[2], o, why)) return Fail(s, why);
            const FieldInfo* f = nullptr;
            Component* holder = nullptr;
            for (auto& c : o->Components())
                if (c->Type() && (f = Registry::FindField(c->Type(), "text"))) {
                    holder = c.get();
                    break;
                }
            if (!holder) return Fail(s, "'" + o->Path() + "' has no text");
            Value v = f->get(holder);
            if (!(v == Value(a[3]))) return Fail(s, "the text is " + ValueToString(v));
        } else if (k == "value") {
            Entity* owner;
            const FieldInfo* f;
            if (!ResolveField(a[2], owner, f, why)) return Fail(s, why);
            Value actual = f->get(owner), expected;
            if (!ParseExpected(actual, rest(4), expected, why)) return Fail(s, why);
            if (!Equal(actual, expected)) return Fail(s, "found " + ValueToString(actual));
        } else if (k == "pref") {
            if (!hooks.prefRead) return Fail(s, "this build has no preference store");
            Value v;
            if (a[2] == "absent") {
                for (const char* kind : {"int", "float", "text"})
                    if (hooks.prefRead(kind, a[3], v)) return Fail(s, "the key holds " + ValueToString(v));
            } else {
                if (!hooks.prefRead(a[2], a[3], v)) return Fail(s, "the key is absent");
                Value expected;
                if (!ParseExpected(v, rest(5), expected, why)) return Fail(s, why);
                if (!Equal(v, expected)) return Fail(s, "found " + ValueToString(v));
            }
        } else if (k == "log") {
            // Lines are consumed up to the one found, so successive expectations check their order.
            size_t found = log_.size();
            for (size_t k = 0; k < log_.size() && found == log_.size(); ++k)
                if (log_[k] == a[2]) found = k;
            if (found == log_.size()) {
                log_.clear();
                return Fail(s, "no such line was logged since the last expect log");
            }
            log_.erase(log_.begin(), log_.begin() + static_cast<long>(found) + 1);
        }
    }
    return true;
}

}  // namespace eng
