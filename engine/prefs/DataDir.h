#pragma once
#include <string>

namespace eng {

// The user data directory of the game: $XDG_DATA_HOME/siren-city, else ~/.local/share/siren-city
// (a relative XDG_DATA_HOME is ignored, as the XDG rules say).
std::string DefaultDataDir();

// Creates `dir` and its parents when missing; false (with the reason) when it cannot be made
// or is not a directory.
bool EnsureDataDir(const std::string& dir, std::string& why);

}  // namespace eng
