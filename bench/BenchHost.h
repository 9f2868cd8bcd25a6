#pragma once
// A headless game for whole-process benchmarks: boots a scene, optionally plays a setup scenario
// (board a car, hold the throttle...) and then runs plain frames.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/EngineHost.h"
#include "engine/runtime/ScenarioPlayer.h"
#include "game/GameTypes.h"

namespace bench {

struct Args {
    std::string scene = "Sandbox";
    std::string setup;  // scenario played before measuring
    double seconds = 60;
    int memoryMb = 0;  // device memory the game sees (0: the machine's); picks the city's density
};

inline Args ParseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--setup" && i + 1 < argc)
            a.setup = argv[++i];
        else if (s == "--seconds" && i + 1 < argc)
            a.seconds = std::atof(argv[++i]);
        else if (s == "--memory-mb" && i + 1 < argc)
            a.memoryMb = std::atoi(argv[++i]);
        else
            a.scene = s;
    }
    return a;
}

// Boots the host on the scene and plays the setup scenario to its end. False on failure.
// `loaded` (when given) sees the scene once it is loaded, before its first frame.
inline bool Start(eng::EngineHost& host, const Args& a, const std::function<bool(eng::EngineHost&)>& loaded = {}) {
    eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
    if (!host.Boot()) return false;
    if (loaded && !loaded(host)) return false;
    if (a.setup.empty()) return true;
    std::string error;
    auto opened = host.OpenScenario(a.setup, error);
    if (!opened) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    eng::ScenarioPlayer& player = *opened;
    while (true) {
        player.BeforeFrame();
        if (player.Done()) break;
        host.Frame(1.0f / 60.0f);
    }
    if (player.ExitCode() != 0) std::fprintf(stderr, "setup failed: %s\n", player.Failure().c_str());
    return player.ExitCode() == 0;
}

inline eng::RunOptions Options(const Args& a) {
    eng::RunOptions o;
    o.headless = true;
    o.quiet = true;
    o.firstScene = a.scene;
    if (a.memoryMb > 0) o.memoryMb = a.memoryMb;
    // Every run starts from a fresh saved state (a first run of the game), removed at exit.
    static const std::string dir = [] {
        std::string d = "/tmp/siren-city-bench-" + std::to_string(::getpid());
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all("/tmp/siren-city-bench-" + std::to_string(::getpid()), e);
        });
        return d;
    }();
    o.dataDir = dir;
    return o;
}

}  // namespace bench
