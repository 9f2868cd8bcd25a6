/*
 * Holds the step language of scenarios: one table ties the usage of a step to the function that
 * runs it and, for some steps, to a check made while the script is read. Read picks a row by the
 * longest name that starts the line, turns the other words into arguments through the row's shape
 * and then calls the check, so that many mistakes show before the run begins. A run function gets
 * a const step, looks its targets up in the live world and either acts at once or asks LetFrames
 * for time. What the registry can't tell at reading is judged again against the live value.
 */
#include "engine/runtime/ScenarioSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/runtime/ScenarioValue.h"
#include "engine/scene/SceneManager.h"

namespace eng {
namespace {

using Kind = ScenarioValue::Kind;
using Op = ScenarioValue::Op;

// Time in a script is counted in frames of this length, so half a second is 30 frames however long
// they take to run.
constexpr float kFrame = 1.0f / 60.0f;
// Press and release share this id, so a release in a later step lifts the finger that an earlier
// press put down.
constexpr int64_t kFinger = 1000;  // the scenario's finger on the touch screen

int FramesFor(double seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

const TypeInfo* TypeOf(Entity* e) {
    return ScenarioTarget::TypeOf(e);
}
Object* ObjectOf(Entity* e) {
    return ScenarioTarget::ObjectOf(e);
}

// The objects two targets of the step name; false after failing the step when one is not there.
bool TwoObjects(const ScenarioRun& r, const ScenarioStep& s, size_t i, size_t j, Object*& a, Object*& b) {
    // The second target is looked up only if the first is there, so the reason given is that of
    // the first one missing. On false the two pointers may be unset, and the caller must return at
    // once.
    std::string why;
    if (s.args[i].target.EvaluateObject(r.GetWorld(), a, why) && s.args[j].target.EvaluateObject(r.GetWorld(), b, why))
        return true;
    return r.Fail(s, why);
}

// The kind of value a FIELD target holds, as far as the registry tells.
Kind StaticKind(const ScenarioTarget& t) {
    // Unknown lets the word through at reading; Set and ExpectValue then take the kind from the
    // live value.
    const ScenarioTarget::Shape& s = t.GetShape();
    if (!s.field || !s.endsOnField) return Kind::Unknown;
    return ScenarioValue::KindOfField(*s.field, s.element);
}

// Anything but "int" and "float" counts as text, which is enough because the table's literals
// admit only "int", "float" and "text" here.
Kind PrefKindOf(const std::string& kind) {
    return kind == "int" ? Kind::Int : kind == "float" ? Kind::Float : Kind::Text;
}

// Checks a VALUE against the kind its field holds (when known); a reference is "none" or a target.
bool CheckValue(Kind kind, ScenarioArg& value, std::string& why) {
    if (kind == Kind::Unknown) return true;
    // A successful Compile fills value.target, which ValueFor later uses without compiling the
    // word again.
    if (kind == Kind::Reference)
        return value.word == "none" || value.word == "null" || value.target.Compile(value.word, why);
    // Only the success of the parse matters here; the value is dropped and parsed again when the
    // step runs.
    Value v;
    return ScenarioValue::Parse(kind, value.word, v, why);
}

// The live value a VALUE stands for, as a value of `kind`. False with `malformed` set when the
// word cannot be a value of that kind, without it when a target it names is not there.
bool ValueFor(const World& w, Kind kind, const ScenarioArg& arg, Value& out, std::string& why, bool& malformed) {
    // Callers turn the two sorts of failure into different reports: Malformed for a bad word, Fail
    // for a world that isn't as the script expects.
    malformed = false;
    if (kind != Kind::Reference) {
        malformed = !ScenarioValue::Parse(kind, arg.word, out, why);
        return !malformed;
    }
    if (arg.word == "none" || arg.word == "null") {
        // The cast chooses the Entity* alternative of the variant, so "none" is a null reference
        // and not some other kind of value.
        out = static_cast<Entity*>(nullptr);
        return true;
    }
    // Declared outside the branch below because t may point at it until Evaluate is done.
    ScenarioTarget compiled;
    const ScenarioTarget* t = &arg.target;
    // The target is still empty when the kind was unknown at reading, as CheckValue returns before
    // compiling then. The word is compiled now, and one that doesn't compile is malformed.
    if (t->Empty()) {
        if (!compiled.Compile(arg.word, why)) return malformed = true, false;
        t = &compiled;
    }
    ScenarioTarget::Result r;
    if (!t->Evaluate(w, r, why)) return false;
    out = r.value;
    return true;
}

// A handler's argument from its word.
bool ArgFor(ArgKind kind, const std::string& word, Value& out, std::string& why) {
    // Only the three parsed kinds can refuse a word. A string takes it as it stands, and None
    // leaves `out` untouched; both callers deal with None before they get here.
    switch (kind) {
        case ArgKind::Bool:
            return ScenarioValue::Parse(Kind::Bool, word, out, why);
        case ArgKind::Int:
            return ScenarioValue::Parse(Kind::Int, word, out, why);
        case ArgKind::Float:
            return ScenarioValue::Parse(Kind::Float, word, out, why);
        case ArgKind::String:
            out = word;
            return true;
        case ArgKind::None:
            break;
    }
    return true;
}

// The handler `name` of a live target; a component also answers its object's handlers (then
// `target` becomes the object).
const MethodInfo* MethodOf(Entity*& target, const std::string& name) {
    // The order is the target's own type, then what all components share, then the object's
    // handlers. `target` moves to the object only in the last case, because the caller invokes the
    // handler on whatever `target` is afterwards.
    const MethodInfo* m = Registry::FindMethod(TypeOf(target), name);
    if (m || !dynamic_cast<Component*>(target)) return m;
    if ((m = Registry::ComponentType().FindMethod(name))) return m;
    if ((m = Registry::ObjectType().FindMethod(name))) target = ObjectOf(target);
    return m;
}

// The same lookup on a type known when the script is read.
const MethodInfo* MethodOf(const TypeInfo* t, const std::string& name) {
    // Keep this order in step with the live lookup above: CheckCall judges the argument by the
    // handler found here, while Call runs the one found there. With no entity to cast, any type
    // other than the object's is treated as a component.
    const MethodInfo* m = Registry::FindMethod(t, name);
    if (m || t == &Registry::ObjectType()) return m;
    if ((m = Registry::ComponentType().FindMethod(name))) return m;
    return Registry::ObjectType().FindMethod(name);
}

// ---- steps that let time pass ----

bool Scene(const ScenarioRun& r, const ScenarioStep& s) {
    SceneManager::LoadScene(s.args[0].word);
    // The step returns before the outcome is known; the callback fails it a frame later if another
    // scene is active or the load failed. It holds `s` by reference, so the steps must stay where
    // they are until it has run.
    r.LetFrames(1, [r, &s] {
        SceneManager& scenes = SceneManager::Instance();
        if (scenes.ActiveScene() != s.args[0].word || scenes.Failed()) r.Fail(s, "the scene did not load");
    });
    return true;
}

bool Wait(const ScenarioRun& r, const ScenarioStep& s) {
    // A wait shorter than half a frame asks for 0 frames; unlike hold and key, it isn't raised to
    // 1.
    r.LetFrames(FramesFor(s.args[0].number));
    return true;
}

bool Frames(const ScenarioRun& r, const ScenarioStep& s) {
    // The FRAMES placeholder limits the number to a day of frames, 5,184,000 at 60 a second, so
    // the cast to int can't overflow.
    r.LetFrames(static_cast<int>(s.args[0].number));
    return true;
}

enum class Touch { Tap, Press, Release, Hold };

// Shared by the four touch steps. The object is turned into a screen point by the uiPoint hook,
// and the finger goes down or up at that point as ordinary input.
bool TouchStep(const ScenarioRun& r, const ScenarioStep& s, Touch how) {
    Object* o;
    std::string why;
    if (!s.args[0].target.EvaluateObject(r.GetWorld(), o, why)) return r.Fail(s, why);
    if (!r.Hooks().uiPoint) return r.Fail(s, "this build has no UI to press");
    Vec2 point;
    // A release lifts the finger wherever the object is, pressable or not.
    if (!r.Hooks().uiPoint(o, point, why) && how != Touch::Release) return r.Fail(s, why);
    // A press leaves the finger down after its frame, so steps that follow run with it held until
    // a release.
    if (how == Touch::Press) {
        Input::PointerDown(kFinger, point);
        r.LetFrames(1);
    } else if (how == Touch::Release) {
        Input::PointerUp(kFinger, point);
        r.LetFrames(1);
    } else {
        Input::PointerDown(kFinger, point);
        // "hold TARGET 0" would come to 0 frames, so it is raised to 1 to keep a frame between
        // finger down and finger up. A tap is the same with exactly 1.
        int frames = how == Touch::Hold ? std::max(1, FramesFor(s.args[1].number)) : 1;
        // The point is captured by value because this function has returned when the callback
        // runs. The finger lifts where it went down, even if the object has moved since.
        r.LetFrames(frames, [point] { Input::PointerUp(kFinger, point); });
    }
    return true;
}

bool Tap(const ScenarioRun& r, const ScenarioStep& s) {
    return TouchStep(r, s, Touch::Tap);
}
bool Press(const ScenarioRun& r, const ScenarioStep& s) {
    return TouchStep(r, s, Touch::Press);
}
bool Release(const ScenarioRun& r, const ScenarioStep& s) {
    return TouchStep(r, s, Touch::Release);
}
bool Hold(const ScenarioRun& r, const ScenarioStep& s) {
    return TouchStep(r, s, Touch::Hold);
}

bool Key(const ScenarioRun& r, const ScenarioStep& s) {
    Action act = Input::ActionByName(s.args[0].word);
    const std::string& how = s.args[1].word;
    // "down" and "up" set the state and let no frame pass, so several keys can be changed before
    // the game next runs. A key set down stays held until a step sets it up.
    if (how == "down" || how == "up") {
        Input::SetHeld(act, how == "down");
    } else {
        Input::SetHeld(act, true);
        // Here the word is a time: 0.5 holds the action for 30 frames, and 0 still holds it for
        // one.
        r.LetFrames(std::max(1, FramesFor(s.args[1].number)), [act] { Input::SetHeld(act, false); });
    }
    return true;
}

// Without the hook, or when it returns false, the step still succeeds but lets no frame pass.
bool Screenshot(const ScenarioRun& r, const ScenarioStep& s) {
    // The picture is taken once the next frame is drawn: let that frame run first.
    if (r.Hooks().screenshot && r.Hooks().screenshot(s.args[0].word)) r.LetFrames(1);
    return true;
}

// ---- steps that act at once ----

bool CheckCall(const ScenarioRun&, ScenarioStep& s, std::string& why) {
    const TypeInfo* t = s.args[0].target.GetShape().type;
    const std::string& name = s.args[1].word;
    // The target's type isn't known until the run, so Call finds the handler and checks its
    // argument then.
    if (!t) return true;  // only the live target tells
    const MethodInfo* m = MethodOf(t, name);
    if (!m) {
        // The live entity may be of a subtype that has the handler, so its absence here proves
        // nothing yet.
        if (ScenarioTarget::HasSubtypes(t)) return true;
        // The comma stores the reason and then yields false; the same form is used for errors
        // further down.
        return why = "'" + t->name + "' has no handler '" + name + "'", false;
    }
    // Arguments are the target, the handler's name and the optional word, so a size below 3 means
    // that no argument was written.
    if (m->arg == ArgKind::None) return s.args.size() < 3 || (why = "handler '" + name + "' takes no argument", false);
    if (s.args.size() < 3) return why = "handler '" + name + "' needs an argument", false;
    Value v;
    return ArgFor(m->arg, s.args[2].word, v, why);
}

bool Call(const ScenarioRun& r, const ScenarioStep& s) {
    const ScenarioTarget& target = s.args[0].target;
    const std::string& name = s.args[1].word;
    std::string why;
    Entity* on = nullptr;
    // A target whose whole text is a type's name may mean a static handler, which needs no entity.
    // If that type has no such handler, or it isn't static, the text is evaluated as an ordinary
    // target and `m` is looked up afresh.
    const TypeInfo* type = Registry::Find(target.Text());
    const MethodInfo* m = type ? Registry::FindMethod(type, name) : nullptr;
    if (!m || !m->isStatic) {
        ScenarioTarget::Result res;
        if (!target.Evaluate(r.GetWorld(), res, why)) return r.Fail(s, why);
        auto* e = std::get_if<Entity*>(&res.value);
        // The target can be found and still hold nothing, such as a reference field that is null.
        if (!e || !*e) return r.Fail(s, "'" + target.Text() + "' is none");
        on = *e;
        // May move `on` from the component to its object, so use `on` and not `res` from here on.
        m = MethodOf(on, name);
        if (!m) return r.Fail(s, "'" + TypeOf(on)->name + "' has no handler '" + name + "'");
    }
    Value arg;
    // Repeats what CheckCall tests, since that check lets targets of unknown type, or with
    // subtypes, through. A bad word is therefore Malformed even this late.
    if (m->arg != ArgKind::None) {
        if (s.args.size() < 3) return r.Malformed(s, "handler '" + name + "' needs an argument");
        if (!ArgFor(m->arg, s.args[2].word, arg, why)) return r.Malformed(s, why);
    }
    // The cast gives null for a static handler and for one that runs on an object, so Guard gets a
    // component only when one is the target.
    World::Guard(dynamic_cast<Component*>(on), m->name.c_str(), [&] { m->call(on, arg); });
    return true;
}

bool Teleport(const ScenarioRun& r, const ScenarioStep& s) {
    Object *from, *to;
    // Literals take an argument too: "to" is number 1, the destination number 2, "offset" number 3
    // and X Y Z are 4 to 6. Seven arguments thus mean that the tail is present.
    if (!TwoObjects(r, s, 0, 2, from, to)) return false;
    Vec3 offset(0.0f);
    if (s.args.size() == 7)
        offset = Vec3(static_cast<float>(s.args[4].number), static_cast<float>(s.args[5].number),
                      static_cast<float>(s.args[6].number));
    // The offset is along the destination's own axes. With the destination turned 90 degrees about
    // Y, "offset 0 0 2" lands 2 units along world X.
    from->SetPosition(to->Position() + to->Rotation() * offset);
    from->SetRotation(to->Rotation());
    // Clears motion from before the jump, which would otherwise carry the object away from its new
    // place. It works by field name, so a component takes part if its registered type has a
    // settable field of either name.
    for (auto& c : from->Components()) {
        const TypeInfo* t = c->Type();
        if (!t) continue;
        for (const char* f : {"velocity", "angularVelocity"})
            if (auto* fi = Registry::FindField(t, f); fi && fi->set) fi->set(c.get(), Vec3(0.0f));
    }
    return true;
}

bool CheckSet(const ScenarioRun&, ScenarioStep& s, std::string& why) {
    return CheckValue(StaticKind(s.args[0].target), s.args[1], why);
}

bool Set(const ScenarioRun& r, const ScenarioStep& s) {
    ScenarioTarget::Result res;
    std::string why;
    if (!s.args[0].target.Evaluate(r.GetWorld(), res, why)) return r.Fail(s, why);
    Value v;
    bool malformed;
    // The kind comes from the value the field holds now, which also covers targets whose kind was
    // unknown at reading.
    if (!ValueFor(r.GetWorld(), ScenarioValue::KindOf(res.value), s.args[1], v, why, malformed))
        return malformed ? r.Malformed(s, why) : r.Fail(s, why);
    const FieldInfo* f = res.field;
    // An index of 0 or more means one element of the field, otherwise the whole field is written.
    // A missing setter and a setter that returns false end in the same failure.
    bool ok = res.index >= 0 ? f->setElement && f->setElement(res.owner, res.index, v) : f->set && f->set(res.owner, v);
    if (!ok) return r.Fail(s, "field '" + f->name + "' cannot take " + s.args[1].word);
    return true;
}

bool CheckPref(const ScenarioRun&, ScenarioStep& s, std::string& why) {
    Value v;
    return ScenarioValue::Parse(PrefKindOf(s.args[0].word), s.args.back().word, v, why);
}

bool SetPref(const ScenarioRun& r, const ScenarioStep& s) {
    // The step's name isn't among the arguments: "set pref int KEY 5" gives "int", "KEY" and "5".
    if (!r.Hooks().prefWrite) return r.Fail(s, "this build has no preference store");
    Value v;
    std::string why;
    ScenarioValue::Parse(PrefKindOf(s.args[0].word), s.args[2].word, v, why);  // checked when read
    r.Hooks().prefWrite(s.args[1].word, v);
    return true;
}

bool Memory(const ScenarioRun&, const ScenarioStep& s) {
    // The MB placeholder allows at most 2^24, which fits an int.
    Device::SetSystemMemoryMB(static_cast<int>(s.args[0].number));
    return true;
}

bool Clock(const ScenarioRun&, const ScenarioStep& s) {
    // Only the wall clock moves, back for a negative number; no frame passes.
    WallClock::Advance(s.args[0].number);
    return true;
}

// As with the two advert steps below, a build without the hook only logs the line and the step
// succeeds.
bool AdsFill(const ScenarioRun& r, const ScenarioStep& s) {
    Log("scenario: ads fill " + s.args[0].word);
    if (r.Hooks().adsFill) r.Hooks().adsFill(s.args[0].word == "on");
    return true;
}

bool AdsReward(const ScenarioRun& r, const ScenarioStep&) {
    Log("scenario: ads reward");
    if (r.Hooks().adsReward) r.Hooks().adsReward();
    return true;
}

bool AdsClose(const ScenarioRun& r, const ScenarioStep&) {
    Log("scenario: ads close");
    if (r.Hooks().adsClose) r.Hooks().adsClose();
    return true;
}

bool LogLine(const ScenarioRun&, const ScenarioStep& s) {
    Log(s.args[0].word);
    return true;
}

// Writes a value to standard output (comparing runs, reading positions off a scene).
bool Print(const ScenarioRun& r, const ScenarioStep& s) {
    ScenarioTarget::Result res;
    std::string why;
    if (!s.args[0].target.Evaluate(r.GetWorld(), res, why)) return r.Fail(s, why);
    const char* name = s.args[0].word.c_str();
    // Nine significant digits are enough to tell any two floats apart, so the printed text of two
    // runs can be compared in place of the values.
    const Value& v = res.value;
    if (auto* p = std::get_if<Vec3>(&v))
        std::printf("%s = (%.9g, %.9g, %.9g)\n", name, p->x, p->y, p->z);
    else if (auto* x = std::get_if<float>(&v))
        std::printf("%s = %.9g\n", name, *x);
    else
        std::printf("%s = %s\n", name, ValueToString(v).c_str());
    // Flushed at once so that the line isn't left in the buffer if the program dies later in the
    // run.
    std::fflush(stdout);
    return true;
}

// ---- expectations ----

bool ExpectActivity(const ScenarioRun& r, const ScenarioStep& s, bool active) {
    Object* o;
    std::string why;
    // An object that isn't there fails both steps, so "expect inactive" can't be used to show that
    // an object is gone.
    if (!s.args[0].target.EvaluateObject(r.GetWorld(), o, why)) return r.Fail(s, why);
    if (o->ActiveSelf() != active) return r.Fail(s, std::string("it is ") + (o->ActiveSelf() ? "active" : "inactive"));
    return true;
}

bool ExpectActive(const ScenarioRun& r, const ScenarioStep& s) {
    return ExpectActivity(r, s, true);
}
bool ExpectInactive(const ScenarioRun& r, const ScenarioStep& s) {
    return ExpectActivity(r, s, false);
}

bool ExpectText(const ScenarioRun& r, const ScenarioStep& s) {
    Object* o;
    std::string why;
    if (!s.args[0].target.EvaluateObject(r.GetWorld(), o, why)) return r.Fail(s, why);
    // The first component with a field named "text" decides; later ones aren't looked at.
    for (auto& c : o->Components()) {
        const FieldInfo* f = c->Type() ? Registry::FindField(c->Type(), "text") : nullptr;
        if (!f) continue;
        Value v = f->get(c.get());
        // Compares whole values, so the text must match exactly and a "text" field holding another
        // kind never matches.
        if (!(v == Value(s.args[1].word))) return r.Fail(s, "the text is " + ValueToString(v));
        return true;
    }
    return r.Fail(s, "'" + o->Path() + "' has no text");
}

// Checks "VALUE" (and the operator) of a comparison against the kind it compares.
bool CheckComparison(Kind kind, const ScenarioArg& op, ScenarioArg& value, std::string& why) {
    Op o;
    // The result needn't be tested, because the table's literals let only operators reach this
    // point.
    ScenarioValue::ParseOp(op.word, o);
    if (!ScenarioValue::OpFits(o, kind))
        return why = "'" + op.word + "' cannot compare a " + ScenarioValue::KindName(kind), false;
    return CheckValue(kind, value, why);
}

bool CheckExpectValue(const ScenarioRun&, ScenarioStep& s, std::string& why) {
    return CheckComparison(StaticKind(s.args[0].target), s.args[1], s.args[2], why);
}

bool ExpectValue(const ScenarioRun& r, const ScenarioStep& s) {
    ScenarioTarget::Result res;
    std::string why;
    if (!s.args[0].target.Evaluate(r.GetWorld(), res, why)) return r.Fail(s, why);
    Op op;
    ScenarioValue::ParseOp(s.args[1].word, op);
    // CheckExpectValue may have had no kind to go by, so the operator and the expected value are
    // tested again against the live one.
    Kind kind = ScenarioValue::KindOf(res.value);
    if (!ScenarioValue::OpFits(op, kind))
        return r.Malformed(s, "'" + s.args[1].word + "' cannot compare a " + ScenarioValue::KindName(kind));
    Value expected;
    bool malformed;
    if (!ValueFor(r.GetWorld(), kind, s.args[2], expected, why, malformed))
        return malformed ? r.Malformed(s, why) : r.Fail(s, why);
    // Only the "~=" row has a fourth argument; reading it for another operator would go past the
    // end. In "~= 1 2 3 0.1" VALUE takes the first three words and leaves 0.1 as the tolerance.
    double tolerance = op == Op::Near ? s.args[3].number : 0.0;
    if (!ScenarioValue::Compare(res.value, op, expected, tolerance))
        return r.Fail(s, "found " + ValueToString(res.value));
    return true;
}

bool ExpectDistance(const ScenarioRun& r, const ScenarioStep& s) {
    Object *a, *b;
    if (!TwoObjects(r, s, 0, 1, a, b)) return false;
    Op op;
    ScenarioValue::ParseOp(s.args[2].word, op);
    float d = glm::length(a->Position() - b->Position());
    // Both sides are floats, so that like is compared with like. Objects 3 apart in X and 4 in Y
    // are at distance 5: "<= 5" holds and "< 5" fails.
    if (!ScenarioValue::Compare(d, op, static_cast<float>(s.args[3].number), 0.0))
        return r.Fail(s, "the distance is " + ValueToString(d));
    return true;
}

bool ExpectParent(const ScenarioRun& r, const ScenarioStep& s) {
    Object *child, *parent = nullptr;
    std::string why;
    if (!s.args[0].target.EvaluateObject(r.GetWorld(), child, why)) return r.Fail(s, why);
    // "none" leaves `parent` null, which is what an object without a parent reports. A named
    // parent must exist, even for "!=".
    if (s.args[2].word != "none" && !s.args[2].target.EvaluateObject(r.GetWorld(), parent, why)) return r.Fail(s, why);
    // Fails when the fact and the wish differ. For an object with no parent, "!= none" gives true
    // on the left and false on the right, so the step fails.
    if ((child->Parent() == parent) != (s.args[1].word == "=="))
        return r.Fail(s, "its parent is " + (child->Parent() ? child->Parent()->Path() : std::string("none")));
    return true;
}

bool CheckExpectPref(const ScenarioRun&, ScenarioStep& s, std::string& why) {
    return CheckComparison(PrefKindOf(s.args[0].word), s.args[2], s.args[3], why);
}

bool ExpectPref(const ScenarioRun& r, const ScenarioStep& s) {
    if (!r.Hooks().prefRead) return r.Fail(s, "this build has no preference store");
    Value actual, expected;
    std::string why;
    // An absent key fails whatever the operator, "!=" included; "expect pref absent" is the step
    // for that case.
    if (!r.Hooks().prefRead(s.args[0].word, s.args[1].word, actual)) return r.Fail(s, "the key is absent");
    ScenarioValue::Parse(PrefKindOf(s.args[0].word), s.args[3].word, expected, why);  // checked when read
    Op op;
    ScenarioValue::ParseOp(s.args[2].word, op);
    if (!ScenarioValue::Compare(actual, op, expected, 0.0)) return r.Fail(s, "found " + ValueToString(actual));
    return true;
}

bool ExpectPrefAbsent(const ScenarioRun& r, const ScenarioStep& s) {
    if (!r.Hooks().prefRead) return r.Fail(s, "this build has no preference store");
    Value v;
    // A read asks for one kind at a time, so the key counts as absent only when all three kinds
    // come back empty.
    for (const char* kind : {"int", "float", "text"})
        if (r.Hooks().prefRead(kind, s.args[0].word, v)) return r.Fail(s, "the key holds " + ValueToString(v));
    return true;
}

bool CheckLogLine(const ScenarioRun& r, ScenarioStep& s, std::string&) {
    // Done while reading because the run functions get a const step and could not store the id.
    s.args[0].id = r.Log().Intern(s.args[0].word);
    return true;
}

// Lines are consumed up to the one found, so successive expectations check their order.
bool ExpectLog(const ScenarioRun& r, const ScenarioStep& s) {
    // With A logged before B, expecting A and then B passes. Expecting B first consumes A as well,
    // so expecting A after that fails.
    if (!r.Log().Consume({s.args[0].id})) return r.Fail(s, "no such line was logged since the last expect log");
    return true;
}

bool ExpectNoLog(const ScenarioRun& r, const ScenarioStep& s) {
    // Consumes nothing, so a later "expect log" can still find the lines that were searched here.
    if (r.Log().Contains({s.args[0].id})) return r.Fail(s, "the line was logged since the last expect log");
    return true;
}

bool CheckAdCall(const ScenarioRun& r, ScenarioStep& s, std::string& why) {
    // An empty list means that the hooks name no choices, and any word is accepted.
    auto known = [](const std::vector<std::string>& list, const std::string& w) {
        return list.empty() || std::find(list.begin(), list.end(), w) != list.end();
    };
    auto join = [](const std::vector<std::string>& list) {
        std::string out;
        for (auto& w : list) out += (out.empty() ? "" : ", ") + w;
        return out;
    };
    const ScenarioHooks& h = r.Hooks();
    if (!known(h.adCallNames, s.args[0].word))
        return why = "unknown advert call '" + s.args[0].word + "' (" + join(h.adCallNames) + ")", false;
    if (s.args.size() > 1 && !known(h.adCorners, s.args[1].word))
        return why = "unknown corner '" + s.args[1].word + "' (" + join(h.adCorners) + ")", false;
    // The name and the corner, if there is one, both get the ids that AdCallOf passes on.
    for (auto& a : s.args) a.id = r.Ads().Intern(a.word);
    return true;
}

// A corner of -1 stands for a step that names none.
ScenarioLog::Want AdCallOf(const ScenarioStep& s) {
    return {s.args[0].id, s.args.size() > 1 ? s.args[1].id : -1};
}

// Calls are consumed up to the one found, as log lines are.
bool ExpectAdCall(const ScenarioRun& r, const ScenarioStep& s) {
    if (!r.Hooks().watchAdCalls) return r.Fail(s, "this build records no advert calls");
    if (!r.Ads().Consume(AdCallOf(s))) return r.Fail(s, "no such advert call since the last expect ads call");
    return true;
}

bool ExpectNoAdCall(const ScenarioRun& r, const ScenarioStep& s) {
    // Without a record there would be nothing to find and the step would pass while proving
    // nothing, so it fails instead.
    if (!r.Hooks().watchAdCalls) return r.Fail(s, "this build records no advert calls");
    if (r.Ads().Contains(AdCallOf(s))) return r.Fail(s, "the game made that call since the last expect ads call");
    return true;
}

// The shape keeps `usage` as a bare pointer, so pass a literal or other text that lives as long as
// the table.
ScenarioStepRow Row(const char* usage, bool (*run)(const ScenarioRun&, const ScenarioStep&),
                    bool (*check)(const ScenarioRun&, ScenarioStep&, std::string&) = nullptr) {
    return {ScenarioShape(usage), run, check};
}

}  // namespace

// Built on the first call and not changed afterwards, so the row pointers kept in steps stay
// valid. Order matters only among rows of the same name, where the first that fits is taken. A
// changed usage shifts the argument numbers its run and check functions use, literals included.
const std::vector<ScenarioStepRow>& ScenarioSteps::Table() {
    static const std::vector<ScenarioStepRow> rows = {
        Row("scene NAME", Scene),
        Row("wait SECONDS", Wait),
        Row("frames FRAMES", Frames),
        Row("tap TARGET", Tap),
        Row("press TARGET", Press),
        Row("release TARGET", Release),
        Row("hold TARGET SECONDS", Hold),
        Row("key ACTION down|up|SECONDS", Key),
        Row("call TARGET METHOD [ARG]", Call, CheckCall),
        Row("teleport TARGET to TARGET [offset X Y Z]", Teleport),
        Row("set pref int|float|text KEY VALUE", SetPref, CheckPref),
        Row("set FIELD VALUE...", Set, CheckSet),
        Row("memory MB", Memory),
        Row("clock +SECONDS|-SECONDS", Clock),
        Row("ads fill on|off", AdsFill),
        Row("ads reward", AdsReward),
        Row("ads close", AdsClose),
        Row("screenshot NAME", Screenshot),
        Row("log TEXT...", LogLine),
        Row("print FIELD", Print),
        Row("expect active TARGET", ExpectActive),
        Row("expect inactive TARGET", ExpectInactive),
        Row("expect text TARGET TEXT", ExpectText),
        Row("expect value FIELD ==|!=|<|<=|>|>= VALUE...", ExpectValue, CheckExpectValue),
        Row("expect value FIELD ~= VALUE... TOLERANCE", ExpectValue, CheckExpectValue),
        Row("expect distance TARGET TARGET <|<=|>|>= DISTANCE", ExpectDistance),
        Row("expect parent TARGET ==|!= none|TARGET", ExpectParent),
        Row("expect pref absent KEY", ExpectPrefAbsent),
        Row("expect pref int|float|text KEY ==|!=|<|<=|>|>= VALUE...", ExpectPref, CheckExpectPref),
        Row("expect log TEXT", ExpectLog, CheckLogLine),
        Row("expect no log TEXT", ExpectNoLog, CheckLogLine),
        Row("expect ads call NAME [CORNER]", ExpectAdCall, CheckAdCall),
        Row("expect no ads call NAME [CORNER]", ExpectNoAdCall, CheckAdCall),
    };
    return rows;
}

// `words` must hold at least one word, as the first is used untested in the error messages.
bool ScenarioSteps::Read(const std::vector<std::string>& words, const ScenarioRun& r, ScenarioStep& step,
                         std::string& why) {
    const auto& rows = Table();
    auto named = [&](const ScenarioStepRow& row) {
        // Compares whole words, so a line starting "expect logs" doesn't count as "expect log".
        size_t n = row.shape.NameWords();
        if (n > words.size()) return false;
        std::string name;
        for (size_t i = 0; i < n; ++i) name += (i ? " " : "") + words[i];
        return name == row.shape.Name();
    };
    // The rows whose name is the longest that starts the line.
    size_t nameWords = 0;
    for (const auto& row : rows)
        if (named(row)) nameWords = std::max(nameWords, row.shape.NameWords());
    if (nameWords == 0) {
        // Collects the steps that share the first word: "ads open" is answered with "ads fill, ads
        // reward, ads close". The space added to the word keeps "ad" from matching them.
        std::string names;
        for (const auto& row : rows)
            if (row.shape.Name().rfind(words[0] + " ", 0) == 0) names += (names.empty() ? "" : ", ") + row.shape.Name();
        if (names.empty()) return why = "unknown step '" + words[0] + "'", false;
        return why =
                   "unknown step '" + words[0] + (words.size() > 1 ? " " + words[1] : "") + "' (steps: " + names + ")",
               false;
    }
    std::vector<std::string> rest(words.begin() + static_cast<long>(nameWords), words.end());
    std::string usages;
    // Stays true while the rows tried differ from the line only in the number of words, which
    // decides how the error is worded.
    bool countOnly = true;
    for (const auto& row : rows) {
        if (row.shape.NameWords() != nameWords || !named(row)) continue;
        usages += (usages.empty() ? "" : " or ") + std::string(row.shape.Usage());
        ScenarioShape::Fit fit = row.shape.Match(rest);
        if (fit != ScenarioShape::Fit::Ok) {
            countOnly = countOnly && fit == ScenarioShape::Fit::Count;
            continue;
        }
        // The first row that fits settles the line: if a placeholder or the check then refuses a
        // word, that reason is returned and no other row is tried. The check comes last because it
        // works on the arguments Read has made.
        step.row = &row;
        if (!row.shape.Read(rest, step.args, why)) return false;
        return !row.check || row.check(r, step, why);
    }
    std::string name = rows.empty() ? "" : words[0];
    for (size_t i = 1; i < nameWords; ++i) name += " " + words[i];
    // "wait" alone gives "wrong number of words for 'wait': expected wait SECONDS". If a literal
    // was wrong in some row, the count isn't blamed and only the usages are listed, joined by
    // "or".
    why = (countOnly ? "wrong number of words for '" + name + "': expected " : "expected ") + usages;
    return false;
}

}  // namespace eng
