/*
 * Turns JSON scene text into objects and components in a World, in two passes. The first creates
 * the object tree, expands prefabs and queues each component's JSON in pending_; the second, at
 * the end of Build, loads the queued fields, when reference targets already exist. Faults in the
 * data are collected as SceneProblem entries with a file and a JSON pointer, and a single one
 * makes LoadText roll the scene back. Callbacks stay suspended from the start of building until
 * the outcome is known, and only a scene without problems has its roots activated. The parsed
 * documents are held in docs_ and prefabs_, because the queue points into them.
 */
#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/io/Assets.h"

namespace eng {

// An empty pointer means the whole document and is printed as "/", as in "scenes/a.json: /:
// reason".
std::string SceneProblem::ToString() const { return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + reason; }

// Escapes one key for use inside a JSON pointer: "a/b~c" becomes "a~1b~0c". Going character by
// character keeps the "~" of an inserted escape from being escaped again.
std::string JsonPointerKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Accepts "#" followed by digits alone, so "#12" gives 12, while "#" and "#1a" are left to be
// looked up as child names. `idx` is written only when the result is true.
static bool IsIndexSegment(const std::string& seg, long& idx) {
    if (seg.size() < 2 || seg[0] != '#') return false;
    for (size_t i = 1; i < seg.size(); ++i)
        if (seg[i] < '0' || seg[i] > '9') return false;
    idx = std::strtol(seg.c_str() + 1, nullptr, 10);
    return true;
}

// Walks `path` down from `base`, one segment at a time: "Arm/#2" takes the child named Arm, then
// its ChildAt(2). Empty segments and "." stay in place, so "Arm//Hand" equals "Arm/Hand" and an
// empty path gives `base`. The first step that finds nothing ends the walk with null.
Object* FindRelative(Object* base, const std::string& path) {
    Object* at = base;
    size_t start = 0;
    while (at && start < path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        long idx;
        if (seg.empty() || seg == ".") {
        } else if (IsIndexSegment(seg, idx)) {
            at = at->ChildAt(static_cast<int>(idx));
        } else {
            at = at->FindChild(seg);
        }
        // Needed after the last segment: npos + 1 wraps to 0, and the walk would start again from
        // the first segment.
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

// Resolves references while the loader applies fields; problems go to the loader.
class SceneLoader::Binder : public FieldBinder {
public:
    Binder(SceneLoader& l, const Pending& p) : l_(l), p_(p) {}
    // A path of "." or one starting with "./" is taken from the entry's relative root, any other
    // from the whole world. Both "." and "./" leave an empty remainder, which FindRelative answers
    // with the root itself. A miss is reported here as well as returned as null, and that report
    // is enough to reject the scene.
    Object* ResolveObject(const std::string& path, const std::string& pointer) override {
        Object* o = nullptr;
        if (path.rfind("./", 0) == 0 || path == ".") {
            o = p_.relativeRoot ? FindRelative(p_.relativeRoot, path.size() > 2 ? path.substr(2) : "") : nullptr;
        } else {
            o = l_.world_.Find(path);
        }
        if (!o) Error(pointer, "no object at path '" + path + "'");
        return o;
    }
    // Reports under the file the entry came from, which for a prefab's own components is the
    // prefab file, not the scene.
    void Error(const std::string& pointer, const std::string& reason) override { l_.Problem(p_.file, pointer, reason); }
    std::string AssetPath(const std::string& relative) override { return relative; }

private:
    // Both references are borrowed; Build makes a Binder for one pending entry and drops it before
    // the next.
    SceneLoader& l_;
    const Pending& p_;
};

SceneLoader::SceneLoader(World& world, std::string scenesDir) : world_(world), dir_(std::move(scenesDir)) {}

// Writes through problems_, which LoadText points at the caller's list, so nothing may report this
// way before LoadText has set it.
void SceneLoader::Problem(const std::string& file, const std::string& ptr, const std::string& reason) {
    problems_->push_back({file, ptr, reason});
}

// Scene and prefab files come through the asset reader: `dir` is a folder under the data root
// ("scenes") or an absolute one (--scenes DIR); `name` never leaves it.
static bool ReadFile(const std::string& dir, const std::string& name, std::string& out) {
    std::string why;
    return Assets::ReadFrom(dir, name, out, why);
}

// Deepest nesting of arrays and objects a scene or prefab file may have. Deeper text is refused
// before it is parsed, so no copy or message of a value recurses without bound.
constexpr int kMaxJsonDepth = 256;

// Every failure of the JSON reader (syntax, numbers it cannot hold) becomes `error`.
static std::unique_ptr<Json> ParseJson(const std::string& text, std::string& error) {
    if (!JsonNestingWithin(text, kMaxJsonDepth)) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return nullptr;
    }
    try {
        return std::make_unique<Json>(Json::parse(text));
    } catch (const Json::exception& e) {
        error = JsonErrorText(e);
        return nullptr;
    }
}

bool SceneLoader::Load(const std::string& name, std::vector<SceneProblem>& problems) {
    // The joined path only labels problems; reading takes the folder and the name separately.
    std::string file = dir_ + "/" + name + ".json";
    std::string text;
    if (!ReadFile(dir_, name + ".json", text)) {
        // Pushed straight to the caller's list, since problems_ is not set until LoadText runs.
        problems.push_back({file, "", "cannot read the scene file"});
        return false;
    }
    return LoadText(text, file, problems);
}

bool SceneLoader::LoadText(const std::string& text, const std::string& file, std::vector<SceneProblem>& problems) {
    problems_ = &problems;
    // The caller's list may already hold entries from elsewhere, so success means no growth, not
    // an empty list. With 2 entries before and 3 after Build, the load fails.
    size_t before = problems.size();
    std::string error;
    auto doc = ParseJson(text, error);
    if (!doc) {
        Problem(file, "", "not valid JSON: " + error);
        return false;
    }
    // pending_ keeps raw pointers into this document, so it has to outlive the field pass. Holding
    // it by unique_ptr also keeps its address fixed when docs_ grows.
    docs_.push_back(std::move(doc));
    // Stays false if Build throws, which leads into the same rollback as a reported problem.
    bool ok = false;
    try {
        ok = Build(*docs_.back(), file) && problems.size() == before;
    } catch (const Json::exception& e) {
        // A value read without a look at its type first; the field loaders report their own.
        Problem(file, "", JsonErrorText(e));
    }
    if (!ok) {
        // One sweep for the whole scene: a big file that fails at its end rolls back in linear time.
        world_.DestroyImmediate(created_);
        created_.clear();
        // Build empties the queue itself when it runs to its end, but not when an exception leaves
        // it early; the entries left would name destroyed components.
        pending_.clear();
        world_.suspendCallbacks = false;
        return false;
    }
    // Callbacks come back before activation, when fields and references are already in place. The
    // systems are told last, once each root has been activated.
    world_.suspendCallbacks = false;
    for (Object* root : created_) world_.ActivateTree(root);
    created_.clear();
    for (auto* s : world_.Systems()) s->OnSceneLoaded();
    return true;
}

// Returns false only when the document has the wrong overall shape. Other problems are recorded
// and building goes on, so one load can report many of them; LoadText notices them by the length
// of the list.
bool SceneLoader::Build(const Json& doc, const std::string& file) {
    if (!doc.is_object()) {
        Problem(file, "", "a scene file is a JSON object with an \"objects\" array");
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "objects" && key != "description") Problem(file, "/" + JsonPointerKey(key), "unknown key");
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        Problem(file, "/objects", "missing or not an array");
        return false;
    }
    pending_.clear();
    // Objects exist without their field values until the second pass, so callbacks must wait.
    // LoadText lifts this on both success and failure.
    world_.suspendCallbacks = true;
    const Json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        Object* o = BuildObject(objects[i], file, "/objects/" + std::to_string(i), nullptr, nullptr, 0);
        // Only roots are listed, since activation works on whole trees. A rejected entry gives
        // null but has already reported its problem.
        if (o) created_.push_back(o);
    }
    // Fields last: references may point at any object of the scene.
    for (const Pending& p : pending_) {
        Binder binder(*this, p);
        const TypeInfo* type = p.component->Type();
        for (auto& [key, value] : p.fields->items()) {
            // For a component entry, AddComponents has already used "type" to choose what to
            // create; it is not a field.
            if (key == "type") continue;
            std::string ptr = p.pointer + "/" + JsonPointerKey(key);
            const FieldInfo* f = Registry::FindField(type, key);
            if (!f) {
                Problem(p.file, ptr, "'" + type->name + "' has no field '" + key + "'");
                continue;
            }
            if (!f->load) {
                Problem(p.file, ptr, "field '" + key + "' of '" + type->name + "' cannot be set in a scene");
                continue;
            }
            // Caught per field, so one bad value does not hide problems in the fields after it.
            try {
                f->load(p.component, value, binder, ptr);
            } catch (const Json::exception& e) {
                Problem(p.file, ptr, JsonErrorText(e));
                continue;
            }
            // Measures the component after loading, not the JSON. With a minLength of 4, an array
            // loaded with 3 entries is reported.
            if (f->minLength > 0 && f->length && f->length(p.component) < f->minLength)
                Problem(p.file, ptr,
                        "'" + key + "' has " + std::to_string(f->length(p.component)) + " entries; the script uses " +
                            std::to_string(f->minLength));
        }
    }
    // Arrays the script indexes must be present even when the file leaves them out.
    std::set<std::pair<const Component*, std::string_view>> setSomewhere;  // filled on first need
    bool filled = false;
    for (const Pending& p : pending_) {
        // Base types are walked too, so an inherited array is checked like the component's own.
        for (const TypeInfo* t = p.component->Type(); t; t = t->base)
            for (auto& f : t->fields)
                if (f.minLength > 0 && !p.fields->contains(f.name) && f.length && f.length(p.component) < f.minLength) {
                    // One component can have several entries: its own and one per override that
                    // patches it. A field missing from this entry may be set by another, so the
                    // (component, key) pairs of the whole queue are gathered, once, before
                    // anything is called missing. A value that was set but too short has already
                    // been reported above. The stored views point at keys in the parsed documents,
                    // which are still alive here.
                    if (!filled)  // an override may set it
                        for (const Pending& q : pending_)
                            for (auto& [key, value] : q.fields->items()) setSomewhere.emplace(q.component, key);
                    filled = true;
                    if (!setSomewhere.count({p.component, f.name}))
                        Problem(p.file, p.pointer,
                                "'" + t->name + "." + f.name + "' needs " + std::to_string(f.minLength) + " entries");
                }
    }
    pending_.clear();
    return true;
}

// Parses a prefab on first use and returns the cached document afterwards; prefabs_ owns it and
// the pointer stays good as the map grows. Failures are not cached, so each use reports them
// again. A missing prefab is reported at the place that names it, bad content under the prefab's
// own path.
const Json* SceneLoader::Prefab(const std::string& name, const std::string& file, const std::string& ptr) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second.get();
    std::string path = dir_ + "/prefabs/" + name + ".json";
    std::string text;
    // The name must be a single file name. The tests come before ReadFile in the condition, so a
    // name with ".." or "/" is refused without a read, even one like "a..b".
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        !ReadFile(dir_, "prefabs/" + name + ".json", text)) {
        Problem(file, ptr, "no prefab '" + name + "'");
        return nullptr;
    }
    std::string error;
    auto doc = ParseJson(text, error);
    if (!doc) {
        Problem(path, "", "not valid JSON: " + error);
        return nullptr;
    }
    if (!doc->is_object()) {
        Problem(path, "", "a prefab file is one object");
        return nullptr;
    }
    // A note for readers (which script writes the file), as in a scene file; not an object key.
    if (auto d = doc->find("description"); d != doc->end()) {
        if (!d->is_string()) {
            Problem(path, "/description", "expected a string");
            return nullptr;
        }
        // Removed before caching, because ApplyObjectKeys would report it as an unknown key on
        // each use.
        doc->erase(d);
    }
    return (prefabs_[name] = std::move(doc)).get();
}

// Sets the object's own keys at once, unlike component fields, which are queued. A bad key does
// not stop the rest. BuildObject passes allowStructure as true and deals with those keys itself;
// ApplyOverrides passes false, so "children" in a patch is an unknown key.
bool SceneLoader::ApplyObjectKeys(Object* o, const Json& j, const std::string& file, const std::string& ptr, bool allowStructure) {
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        std::string p = ptr + "/" + JsonPointerKey(key);
        if (key == "name") {
            if (value.is_string()) o->name = value.get<std::string>();
            else Problem(file, p, "expected a string"), ok = false;
        } else if (key == "tag") {
            if (value.is_string()) o->tag = value.get<std::string>();
            else Problem(file, p, "expected a string"), ok = false;
        } else if (key == "active") {
            if (value.is_boolean()) o->SetActive(value.get<bool>());
            else Problem(file, p, "expected true or false"), ok = false;
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Value v;
            std::string why;
            if (!JsonToValue(value, v, "vec3", &why)) {
                Problem(file, p, why);
                ok = false;
                continue;
            }
            Vec3 x = std::get<Vec3>(v);
            if (key == "position")
                o->local.position = x;
            else if (key == "rotation")
                o->local.rotation = QuatFromEuler(x);
            else
                o->local.scale = x;
        } else if (allowStructure &&
                   (key == "components" || key == "children" || key == "prefab" || key == "overrides")) {
            // handled by the caller
        } else {
            Problem(file, p, "unknown key");
            ok = false;
        }
    }
    return ok;
}

// Attaches the components and queues their JSON without loading any field. A bad entry is skipped,
// but pointers keep using the array index, so they still match the file.
void SceneLoader::AddComponents(Object* o, const Json& list, const std::string& file, const std::string& ptr, Object* relRoot) {
    if (!list.is_array()) {
        Problem(file, ptr, "expected an array of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        std::string p = ptr + "/" + std::to_string(i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Problem(file, p, "a component needs a \"type\"");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* t = Registry::Find(typeName);
        // A registered type without a create function cannot be attached, and gets the same
        // message as an unknown name.
        if (!t || !t->create) {
            Problem(file, p + "/type", "unknown component type '" + typeName + "'");
            continue;
        }
        Component* comp = o->Attach(Registry::Create(*t));
        pending_.push_back({comp, &c, file, p, relRoot});
    }
}

void SceneLoader::ApplyOverrides(Object* root, const Json& overrides, const std::string& file, const std::string& ptr, Object* relRoot) {
    if (!overrides.is_object()) {
        Problem(file, ptr, "expected an object of path: patch");
        return;
    }
    for (auto& [path, patch] : overrides.items()) {
        std::string p = ptr + "/" + JsonPointerKey(path);
        if (!patch.is_object()) {
            Problem(file, p, "expected an object");
            continue;
        }
        // "Path#Type" patches a component, "Path" the object itself.
        ObjectPath ref(path);
        // "Arm/Hand#Light" splits into the path "Arm/Hand" and the type "Light". An empty path
        // patches the prefab root.
        std::string objPath(ref.Path()), typeName(ref.Type());
        Object* target = FindRelative(root, objPath);
        if (!target) {
            Problem(file, p, "the prefab has no object at '" + objPath + "'");
            continue;
        }
        if (typeName.empty()) {
            ApplyObjectKeys(target, patch, file, p, false);
            continue;
        }
        Component* comp = nullptr;
        // IsA lets a base type's name match a derived component. The loop does not stop at a
        // match, so with several the last one is patched.
        for (auto& c : target->Components())
            if (c->Type() && c->Type()->IsA(typeName)) comp = c.get();
        if (!comp) {
            Problem(file, p, "object '" + objPath + "' has no component '" + typeName + "'");
            continue;
        }
        // Queued behind the prefab's own entry for this component, so it loads later: with speed 3
        // in the prefab and 5 here, 5 is loaded last.
        pending_.push_back({comp, &patch, file, p, relRoot});
    }
}

// Creates one object and, by recursion, its children; null means the object was refused and a
// problem recorded. A non-null result can still have problems below it, since refused children are
// just left out.
Object* SceneLoader::BuildObject(const Json& j, const std::string& file, const std::string& ptr, Object* parent, Object* relRoot, int depth) {
    if (!j.is_object()) {
        Problem(file, ptr, "expected an object");
        return nullptr;
    }
    // Both child levels and prefab expansions add one, so a prefab that holds itself as a child
    // uses two per round and ends here. Scene roots start at 0, so 64 is the deepest level still
    // built.
    if (depth > 64) {
        Problem(file, ptr, "objects nested too deep (a prefab that contains itself?)");
        return nullptr;
    }
    Object* o = nullptr;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) {
            Problem(file, ptr + "/prefab", "expected a prefab name");
            return nullptr;
        }
        std::string name = j["prefab"].get<std::string>();
        const Json* pj = Prefab(name, file, ptr + "/prefab");
        if (!pj) return nullptr;
        if (pj->contains("prefab")) {
            Problem(dir_ + "/prefabs/" + name + ".json", "/prefab", "prefabs do not nest at the root");
            return nullptr;
        }
        std::string pfile = dir_ + "/prefabs/" + name + ".json";
        // The prefab's file and an empty pointer make problems inside it point at its own text.
        // The null relRoot makes the new object the base for "./" in the prefab.
        o = BuildObject(*pj, pfile, "", parent, nullptr, depth + 1);
        if (!o) return nullptr;
        // The keys beside "prefab" replace what the prefab set: a position here is not added to
        // the prefab's. "name" may be left out, and the prefab's name then stays.
        ApplyObjectKeys(o, j, file, ptr, true);
        // Runs before the components and children listed beside "prefab" are added, so overrides
        // reach only what the prefab itself brought.
        if (j.contains("overrides")) ApplyOverrides(o, j["overrides"], file, ptr + "/overrides", o);
    } else {
        if (!j.contains("name") || !j["name"].is_string()) {
            Problem(file, ptr + "/name", "an object needs a name");
            return nullptr;
        }
        o = world_.CreateObject(j["name"].get<std::string>(), parent);
        if (!relRoot) relRoot = o;  // "./" inside a prefab is the prefab root
        ApplyObjectKeys(o, j, file, ptr, true);
    }
    // What is listed beside "prefab" resolves "./" from the prefab's root; a plain object hands on
    // the base it was given. Under a root Robot, "./Leg" on its child Arm means Robot's Leg, not
    // Arm's.
    Object* rel = j.contains("prefab") ? o : relRoot;
    if (j.contains("components")) AddComponents(o, j["components"], file, ptr + "/components", rel);
    if (j.contains("children")) {
        const Json& ch = j["children"];
        if (!ch.is_array()) Problem(file, ptr + "/children", "expected an array");
        else
            for (size_t i = 0; i < ch.size(); ++i)
                BuildObject(ch[i], file, ptr + "/children/" + std::to_string(i), o, rel, depth + 1);
    }
    return o;
}

}  // namespace eng
