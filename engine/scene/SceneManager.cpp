/*
 * Replaces the current world's content with a named scene, either at once or through a closure
 * parked in the world.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

namespace eng {

SceneManager& SceneManager::Instance() {
    static SceneManager m;
    return m;
}

void SceneManager::LoadScene(const std::string& name) {
    World& w = World::Current();
    // Captures the name by value, since the caller's string may be gone when this runs.
    w.deferredSceneLoad = [name] { Instance().LoadNow(name); };
}

bool SceneManager::LoadNow(const std::string& name) {
    World& w = World::Current();
    w.Clear();
    problems_.clear();
    SceneLoader loader(w, dir_);
    if (!loader.Load(name, problems_)) {
        failed_ = true;
        for (auto& p : problems_) LogError(p.ToString());
        return false;
    }
    failed_ = false;
    active_ = name;
    Log("Scene loaded: " + name);
    return true;
}

}  // namespace eng
