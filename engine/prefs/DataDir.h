#pragma once
#include <string>

namespace eng {

// The user data directory of the game (the store, screenshots): the folder SDL names for the
// platform (SDL_GetPrefPath: $XDG_DATA_HOME/siren-city, else ~/.local/share/siren-city on Linux;
// the app's internal storage on Android). Saved data found only at the folder earlier versions
// used keeps being used there. A relative or empty XDG_DATA_HOME is ignored, as the XDG rules say.
std::string DefaultDataDir();

// The folder earlier versions used on Linux: $XDG_DATA_HOME/siren-city, else
// ~/.local/share/siren-city (the home folder from the password database when HOME is unset).
std::string LegacyDataDir();

// Between the platform's folder and the legacy one: the platform's, unless it is unknown (empty)
// or holds no saved state while the legacy folder does (an install from before the switch).
std::string ChooseDataDir(const std::string& platformDir, const std::string& legacyDir);

// Creates `dir` and its parents when missing; false (with the reason) when it cannot be made
// or is not a directory.
bool EnsureDataDir(const std::string& dir, std::string& why);

}  // namespace eng
