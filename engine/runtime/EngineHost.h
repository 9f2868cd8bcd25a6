#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/runtime/RunOptions.h"
#include "engine/runtime/ScenarioPlayer.h"

namespace eng {

// Owns the world and the engine's systems for one run, headless or windowed, and runs frames:
//   1. input (systems' OnInput: UI hit testing and button handlers)
//   2. fixed physics steps   3. Update   4. sequences   5. LateUpdate, end-of-frame sequences
//   6. deferred destruction and scene loads   7. (windowed) render and present
class EngineHost {
public:
    explicit EngineHost(RunOptions options);
    ~EngineHost();

    // Creates the systems, opens the store and loads the first scene. False: exit with ExitCode().
    bool Boot();
    // One frame of `dt` seconds (steps 1-6).
    void Frame(float dt);
    // The window went to the background (commit the store).
    void OnBackground();
    // Ends the run: commits the store and unloads the scene.
    void Shutdown();

    bool QuitRequested() const;
    // A scenario player on this host's world and hooks, with the script at `path` loaded;
    // nullptr with "FILE:LINE: reason" in `error` for a malformed or unreadable script.
    std::unique_ptr<ScenarioPlayer> OpenScenario(const std::string& path, std::string& error);
    int ExitCode() const { return exitCode_; }
    World& GetWorld() { return *world_; }
    const RunOptions& Options() const { return options_; }

    // Adds a system the host owns (the windowed runtime adds the renderer).
    template <class T, class... A>
    T* AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = s.get();
        world_->AddSystem(raw);
        systems_.push_back(std::move(s));
        return raw;
    }

    // Game hooks: registering the game's types and making its run-long services.
    static inline std::function<void()> registerGameTypes;
    static inline std::function<void(EngineHost&)> onBoot;
    // Things done at background/quit by modules (store commit).
    std::vector<std::function<void()>> onBackground;
    std::vector<std::function<void()>> onShutdown;
    // What modules offer the scenario player (UI presses, adverts, store reads, screenshots).
    ScenarioHooks scenarioHooks;

private:
    RunOptions options_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    int exitCode_ = 0;
    bool shutDown_ = false;
};

// Registers every engine module's component types (once per process).
void RegisterEngineTypes();
// Adds every engine module's systems to the host.
void AddEngineSystems(EngineHost& host);

}  // namespace eng
