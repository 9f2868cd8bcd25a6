#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneLoader.h"

namespace eng {

// Loads scenes by name. A load asked for during a frame happens at its end: the old scene's
// objects are destroyed (persistent objects and statics survive), then the new one is built.
class SceneManager {
public:
    static SceneManager& Instance();
    // The shipped scenes' folder under the data root (engine/io/Assets.h).
    static constexpr const char* kShippedDir = "scenes";
    // Folder of the scene files: one under the data root when relative (the shipped scenes/),
    // else the absolute folder that --scenes names.
    void SetScenesDir(const std::string& dir) { dir_ = dir; }
    const std::string& ScenesDir() const { return dir_; }
    // Asks for scene `name` to be loaded at the end of this frame.
    static void LoadScene(const std::string& name);
    // Loads at once (boot, tests). False when the scene is bad; see Problems().
    bool LoadNow(const std::string& name);
    // Name of the scene that is loaded now.
    const std::string& ActiveScene() const { return active_; }
    // Problems of the last failed load; the runtime exits with status 2 on them.
    const std::vector<SceneProblem>& Problems() const { return problems_; }
    bool Failed() const { return failed_; }

private:
    std::string dir_ = kShippedDir;
    std::string active_;
    std::vector<SceneProblem> problems_;
    bool failed_ = false;
};

}  // namespace eng
