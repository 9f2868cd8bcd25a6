#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace eng {



// What the scene loader needs to resolve references and report problems while it applies fields.
class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    // Object at a path from the scene root, or nullptr (after reporting the dangling path).
    virtual Object* ResolveObject(const std::string& path, const std::string& pointer) = 0;
    // Records a problem at a JSON pointer.
    virtual void Error(const std::string& pointer, const std::string& reason) = 0;
    // Root of prefab-relative file paths (sprites, sounds).
    virtual std::string AssetPath(const std::string& relative) = 0;
};

struct MethodInfo;

// One button binding: target, handler and its argument.
struct ActionBinding {
    Handle target;
    const MethodInfo* method = nullptr;
    Value arg;
};
// The handlers bound to a UI event, called in order.
struct ActionList {
    std::vector<ActionBinding> actions;
    // Calls every bound handler (a missing target or reference ends only that handler).
    void Invoke() const;
    bool Empty() const { return actions.empty(); }
};

enum class ArgKind { None, Bool, Int, Float, String };

// A registered field or property of a type.
struct FieldInfo {
    std::string name;
    std::string kind;        // "int", "float", "object", "ref<RigidBody>", "object[]"... for messages
    bool isStatic = false;
    int minLength = 0;       // arrays: the length the scripts index
    std::function<void(Entity* inst, const Json&, FieldBinder&, const std::string& pointer)> load;
    std::function<Value(Entity* inst)> get;
    std::function<bool(Entity* inst, const Value&)> set;
    std::function<int(Entity* inst)> length;                 // arrays
    std::function<Entity*(Entity* inst, int index)> element;  // arrays of references
    std::function<Value(Entity* inst, int index)> elementValue;  // arrays of plain values
    std::function<bool(Entity* inst, int index, const Value&)> setElement;  // arrays: writes one entry
    std::function<void(Entity* inst)> nameRef;  // gives a reference member its name for warnings
    // Arrays: the length the scripts index; a shorter array in a scene file is reported.
    FieldInfo& MinLength(int n) {
        minLength = n;
        return *this;
    }
};

// A handler that a button or a scenario can call by name.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool isStatic = false;
    std::function<void(Entity* inst, const Value&)> call;
};

// A registered component type: how to make it and its fields and handlers by name.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract bases
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    bool IsA(const std::string& typeName) const;
};

// Converts scene JSON to plain values (shared by every field loader). Numbers must fit the
// field: an int in 32 bits, a float finite in 32 bits. `why` (when given) gets the reason of a
// refusal ("expected int, found "x"", "9999999999 is out of range for int").
bool JsonToValue(const Json& j, Value& out, const std::string& kind, std::string* why = nullptr);
Vec3 JsonVec3(const Json& j, bool& ok);
Vec4 JsonColor(const Json& j, bool& ok);
// A JSON number as a finite 32-bit float; false for anything else (1e39 does not fit).
bool JsonFloat(const Json& j, float& out);
// A short text of a JSON value for messages (long values are cut).
std::string JsonSnippet(const Json& j);
// The reason of a JSON library error without the library's "[json.exception...]" prefix.
std::string JsonErrorText(const std::exception& e);
// False when arrays and objects in `text` nest deeper than `maxDepth` (strings are skipped);
// checked before parsing, since copying or printing a value recurses once per level.
bool JsonNestingWithin(std::string_view text, int maxDepth);

// The builder a class fills in its `Describe` function: one line per field and handler.
template <class T>
class FieldTable {
public:
    explicit FieldTable(TypeInfo& info) : info_(info) {}

    // Instance field; the member's type picks the loader.
    template <class M>
    FieldInfo& Field(const char* name, M T::*member);
    // Class-wide field (survives scene loads); readable and writable by the scenario player.
    template <class M>
    FieldInfo& Static(const char* name, M* member);
    // A property reached through accessors (`enabled`, `isPlaying`, `value`...).
    template <class G, class S>
    FieldInfo& Property(const char* name, G getter, S setter);
    // A handler without argument or with one bool/int/float/string argument.
    MethodInfo& Method(const char* name, void (T::*fn)());
    MethodInfo& Method(const char* name, void (T::*fn)(bool));
    MethodInfo& Method(const char* name, void (T::*fn)(int));
    MethodInfo& Method(const char* name, void (T::*fn)(float));
    MethodInfo& Method(const char* name, void (T::*fn)(const std::string&));
    // A class-wide handler.
    MethodInfo& StaticMethod(const char* name, void (*fn)());

private:
    TypeInfo& info_;
};

// Every registered type by name.
class Registry {
public:
    // Registers T (which must have `static void Describe(FieldTable<T>&)`) under `name`, below `base`.
    template <class T>
    static TypeInfo& Register(const char* name, const char* baseName = nullptr, bool creatable = true);
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* FindByType(std::type_index t);
    // Field by name on the type or its bases.
    static const FieldInfo* FindField(const TypeInfo* t, const std::string& name);
    static const MethodInfo* FindMethod(const TypeInfo* t, const std::string& name);
    // Makes a component of a registered type.
    static std::unique_ptr<Component> Create(const TypeInfo& t);
    // Names every reference member of a component after its field (for MissingReference warnings).
    static void NameReferences(Component* c);
    // Pseudo type for plain objects (SetActive and friends).
    static const TypeInfo& ObjectType();
    // Fields every component has ("enabled"), looked up after a type's own.
    static const TypeInfo& ComponentType();
    static const std::vector<std::unique_ptr<TypeInfo>>& All();

private:
    static std::vector<std::unique_ptr<TypeInfo>>& Types();
};

}  // namespace eng

#include "engine/core/RegistryImpl.h"
