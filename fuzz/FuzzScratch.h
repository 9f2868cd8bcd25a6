#pragma once
// What every fuzz target shares: a scratch folder of its own (in memory where the machine has
// /dev/shm), writing an input there as a file, and a headless run of the game on a scene.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/runtime/RunOptions.h"

namespace fuzz {

// A folder for this process's files, made on first use and removed at exit.
class FuzzScratch {
public:
    // The process's scratch folder ("/dev/shm/siren-fuzz-<pid>").
    static const std::string& Dir();
    // A sub-folder of the scratch folder, created empty (its old contents removed).
    static std::string FreshDir(const std::string& name);
    // Writes `size` bytes to `path`, replacing the file. Aborts when the disk refuses: a fuzz
    // run that cannot write its input tests nothing.
    static void WriteFile(const std::string& path, const uint8_t* data, size_t size);
    // Options for a quiet headless run on `scene` from `scenesDir`, with the saved state in
    // `dataDir` (both under the scratch folder).
    static eng::RunOptions HeadlessOptions(const std::string& scenesDir, const std::string& scene,
                                           const std::string& dataDir);
    // Once per process: no audio device and the game's types registered as the executable
    // registers them. (The game's warnings go to stderr; scripts/fuzz runs with
    // -close_fd_mask=2, which keeps libFuzzer's own report.)
    static void InitGame();
    // Reports a broken property of the code under test and aborts, so libFuzzer keeps the input.
    [[noreturn]] static void Broken(const std::string& what);
};

}  // namespace fuzz
