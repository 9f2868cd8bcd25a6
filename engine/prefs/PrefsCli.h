#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace eng {

// The "prefs" command: looks into and edits the store of a data directory (empty: the default).
//   prefs list                              one "key kind value" line a key, sorted
//   prefs get KEY                           the value; exit 1 when the key is absent
//   prefs set KEY int|float|text VALUE      writes and commits the value
// Bad usage prints a usage line to `err` and returns 2; a store that cannot be opened (list,
// get) or written (set) returns 1. A store that can be read but not written is listed.
// `args` may start with the word "prefs".
int RunPrefsCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace eng
