// siren-city: the game's executable. Windowed by default; --headless runs the same engine with
// no window, optionally playing a scenario script.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsCli.h"
#include "engine/io/Assets.h"
#include "engine/runtime/DeviceInsets.h"
#include "engine/runtime/EngineHost.h"
#include "engine/runtime/HeadlessRuntime.h"
#include "engine/runtime/WindowedRuntime.h"
#include "game/GameManifest.h"
#include "game/GameTypes.h"
#include "game/platform/RecordingAdService.h"

namespace {

// Turns the command line into one RunOptions value and hands it to the prefs tool or to an engine
// host. The data root is taken from the arguments first; a single left-to-right pass then checks
// each value as it is read, so the first bad one ends the program with status 2 before a host
// exists. Defaults that depend on an option being absent are filled in only after that pass. The
// game's type registration and boot hook are static members of EngineHost, set before the host is
// built and run.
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
    "  --screenshots DIR   where screenshots are written (default: screenshots/ in the data directory)\n"
    "  --safe-area L,T,R,B screen edges kept clear, in logical pixels (a phone's notch and corners)\n"
    "  --assets DIR        the game's data folder (holding scenes/ and assets/; default: beside the game)\n"
    "  --quiet             do not echo info log lines\n"
    "  --help, --version\n";

// Longest headless run --seconds may ask for: a year of game time.
constexpr double kMaxSeconds = 366.0 * 86400.0;

// Only prints and hands back the status; it does not exit, so callers write `return Refuse(...)`.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 2;
}

// A whole number in [lo, hi], all of `s`.
bool ParseInt(const std::string& s, long lo, long hi, int& out) {
    // strtol reads an empty string as 0 with nothing left over, so the checks below could not tell
    // it from a real zero.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // errno catches numbers too long for a long, *end catches leftovers as in "12MB", and the
    // range keeps the cast to int exact for the bounds used here. `out` is untouched on failure.
    if (errno || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// A finite number of seconds above 0, all of `s`.
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "nan" and "inf". A NaN would pass both comparisons, since each is false
    // for it, so isfinite has to reject it.
    if (errno || *end || !std::isfinite(v) || v <= 0 || v > kMaxSeconds) return false;
    out = v;
    return true;
}

// Why `path` cannot be played as a scenario script, or "" when it can.
std::string ScenarioProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form reports failure instead of throwing. It follows links, so a link to a
    // script counts as a regular file.
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return "--scenario " + path + ": no such file";
    // Tested ahead of the general check, which would also reject a directory but with a vaguer
    // message.
    if (fs::is_directory(st)) return "--scenario " + path + ": is a directory, not a scenario script";
    if (!fs::is_regular_file(st)) return "--scenario " + path + ": is not a regular file";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    // Where the game's data (scenes/, assets/) is read from, before anything reads it.
    if (std::string why; !eng::Assets::TakeRootFlag(argc, argv, why)) return Refuse(why);
    eng::RunOptions o;
    std::vector<std::string> prefsArgs;
    bool prefsMode = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // After the word prefs, everything but --data-dir goes to the prefs tool unread, so a
        // negative value is not taken for an unknown option: `prefs set KEY int -5 --data-dir D`
        // leaves set, KEY, int, -5 here and D in o.dataDir.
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
                   a == "--ads" || a == "--size" || a == "--seconds" || a == "--screenshots" || a == "--safe-area" ||
                   a == "--assets") {
            // An empty value is refused like a missing one, because an empty dataDir or firstScene
            // means "not given" further down.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "error: %s needs a value\n%s", a.c_str(), kUsage);
                return 2;
            }
            // Steps past the value, so the loop does not read it again as an option.
            std::string v = argv[++i];
            if (a == "--scenario") {
                if (std::string why = ScenarioProblem(v); !why.empty()) return Refuse(why);
                o.scenario = v;
            } else if (a == "--scenes") {
                std::error_code ec;
                // With an error_code, a path that is missing or cannot be examined gives false
                // rather than an exception.
                if (!std::filesystem::is_directory(v, ec)) return Refuse("--scenes " + v + ": not a directory");
                o.scenesDir = v;
            } else if (a == "--scene") {
                o.firstScene = v;
            } else if (a == "--data-dir") {
                o.dataDir = v;
            } else if (a == "--screenshots") {
                o.screenshotDir = v;
            } else if (a == "--memory-mb") {
                // 1 << 24 is the 16777216 named in the message; change both together.
                if (!ParseInt(v, 1, 1 << 24, o.memoryMb))
                    return Refuse("--memory-mb needs a whole number of megabytes from 1 to 16777216, not '" + v + "'");
            } else if (a == "--ads") {
                if (v != "online" && v != "offline" && v != "slow")
                    return Refuse("--ads takes online, offline or slow");
                o.ads = v;
            } else if (a == "--size") {
                // "800x600" splits at index 3 into "800" and "600". In "800x600x2" the second part
                // is "600x2", which ParseInt refuses for its leftover "x2".
                size_t x = v.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !ParseInt(v.substr(0, x), 320, 16384, w) ||
                    !ParseInt(v.substr(x + 1), 200, 16384, h))
                    return Refuse("--size takes WIDTHxHEIGHT (at least 320x200, at most 16384x16384), not '" + v + "'");
                o.width = w;
                o.height = h;
            } else if (a == "--assets") {
                // Taken before the options (the reader is rooted there already).
            } else if (a == "--safe-area") {
                std::string why;
                if (!eng::DeviceInsets::Parse(v, o.safeArea, why)) return Refuse("--safe-area: " + why);
                // Records that the option was given, which insets of all zeros could not show by
                // themselves.
                o.safeAreaSet = true;
            } else if (a == "--seconds") {
                if (!ParseSeconds(v, o.maxSeconds))
                    return Refuse("--seconds takes a number of seconds above 0 and at most 31622400, not '" + v + "'");
            }
        } else {
            // Bare words end up here too, such as a script's path given without --scenario.
            std::fprintf(stderr, "error: unknown option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // Waits for the end of the loop because --data-dir may come after the prefs words. No host is
    // created on this path.
    if (prefsMode)
        return eng::RunPrefsCli(prefsArgs, o.dataDir.empty() ? eng::DefaultDataDir() : o.dataDir, std::cout, std::cerr);

    eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
    eng::EngineHost::onBoot = [](eng::EngineHost& host) {
        // Scenarios see the advert calls the game makes (`expect ads call`).
        host.scenarioHooks.watchAdCalls = RecordingAdService::Watch;
        // The two name lists are fetched when the hook runs, while Watch above is only stored for
        // a later call.
        host.scenarioHooks.adCallNames = RecordingAdService::CallNames();
        host.scenarioHooks.adCorners = RecordingAdService::CornerNames();
    };
    // An explicit --scene wins; the manifest is consulted only when none was given.
    if (o.firstScene.empty()) o.firstScene = GameManifest::Instance().firstScene;
    eng::EngineHost host(o);
    // The host lives on main's stack and is lent to either runner, whose result becomes the exit
    // status.
    if (o.headless) return eng::RunHeadless(host);
    return eng::RunWindowed(host);
}
