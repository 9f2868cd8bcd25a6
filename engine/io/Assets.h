#pragma once
#include <cstddef>
#include <string>

namespace eng {

// The game's data files: scene and prefab files, models, sounds, images, fonts and settings,
// named relative to one data root that holds `assets/` and `scenes/`. Reads go through SDL_RWops,
// so on Android a relative name reads inside the APK's assets. Names are relative: an absolute
// name or one with a ".." part is refused, so data cannot reach outside its folder.
class Assets {
public:
    // Largest file the reader returns; a longer one is refused rather than read whole.
    static constexpr size_t kMaxBytes = size_t{256} << 20;

    // Reads `relativePath` under the data root ("scenes/Mainmenu.json", "assets/fonts/DejaVuSans.ttf").
    // On failure `bytes` is empty and `why` says what went wrong.
    static bool Read(const std::string& relativePath, std::string& bytes, std::string& why,
                     size_t maxBytes = kMaxBytes);
    // Reads `relativePath` under `folder`: an absolute folder is used as it stands (a --scenes
    // DIR, a test's own files), a relative one sits under the data root ("" is the root itself).
    static bool ReadFrom(const std::string& folder, const std::string& relativePath, std::string& bytes,
                         std::string& why, size_t maxBytes = kMaxBytes);
    // Reads a file by a path given on the command line or by a test: absolute, or under the data root.
    static bool ReadPath(const std::string& path, std::string& bytes, std::string& why, size_t maxBytes = kMaxBytes);
    // True when `relativePath` names a file under the data root that can be read.
    static bool Exists(const std::string& relativePath);
    // True for a name the reader accepts: not empty, relative, no ".." part, no backslash or NUL.
    static bool IsSafeName(const std::string& relativePath, std::string* why = nullptr);

    // The data root in use; found at first use (see FindRoot) unless SetRoot chose one. "" on
    // Android: the APK's assets folder.
    static const std::string& Root();
    // Roots every later read at `dir`.
    static void SetRoot(const std::string& dir);
    // Where the data is: `flagDir` when given, else a folder holding `assets/` and `scenes/` beside
    // the executable, one level up, or in `share/siren-city` one level up (the installed tree),
    // else the source folder of a developer build. `where` tells which was taken.
    static std::string FindRoot(const std::string& flagDir, std::string* where = nullptr);
    // Looks for "--assets DIR" on a command line and roots the reader there; false with `why` for a
    // folder that holds no data (no `assets/` or `scenes/` inside). Without the flag it does nothing.
    static bool TakeRootFlag(int argc, const char* const* argv, std::string& why);
    // True when `dir` holds both `assets/` and `scenes/`.
    static bool LooksLikeRoot(const std::string& dir);
};

}  // namespace eng
