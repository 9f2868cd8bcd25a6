/*
 * Reads a target expression into a head (tag, type or path) and a list of steps, then follows
 * those steps in a live world. Compile parses the text and ends in Infer, which walks the steps
 * through registry types to refuse bad fields early and to fill shape_. Evaluate makes the same
 * walk over real entities, so a rule changed in one walk has to change in the other. Evaluate
 * relies on a Compile that succeeded, since a failed one leaves a partly filled target behind.
 */
#include "engine/runtime/ScenarioTarget.h"

#include <cctype>
#include <climits>

#include "engine/core/ObjectPath.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/runtime/ScenarioValue.h"

namespace eng {
namespace {

// The cast matters: std::isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool EndsHead(char c) {
    return c == '.' || c == '/' || c == '#' || c == '[';
}

// Depth first, an object's own components before its children's. A destroyed object is skipped
// with its whole subtree, but the children of an inactive one are still searched, since liveOnly
// is tested on the component alone.
Component* FindInstance(const std::vector<std::unique_ptr<Object>>& list, const std::string& type, bool liveOnly) {
    for (auto& o : list) {
        if (o->IsDestroyed()) continue;
        for (auto& c : o->Components())
            if (c->Type() && c->Type()->IsA(type) && (!liveOnly || c->IsActiveAndEnabled())) return c.get();
        if (Component* c = FindInstance(o->Children(), type, liveOnly)) return c;
    }
    return nullptr;
}

// The first object with the tag, active or not.
Object* FindAnyTagged(const std::vector<std::unique_ptr<Object>>& list, const std::string& tag) {
    for (auto& o : list) {
        if (o->IsDestroyed()) continue;
        if (o->tag == tag) return o.get();
        if (Object* f = FindAnyTagged(o->Children(), tag)) return f;
    }
    return nullptr;
}

// The component of that type on the object (the last one when there are several).
Component* ComponentOf(const Object& o, const std::string& type) {
    Component* found = nullptr;
    for (auto& c : o.Components())
        if (c->Type() && c->Type()->IsA(type)) found = c.get();
    return found;
}

}  // namespace

bool ScenarioTarget::Compile(const std::string& text, std::string& why) {
    *this = ScenarioTarget();
    text_ = text;
    const size_t n = text.size();
    size_t i = 0;
    // The comma form used throughout sets `why` first and then returns false, as assignment binds
    // tighter than the comma.
    if (text.empty()) return why = "expected a target", false;
    bool tagAny = text.rfind("tag-any:", 0) == 0;
    if (tagAny || text.rfind("tag:", 0) == 0) {
        head_ = tagAny ? Head::TagAny : Head::Tag;
        i = tagAny ? 8 : 4;
        size_t s = i;
        while (i < n && !EndsHead(text[i])) ++i;
        headName_ = text.substr(s, i - s);
        if (headName_.empty()) return why = "expected a tag after '" + text.substr(0, s) + "'", false;
    } else {
        while (i < n && !EndsHead(text[i])) ++i;
        std::string word = text.substr(0, i);
        const TypeInfo* t = Registry::Find(word);
        // A registered name counts as a type when it stands alone or before '.' or '#'. "Car/Door"
        // and "Car[0]" are read as paths even if Car is registered, and so is the name of the base
        // object type.
        if (t && t != &Registry::ObjectType() && (i == n || text[i] == '.' || text[i] == '#')) {
            head_ = Head::Type;
            headType_ = t;
            headName_ = word;
        } else {
            // Start over, stopping just at '.' or '[', so that "Garage/Car0/#6" reaches ObjectPath
            // in one piece. A '#Type' goes along with it and becomes the first step.
            i = 0;
            while (i < n && text[i] != '.' && text[i] != '[') ++i;
            std::string pathText = text.substr(0, i);
            ObjectPath path(pathText);
            if (!path.Check(why)) return false;
            if (path.Path().empty()) return why = "expected an object path before '#' in '" + text + "'", false;
            headName_ = std::string(path.Path());
            if (!path.Type().empty()) steps_.push_back({Step::Component, std::string(path.Type())});
        }
    }
    auto readIdent = [&] {
        size_t s = i;
        while (i < n && IsIdentChar(text[i])) ++i;
        return text.substr(s, i - s);
    };
    while (i < n) {
        char c = text[i++];
        if (c == '.') {
            std::string name = readIdent();
            if (name.empty()) return why = "expected a field name after '.' in '" + text + "'", false;
            steps_.push_back({Step::Field, name});
        } else if (c == '[') {
            size_t close = text.find(']', i);
            if (close == std::string::npos) return why = "missing ']' in '" + text + "'", false;
            std::string index = text.substr(i, close - i);
            double x;
            // The INT_MAX bound keeps the cast to int below in range. ParseWhole reads a number
            // rather than digits, so "1e1" is index 10.
            if (!ScenarioValue::ParseWhole(index, 0, INT_MAX, x))
                return why = "expected an index from 0 up, not '" + index + "'", false;
            steps_.push_back({Step::Index, index, static_cast<int>(x)});
            i = close + 1;
        } else if (c == '/') {
            // A '#' ends the segment unless it comes first: "/#2" is one segment, a child index,
            // while "/Door#Lid" gives child Door and leaves the '#' for a component step.
            size_t s = i;
            while (i < n && text[i] != '/' && text[i] != '.' && text[i] != '[' && (text[i] != '#' || i == s)) ++i;
            std::string seg = text.substr(s, i - s);
            int index;
            if (seg.empty()) return why = "an empty segment in '" + text + "'", false;
            if (seg[0] == '#' && !ObjectPath::IsIndex(seg, index))
                return why = "'" + seg + "' is neither a name nor #N with N a child index", false;
            steps_.push_back({Step::Child, seg});
        } else if (c == '#') {
            std::string name = readIdent();
            if (name.empty()) return why = "expected a component type after '#' in '" + text + "'", false;
            steps_.push_back({Step::Component, name});
        } else {
            // Reached when a character cannot start a step, such as the '-' in ".my-field" after
            // readIdent stopped at "my".
            return why = std::string("unexpected '") + c + "' in '" + text + "'", false;
        }
    }
    for (const Step& s : steps_)
        if (s.kind == Step::Component && !Registry::Find(s.name))
            return why = "unknown component type '" + s.name + "'", false;
    return Infer(why);
}

// Follows the steps by type alone: `t` is the type reached so far, `array` an array field still
// waiting for its index. shape_ is written last, so after a failure it keeps the defaults Compile
// gave it.
bool ScenarioTarget::Infer(std::string& why) {
    Shape s;
    const TypeInfo* t = head_ == Head::Type ? headType_ : &Registry::ObjectType();
    const FieldInfo* array = nullptr;
    bool known = true;  // false once only the live value can tell the type
    // What reading the field (or one of its entries) lands on: an object, a plain value, or a
    // component of a type only the live value tells.
    auto land = [&](const FieldInfo& f, bool element) {
        auto kind = ScenarioValue::KindOfField(f, element);
        bool object = f.kind == (element ? "object[]" : "object");
        // An object reference goes on as the base object type. A component reference leaves `t`
        // null and `known` false, as its type is not fixed here.
        t = kind == ScenarioValue::Kind::Reference && object ? &Registry::ObjectType() : nullptr;
        s.plain = kind != ScenarioValue::Kind::Reference && kind != ScenarioValue::Kind::Unknown;
        known = t != nullptr || s.plain;
    };
    for (const Step& step : steps_) {
        if (s.plain) return why = "'" + s.field->name + "' holds a plain value: nothing can follow it", false;
        if (array && step.kind != Step::Index) return why = "'" + array->name + "' is an array: index it", false;
        // Once the type is unknown it stays so, and Evaluate checks the remaining steps. Skipping
        // them also keeps a null `t` from being used below.
        if (!known) continue;
        s.element = false;
        switch (step.kind) {
            case Step::Field: {
                const FieldInfo* f = Registry::FindField(t, step.name);
                // A component also gives access to its object's fields; Evaluate has the same
                // fallback.
                if (!f && t != &Registry::ObjectType()) f = Registry::ObjectType().FindField(step.name);
                // The live component may be of a derived type that does have the field, so it is
                // too early to refuse it.
                if (!f && HasSubtypes(t)) {
                    known = false;
                    break;
                }
                if (!f) return why = "'" + t->name + "' has no field '" + step.name + "'", false;
                s.field = f;
                if (f->length)
                    array = f;
                else
                    land(*f, false);
                break;
            }
            case Step::Index: {
                if (!array) return why = "unexpected '[' in '" + text_ + "'", false;
                s.element = true;
                land(*array, true);
                array = nullptr;
                break;
            }
            case Step::Child:
                t = &Registry::ObjectType();
                break;
            case Step::Component:
                t = Registry::Find(step.name);
                break;
        }
    }
    if (array) return why = "'" + array->name + "' is an array: index it", false;
    if (!known) s.field = nullptr;
    s.type = known && !s.plain ? t : nullptr;
    // Judged by the written steps, so it holds even when the type is unknown and s.field is null.
    s.endsOnField = !steps_.empty() && (steps_.back().kind == Step::Field || steps_.back().kind == Step::Index);
    shape_ = s;
    return true;
}

Object* ScenarioTarget::ObjectOf(Entity* e) {
    if (auto* o = dynamic_cast<Object*>(e)) return o;
    if (auto* c = dynamic_cast<Component*>(e)) return &c->GetObject();
    return nullptr;
}

// A component without a type of its own counts as the base component type. Anything else, null
// included, gives the object type, so Evaluate tests for null before asking.
const TypeInfo* ScenarioTarget::TypeOf(Entity* e) {
    if (auto* c = dynamic_cast<Component*>(e)) return c->Type() ? c->Type() : &Registry::ComponentType();
    return &Registry::ObjectType();
}

bool ScenarioTarget::HasSubtypes(const TypeInfo* t) {
    for (auto& other : Registry::All())
        if (other.get() != t)
            for (const TypeInfo* b = other->base; b; b = b->base)
                if (b == t) return true;
    return false;
}

bool ScenarioTarget::Evaluate(const World& world, Result& out, std::string& why) const {
    out = Result();
    Entity* cur = nullptr;
    const TypeInfo* staticType = nullptr;  // "Time" before ".timeScale"
    switch (head_) {
        case Head::Tag:
            cur = world.FindWithTag(headName_);
            if (!cur) return why = "no active object tagged '" + headName_ + "'", false;
            break;
        case Head::TagAny:
            cur = FindAnyTagged(world.Roots(), headName_);
            if (!cur) return why = "no object tagged '" + headName_ + "'", false;
            break;
        case Head::Type:
            // An active, enabled instance wins; failing that, a disabled one will do. With
            // neither, a static field can still be read, so this is no error yet.
            cur = FindInstance(world.Roots(), headName_, true);
            if (!cur) cur = FindInstance(world.Roots(), headName_, false);
            if (!cur) staticType = headType_;
            break;
        case Head::Path:
            cur = world.Find(headName_);
            if (!cur) return why = "no object at '" + headName_ + "'", false;
            break;
    }
    out.value = cur;
    const FieldInfo* array = nullptr;
    Entity* arrayOwner = nullptr;
    for (size_t k = 0; k < steps_.size(); ++k) {
        const Step& step = steps_[k];
        const bool last = k + 1 == steps_.size();
        switch (step.kind) {
            case Step::Field: {
                const TypeInfo* t = staticType ? staticType : (cur ? TypeOf(cur) : nullptr);
                if (!t) return why = "cannot read '." + step.name + "' of none", false;
                const FieldInfo* f = Registry::FindField(t, step.name);
                if (!f && !staticType && dynamic_cast<Component*>(cur)) {
                    f = Registry::ObjectType().FindField(step.name);
                    // The read moves to the component's object, so out.owner becomes that object
                    // for an instance field.
                    cur = ObjectOf(cur);
                }
                if (!f) return why = "'" + t->name + "' has no field '" + step.name + "'", false;
                if (staticType && !f->isStatic)
                    return why = "no live " + staticType->name + " for its field '" + step.name + "'", false;
                staticType = nullptr;
                out.owner = f->isStatic ? nullptr : cur;
                out.field = f;
                out.index = -1;
                // An array has no value by itself: it is remembered with its owner, and the index
                // step that follows reads the element.
                if (f->length) {
                    array = f;
                    arrayOwner = cur;
                    out.value = Value();
                    break;
                }
                out.value = f->get(out.owner);
                // An empty value leaves `cur` null. That is a valid final result, and a following
                // step reports it as none. A number or a text with another step after it is
                // refused at once.
                auto* e = std::get_if<Entity*>(&out.value);
                cur = e ? *e : nullptr;
                if (!e && !std::holds_alternative<std::monostate>(out.value) && !last)
                    return why = "'" + step.name + "' is not a reference", false;
                break;
            }
            case Step::Index: {
                if (!array) return why = "unexpected '['", false;
                // The length comes from the live array. With 3 entries, index 2 is the last one
                // accepted; negative ones were refused in Compile.
                int len = array->length(arrayOwner);
                if (step.index >= len)
                    return why = array->name + "[" + std::to_string(step.index) + "] is past the end (" +
                                 std::to_string(len) + " entries)",
                           false;
                out.index = step.index;
                // Entity arrays have `element`, which lets later steps go on from `cur`. The
                // others give a value, or an empty one without an accessor, and leave `cur` null.
                if (array->element) {
                    cur = array->element(arrayOwner, step.index);
                    out.value = cur;
                } else {
                    out.value = array->elementValue ? array->elementValue(arrayOwner, step.index) : Value();
                    cur = nullptr;
                }
                array = nullptr;
                break;
            }
            case Step::Child: {
                Object* o = ObjectOf(cur);
                if (!o) return why = "cannot take a child of none", false;
                Object* child = ObjectPath::FindSegment(o->Children(), step.name);
                if (!child) return why = "'" + o->Path() + "' has no child '" + step.name + "'", false;
                cur = child;
                // The target no longer ends on a field, so the owner, field and index of earlier
                // steps are dropped.
                out = Result();
                out.value = cur;
                break;
            }
            case Step::Component: {
                Object* o = ObjectOf(cur);
                if (!o) return why = "cannot take a component of none", false;
                Component* c = ComponentOf(*o, step.name);
                if (!c) return why = "'" + o->Path() + "' has no " + step.name, false;
                cur = c;
                out = Result();
                out.value = cur;
                break;
            }
        }
    }
    // Still set when a bare type name had no field after it: "Time" alone fails without a live
    // instance, while in "Time.timeScale" the field step cleared it.
    if (staticType) return why = "no live " + staticType->name, false;
    // Infer refuses this when it knows the types; here it catches an array behind a reference of
    // unknown type.
    if (array) return why = "'" + array->name + "' is an array: index it", false;
    return true;
}

bool ScenarioTarget::EvaluateObject(const World& world, Object*& out, std::string& why) const {
    Result r;
    if (!Evaluate(world, r, why)) return false;
    auto* e = std::get_if<Entity*>(&r.value);
    // A null reference, an empty value and a plain value all give null here; the message below
    // tells the last from the other two.
    out = e ? ObjectOf(*e) : nullptr;
    if (!out) {
        why = "'" + text_ + "' is " +
              (e || std::holds_alternative<std::monostate>(r.value) ? "none"
                                                                    : "not an object (" + ValueToString(r.value) + ")");
        return false;
    }
    return true;
}

}  // namespace eng
