/*
 * Takes a run from start to end: Boot resets the process-wide state and builds a world, Frame
 * steps it, and Shutdown takes it down. Boot must come first, since Frame and OpenScenario use the
 * world it makes. A failed scene load becomes a non-zero exit code, which also makes QuitRequested
 * true, so the loop around Frame learns of it by asking.
 */
#include "engine/runtime/EngineHost.h"

#include <filesystem>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace eng {

EngineHost::EngineHost(RunOptions options) : options_(std::move(options)) {}

EngineHost::~EngineHost() { Shutdown(); }

bool EngineHost::Boot() {
    // Static, so another host booted in the same process resets the state below but does not
    // register the types twice.
    static bool registered = false;
    if (!registered) {
        RegisterEngineTypes();
        if (registerGameTypes) registerGameTypes();
        registered = true;
    }
    LogSink::SetEcho(!options_.quiet);
    Time::Reset();
    Input::Reset();
    Device::ResetQuit();
    if (options_.memoryMb > 0) Device::SetSystemMemoryMB(options_.memoryMb);
    Screen::width = options_.width;
    Screen::height = options_.height;
    Screen::safeInsets = options_.safeAreaSet ? options_.safeArea : ScreenInsets{};
    world_ = std::make_unique<World>();
    AddEngineSystems(*this);
    // The game's services are made here, before the first scene loads and may look for them.
    if (onBoot) onBoot(*this);
    auto& scenes = SceneManager::Instance();
    std::error_code ec;  // a relative --scenes DIR is relative to the working folder
    scenes.SetScenesDir(options_.scenesDir.empty() ? std::string(SceneManager::kShippedDir)
                                                   : std::filesystem::absolute(options_.scenesDir, ec).string());
    // Which scene opens first is the game's decision (the executable passes it in).
    if (options_.firstScene.empty()) {
        LogError("no first scene to open (--scene NAME)");
        exitCode_ = 2;
        return false;
    }
    if (!scenes.LoadNow(options_.firstScene)) {
        exitCode_ = 2;
        return false;
    }
    return true;
}

void EngineHost::Frame(float dt) {
    world_->Frame(dt);
    Input::EndFrame();
    if (SceneManager::Instance().Failed()) exitCode_ = 2;
}

std::unique_ptr<ScenarioPlayer> EngineHost::OpenScenario(const std::string& path, std::string& error) {
    auto player = std::make_unique<ScenarioPlayer>(*world_);
    player->hooks = scenarioHooks;
    if (!player->Load(path, error)) return nullptr;
    return player;
}

bool EngineHost::QuitRequested() const { return Device::QuitRequested() || exitCode_ != 0; }

void EngineHost::OnBackground() {
    for (auto& f : onBackground) f();
}

void EngineHost::Shutdown() {
    // The destructor comes here as well: nothing is left to do after an explicit Shutdown, or when
    // Boot never made a world.
    if (shutDown_ || !world_) return;
    shutDown_ = true;
    // The hooks run while the world and the systems still exist, because modules capture pointers
    // to them.
    for (auto& f : onShutdown) f();
    world_->Clear();
    world_.reset();
    // Destroyed after the world, which was given raw pointers to these systems.
    systems_.clear();
}

}  // namespace eng
