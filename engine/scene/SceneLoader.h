#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

// One problem found in a scene or prefab file.
struct SceneProblem {
    std::string file;
    std::string pointer;  // JSON pointer inside `file`
    std::string reason;
    // "file: /objects/3/components/0/mass: expected float, found "heavy""
    std::string ToString() const;
};

// Builds a scene's objects from its JSON file (and the prefabs it names), validates everything
// and only then activates the objects. A scene with problems leaves nothing behind.
class SceneLoader {
public:
    // `scenesDir`: a folder under the data root ("scenes") or an absolute one.
    SceneLoader(World& world, std::string scenesDir);
    // Loads <scenesDir>/<name>.json into the world. False with `problems` filled when the file is bad.
    bool Load(const std::string& name, std::vector<SceneProblem>& problems);
    // Loads a scene from JSON text (tests); `file` names it in problems.
    bool LoadText(const std::string& text, const std::string& file, std::vector<SceneProblem>& problems);

private:
    struct Pending {
        Component* component;
        const Json* fields;
        std::string file;
        std::string pointer;
        Object* relativeRoot;  // for "./" paths inside prefabs
    };
    class Binder;
    bool Build(const Json& doc, const std::string& file);
    Object* BuildObject(const Json& j, const std::string& file, const std::string& ptr, Object* parent, Object* relRoot, int depth);
    bool ApplyObjectKeys(Object* o, const Json& j, const std::string& file, const std::string& ptr, bool allowStructure);
    void AddComponents(Object* o, const Json& list, const std::string& file, const std::string& ptr, Object* relRoot);
    void ApplyOverrides(Object* root, const Json& overrides, const std::string& file, const std::string& ptr, Object* relRoot);
    const Json* Prefab(const std::string& name, const std::string& file, const std::string& ptr);
    void Problem(const std::string& file, const std::string& ptr, const std::string& reason);

    World& world_;
    std::string dir_;
    std::vector<SceneProblem>* problems_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Object*> created_;
    std::map<std::string, std::unique_ptr<Json>> prefabs_;
    std::vector<std::unique_ptr<Json>> docs_;
};

// Escapes a key for use inside a JSON pointer.
std::string JsonPointerKey(const std::string& key);
// Object at a path relative to `base` ("A/B", "#3/#0", "" for base itself), or nullptr.
Object* FindRelative(Object* base, const std::string& path);

}  // namespace eng
