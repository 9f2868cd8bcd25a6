/*
 * Resolves relative data names to files under one root folder and reads them whole into a string,
 * up to a size limit. Read and relative ReadPath calls go through ReadFrom, which checks the name,
 * joins it to the root and hands the path to ReadRw. The root is shared by all calls: it is
 * searched for on first use, and TakeRootFlag or SetRoot replaces it, so either should run before
 * the first data file is wanted. Failures come back as false with a reason in the caller's string.
 */
#include "engine/io/Assets.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace eng {
namespace {

namespace fs = std::filesystem;

// A function-local static, so the search runs on the first call of Root or SetRoot and not during
// program start-up.
std::string& RootStore() {
    static std::string root = Assets::FindRoot("");
    return root;
}

// Accepts both slash styles and a drive letter on every platform, so "/a", "\a" and "C:a" all
// count as absolute.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// An empty folder must leave the name as it is: with the empty Android root, a leading slash would
// stop the name from reading inside the APK.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Reads the whole of `path` through SDL_RWops, never more than `maxBytes`.
bool ReadRw(const std::string& path, std::string& bytes, std::string& why, size_t maxBytes) {
    bytes.clear();
#ifndef __ANDROID__
    // A device or a pipe would never end, and a folder opens but reads nothing: plain files only.
    // (Inside an APK the names are never any of those, and the file system cannot see them.)
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return why = "no such file: " + path, false;
#endif
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return why = "cannot open " + path + " (" + SDL_GetError() + ")", false;
    const Sint64 size = SDL_RWsize(rw);
    // An early refusal before anything is read. SDL reports an unknown size as a negative number,
    // which skips this test and leaves the limit to the loop.
    if (size > 0 && static_cast<uint64_t>(size) > maxBytes) {
        SDL_RWclose(rw);
        return why = path + " is larger than " + std::to_string(maxBytes >> 20) + " MB", false;
    }
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[16384];
    for (;;) {
        const size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (got == 0) break;
        // Checked before the append, so the string never grows past the limit even when the
        // reported size was missing or too small.
        if (bytes.size() + got > maxBytes) {
            SDL_RWclose(rw);
            bytes.clear();
            return why = path + " is larger than " + std::to_string(maxBytes >> 20) + " MB", false;
        }
        bytes.append(chunk, got);
    }
    SDL_RWclose(rw);
    return true;
}

}  // namespace

bool Assets::IsSafeName(const std::string& name, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = "'" + name + "': " + reason;
        return false;
    };
    // The tests run in order and the first that fails gives the reason. Backslashes are refused
    // because the split below knows only '/', and a NUL because it would cut the path short at
    // c_str().
    if (name.empty()) return refuse("an empty name");
    if (IsAbsolute(name)) return refuse("an absolute path (data names are relative)");
    if (name.find('\\') != std::string::npos) return refuse("a backslash in the name");
    if (name.find('\0') != std::string::npos) return refuse("a NUL in the name");
    std::string_view rest(name);
    // Compares whole parts, so "scenes/../x" is refused at its second part while "a..b/x" passes.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..") return refuse("a '..' part (data names stay inside the data folder)");
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

bool Assets::ReadFrom(const std::string& folder, const std::string& relativePath, std::string& bytes, std::string& why,
                      size_t maxBytes) {
    bytes.clear();
    if (!IsSafeName(relativePath, &why)) return false;
    // With the root "/game", folder "mods" and name "a.json" give "/game/mods/a.json"; an absolute
    // folder leaves the root out.
    const std::string base = IsAbsolute(folder) ? folder : folder.empty() ? Root() : Join(Root(), folder);
    return ReadRw(Join(base, relativePath), bytes, why, maxBytes);
}

bool Assets::Read(const std::string& relativePath, std::string& bytes, std::string& why, size_t maxBytes) {
    return ReadFrom("", relativePath, bytes, why, maxBytes);
}

bool Assets::ReadPath(const std::string& path, std::string& bytes, std::string& why, size_t maxBytes) {
    if (IsAbsolute(path)) return ReadRw(path, bytes, why, maxBytes);
    return Read(path, bytes, why, maxBytes);
}

bool Assets::Exists(const std::string& relativePath) {
    if (!IsSafeName(relativePath)) return false;
    const std::string path = Join(Root(), relativePath);
#ifndef __ANDROID__
    std::error_code ec;
    return fs::is_regular_file(path, ec);
#else
    // Files inside the APK are not visible to std::filesystem, so opening one is the test.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw) SDL_RWclose(rw);
    return rw != nullptr;
#endif
}

const std::string& Assets::Root() {
    return RootStore();
}

void Assets::SetRoot(const std::string& dir) {
    RootStore() = dir;
}

bool Assets::LooksLikeRoot(const std::string& dir) {
    // The error code keeps the checks from throwing; a folder that cannot be examined counts as
    // not a root.
    std::error_code ec;
    return fs::is_directory(fs::path(dir) / "assets", ec) && fs::is_directory(fs::path(dir) / "scenes", ec);
}

std::string Assets::FindRoot(const std::string& flagDir, std::string* where) {
    auto take = [&](const std::string& dir, const char* how) {
        if (where) *where = how;
        return dir;
    };
    // A given folder is taken unchecked; TakeRootFlag tests it before calling.
    if (!flagDir.empty()) return take(flagDir, "--assets");
#ifdef __ANDROID__
    // Relative names read inside the APK's assets.
    return take("", "the app package");
#else
    // SDL allocates this string, so it is copied and freed at once. Null means SDL could not tell,
    // and the search moves on to the fallbacks.
    if (char* base = SDL_GetBasePath()) {
        const fs::path exe(base);
        SDL_free(base);
        std::error_code ec;
        for (const fs::path& dir : {exe, exe / "..", exe / ".." / "share" / "siren-city"}) {
            if (LooksLikeRoot(dir.string())) {
                // Folds the ".." away, so "/opt/game/bin/.." becomes "/opt/game"; if that fails,
                // the unfolded path still works.
                const fs::path clean = fs::weakly_canonical(dir, ec);
                return take(ec ? dir.string() : clean.string(), "beside the executable");
            }
        }
    }
    // A developer build run from its build folder reads the checkout it was built from. Setting
    // SIREN_CITY_SOURCE_DATA=0 turns that off, to prove an installed tree needs nothing else.
    const char* allow = std::getenv("SIREN_CITY_SOURCE_DATA");
    // Only the exact value "0" turns this off; an unset variable or any other text keeps the
    // source folder.
    if (!allow || std::strcmp(allow, "0") != 0) return take(SC_SOURCE_DIR, "the source folder");
    return take(".", "the working folder");
#endif
}

bool Assets::TakeRootFlag(int argc, const char* const* argv, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") != 0) continue;
        // An empty folder is refused because FindRoot would take it as no flag at all.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return why = "--assets needs a folder", false;
        const std::string dir = argv[i + 1];
        if (!LooksLikeRoot(dir)) return why = "--assets " + dir + ": no assets/ and scenes/ folders there", false;
        std::error_code ec;
        // Made absolute so that a later change of working folder does not move the root. Only the
        // first flag on the command line is used.
        const fs::path abs = fs::absolute(dir, ec);
        SetRoot(FindRoot(ec ? dir : abs.string()));
        return true;
    }
    return true;
}

}  // namespace eng
