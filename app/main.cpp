// siren-city: the game's executable. Windowed by default; --headless runs the same engine with
// no window, optionally playing a scenario script.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/runtime/EngineHost.h"
#include "engine/runtime/HeadlessRuntime.h"
#ifdef SC_HAS_GAME
#include "game/GameManifest.h"
#include "game/GameTypes.h"
#endif
#ifdef SC_HAS_WINDOW
#include "engine/runtime/WindowedRuntime.h"
#endif
#ifdef SC_HAS_PREFS
#include "engine/prefs/PrefsCli.h"
#include "engine/prefs/DataDir.h"
#endif
#include <iostream>

namespace {

const char* kUsage =
    "usage: siren-city [options]\n"
    "       siren-city prefs list|get KEY|set KEY int|float|text VALUE [--data-dir DIR]\n"
    "options:\n"
    "  --headless          run without a window or audio device (fixed 1/60 s frames)\n"
    "  --scenario FILE     play a scenario script (exit 0 when every step held, 1 on a failed step,\n"
    "                      2 for a malformed script or a bad scene)\n"
    "  --scenes DIR        load scene files from DIR instead of the shipped ones\n"
    "  --scene NAME        first scene (default: the game's own, the splash screen)\n"
    "  --data-dir DIR      where the saved state lives (default: the user data directory)\n"
    "  --memory-mb N       device memory the game sees, in MB (default: the machine's)\n"
    "  --ads MODE          advert fill: online, offline or slow (default online)\n"
    "  --gles              ask for an OpenGL ES 3.0 context (default OpenGL 3.3 core)\n"
    "  --size WxH          window size (default 1280x720)\n"
    "  --seconds S         headless without a scenario: stop after S seconds of game time\n"
    "  --screenshots DIR   where screenshots are written (default ./screenshots)\n"
    "  --quiet             do not echo info log lines\n"
    "  --help, --version\n";

bool NeedValue(int i, int argc, const char* opt) {
    if (i + 1 < argc) return true;
    std::fprintf(stderr, "error: %s needs a value\n%s", opt, kUsage);
    return false;
}

bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!end || *end || v <= 0 || v > 1 << 24) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    eng::RunOptions o;
    std::vector<std::string> prefsArgs;
    bool prefsMode = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (prefsMode && a != "--data-dir") {
            prefsArgs.push_back(a);
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("siren-city %s\n", SC_VERSION);
            return 0;
        } else if (a == "prefs") {
            prefsMode = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--scenario" || a == "--scenes" || a == "--scene" || a == "--data-dir" || a == "--memory-mb" ||
                   a == "--ads" || a == "--size" || a == "--seconds" || a == "--screenshots") {
            if (!NeedValue(i, argc, a.c_str())) return 2;
            std::string v = argv[++i];
            if (a == "--scenario") o.scenario = v;
            else if (a == "--scenes") o.scenesDir = v;
            else if (a == "--scene") o.firstScene = v;
            else if (a == "--data-dir") o.dataDir = v;
            else if (a == "--screenshots") o.screenshotDir = v;
            else if (a == "--memory-mb") {
                if (!ParseInt(v.c_str(), o.memoryMb)) {
                    std::fprintf(stderr, "error: --memory-mb needs a positive number of megabytes\n");
                    return 2;
                }
            } else if (a == "--ads") {
                if (v != "online" && v != "offline" && v != "slow") {
                    std::fprintf(stderr, "error: --ads takes online, offline or slow\n");
                    return 2;
                }
                o.ads = v;
            } else if (a == "--size") {
                int w = 0, h = 0;
                if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 320 || h < 200) {
                    std::fprintf(stderr, "error: --size takes WIDTHxHEIGHT\n");
                    return 2;
                }
                o.width = w;
                o.height = h;
            } else if (a == "--seconds") {
                o.maxSeconds = std::atof(v.c_str());
            }
        } else {
            std::fprintf(stderr, "error: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (prefsMode) {
#ifdef SC_HAS_PREFS
        return eng::RunPrefsCli(prefsArgs, o.dataDir.empty() ? eng::DefaultDataDir() : o.dataDir, std::cout, std::cerr);
#else
        std::fprintf(stderr, "error: this build has no preference store\n");
        return 2;
#endif
    }
#ifdef SC_HAS_GAME
    eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
    if (o.firstScene.empty()) o.firstScene = GameManifest::Get().firstScene;
#endif
    eng::EngineHost host(o);
    if (o.headless) return eng::RunHeadless(host);
#ifdef SC_HAS_WINDOW
    return eng::RunWindowed(host);
#else
    std::fprintf(stderr, "error: this build has no window support yet; use --headless\n");
    return 2;
#endif
}
