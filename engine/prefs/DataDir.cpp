#include "engine/prefs/DataDir.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace eng {
namespace fs = std::filesystem;

namespace {
constexpr const char* kApp = "siren-city";
// The file whose presence means a folder holds saved state.
constexpr const char* kStoreFile = "prefs.db";

// SDL's folder for the game, without the trailing slash; empty when SDL cannot name or make one.
std::string PlatformDataDir() {
    // No organisation: on Linux this is the folder the game has always used.
    char* p = SDL_GetPrefPath("", kApp);
    if (!p) return {};
    std::string dir = p;
    SDL_free(p);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool HoldsSavedState(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / kStoreFile, ec);
}
}  // namespace

std::string LegacyDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / kApp).string();
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] ? home : "";
    if (homeDir.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return "siren-city-data";
    return (fs::path(homeDir) / ".local" / "share" / kApp).string();
}

std::string ChooseDataDir(const std::string& platformDir, const std::string& legacyDir) {
    if (platformDir.empty()) return legacyDir;
    if (platformDir != legacyDir && !HoldsSavedState(platformDir) && HoldsSavedState(legacyDir)) return legacyDir;
    return platformDir;
}

std::string DefaultDataDir() {
#ifdef __ANDROID__
    std::string dir = PlatformDataDir();
    return dir.empty() ? std::string("siren-city-data") : dir;
#else
    // SDL takes a relative or empty XDG_DATA_HOME literally (a folder under the current one);
    // the XDG rules say to ignore it, as earlier versions did.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] != '/') return LegacyDataDir();
    return ChooseDataDir(PlatformDataDir(), LegacyDataDir());
#endif
}

bool EnsureDataDir(const std::string& dir, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "not a directory";
        return false;
    }
    return true;
}

}  // namespace eng
