// Scene text: the loader and its validation with every engine and game type registered, then a
// few frames of whatever loaded. A bad scene must be refused with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/runtime/EngineHost.h"
#include "fuzz/FuzzScratch.h"

namespace {

constexpr int kFrames = 5;

std::string gScenes;  // scratch scenes folder: the input as Fuzz.json beside the shipped prefabs
std::string gData;    // saved state, emptied before every input

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzScratch::InitGame();
    gScenes = fuzz::FuzzScratch::FreshDir("scenes");
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(SC_SOURCE_DIR) + "/scenes/prefabs", gScenes + "/prefabs", ec);
    if (ec) fuzz::FuzzScratch::Broken("cannot link the prefabs: " + ec.message());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzScratch::WriteFile(gScenes + "/Fuzz.json", data, size);
    gData = fuzz::FuzzScratch::FreshDir("data");
    eng::EngineHost host(fuzz::FuzzScratch::HeadlessOptions(gScenes, "Fuzz", gData));
    if (host.Boot()) {
        for (int i = 0; i < kFrames && !host.QuitRequested(); ++i) host.Frame(1.0f / 60.0f);
    }
    host.Shutdown();
    return 0;
}
