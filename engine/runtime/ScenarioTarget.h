#pragma once
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace eng {

class World;
class Object;
struct TypeInfo;
struct FieldInfo;

// A target expression of a scenario, read once when the script is loaded and evaluated against
// the live world when its step runs:
//   "City/Cars/Car3", "Garage/Car0/#6"    an object path (see ObjectPath)
//   "GameController#GameManager"          a component on it
//   "tag:Player", "tag-any:Crate"         the first object with that tag: active only, or any
//   "GameManager", "Time"                 a type name: its live instance, or its static fields
// followed by any of ".field", "[index]", "/child" (a name or "#N") and "#Type".
class ScenarioTarget {
public:
    // What a target names as far as the registry tells before a scene is loaded.
    struct Shape {
        const TypeInfo* type = nullptr;    // the entity's type; null when only the live value tells
        const FieldInfo* field = nullptr;  // the last field read (a plain value when `plain`)
        bool plain = false;                // ends on a plain value (a number, a text...)
        bool element = false;              // ends on an indexed array element
        bool endsOnField = false;          // the last step is a field or an array element
    };
    // The live result: the value, and the field it was read from when it ends on a field.
    struct Result {
        Value value;
        Entity* owner = nullptr;  // the field's owner (null for a static field)
        const FieldInfo* field = nullptr;
        int index = -1;  // the array element read, or -1
    };

    // Reads `text`; false with the reason for a malformed expression, an unknown component type or
    // a field that the registry says the type does not have.
    bool Compile(const std::string& text, std::string& why);
    const std::string& Text() const { return text_; }
    const Shape& GetShape() const { return shape_; }
    bool Empty() const { return text_.empty(); }

    // Evaluates against the live world; false with the reason when some part resolves to nothing.
    bool Evaluate(const World& world, Result& out, std::string& why) const;
    // The object the target names (a component's object); false when it names none.
    bool EvaluateObject(const World& world, Object*& out, std::string& why) const;

    // The object an entity is or sits on; the registered type of an entity (Object, Component or
    // the component's own).
    static Object* ObjectOf(Entity* e);
    static const TypeInfo* TypeOf(Entity* e);
    // Whether some registered type derives from `t` (its live instances may have more fields and
    // handlers than `t` lists).
    static bool HasSubtypes(const TypeInfo* t);

private:
    enum class Head { Path, Tag, TagAny, Type };
    struct Step {
        enum Kind { Field, Index, Child, Component } kind;
        std::string name;  // field, child segment or type name
        int index = 0;
    };
    bool Infer(std::string& why);

    std::string text_;
    Head head_ = Head::Path;
    std::string headName_;  // object path, tag or type name
    const TypeInfo* headType_ = nullptr;
    std::vector<Step> steps_;
    Shape shape_;
};

}  // namespace eng
