/*
 * Gives a fuzzing process its own scratch folder, writes inputs to files and prepares headless
 * game runs. Dir makes the folder on first call and FreshDir builds on it; a folder or file that
 * cannot be made ends in Broken, which aborts.
 */
#include "fuzz/FuzzScratch.h"

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/runtime/EngineHost.h"
#include "game/GameTypes.h"

namespace fuzz {

namespace fs = std::filesystem;

const std::string& FuzzScratch::Dir() {
    // Never destroyed: the exit handler below still needs it after static destructors ran.
    static const std::string* dir = [] {
        std::error_code ec;
        std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
        // A run that crashed skipped its exit handler: sweep up folders whose process is gone.
        for (const auto& e : fs::directory_iterator(base, ec)) {
            std::string name = e.path().filename().string();
            // rfind from position 0 matches only a prefix; this one is 11 characters long, so the
            // number starts at offset 11.
            if (name.rfind("siren-fuzz-", 0) != 0) continue;
            long pid = std::strtol(name.c_str() + 11, nullptr, 10);
            // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it does
            // not; another error, such as EPERM for another user's process, keeps the folder.
            // Names without a number parse as 0 and are skipped.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        auto* d = new std::string(base + "/siren-fuzz-" + std::to_string(::getpid()));
        // An earlier process may have had this same pid, and the sweep spared its folder because
        // the pid is alive again: it is ours.
        fs::remove_all(*d, ec);
        fs::create_directories(*d, ec);
        if (ec) Broken("cannot create the scratch folder " + *d + ": " + ec.message());
        std::atexit([] {
            std::error_code e;
            fs::remove_all(Dir(), e);
        });
        return d;
    }();
    return *dir;
}

std::string FuzzScratch::FreshDir(const std::string& name) {
    std::string d = Dir() + "/" + name;
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d, ec);
    if (ec) Broken("cannot create " + d + ": " + ec.message());
    return d;
}

void FuzzScratch::WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a full disk shows up in the check after it.
    f.close();
    if (!f) Broken("cannot write " + path);
}

eng::RunOptions FuzzScratch::HeadlessOptions(const std::string& scenesDir, const std::string& scene,
                                             const std::string& dataDir) {
    eng::RunOptions o;
    o.headless = true;
    o.quiet = true;
    o.scenesDir = scenesDir;
    o.firstScene = scene;
    o.dataDir = dataDir;
    o.screenshotDir = Dir() + "/screenshots";
    return o;
}

void FuzzScratch::InitGame() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
}

void FuzzScratch::Broken(const std::string& what) {
    // The sanitizers' report stream survives -close_fd_mask=2, where stderr does not.
    std::string line = "fuzz: " + what;
    __sanitizer_report_error_summary(line.c_str());
    // abort skips atexit handlers, so the folder stays until a later run sweeps it up.
    std::abort();
}

}  // namespace fuzz
