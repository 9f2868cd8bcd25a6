// Scenario text: parsed and played on the small sandbox scene for a few seconds of game time.
// A malformed script must be refused with file and line, a failing step must fail cleanly, and
// nothing may crash; scripts that would run longer are cut off.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Device.h"
#include "engine/runtime/EngineHost.h"
#include "engine/runtime/ScenarioPlayer.h"
#include "fuzz/FuzzScratch.h"

namespace {

constexpr int kMaxFrames = 300;

std::string gScenes;  // only the sandbox scene: a "scene" step to anything else fails at once

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzScratch::InitGame();
    gScenes = fuzz::FuzzScratch::FreshDir("scenes");
    std::error_code ec;
    std::filesystem::create_symlink(std::string(SC_SOURCE_DIR) + "/scenes/Sandbox.json", gScenes + "/Sandbox.json", ec);
    if (ec) fuzz::FuzzScratch::Broken("cannot link the sandbox scene: " + ec.message());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::WallClock::Reset();  // a "clock" step of the last input moved it
    std::string dataDir = fuzz::FuzzScratch::FreshDir("data");
    eng::EngineHost host(fuzz::FuzzScratch::HeadlessOptions(gScenes, "Sandbox", dataDir));
    if (!host.Boot()) fuzz::FuzzScratch::Broken("the sandbox scene did not load");
    {
        eng::ScenarioPlayer player(host.GetWorld());
        player.hooks = host.scenarioHooks;
        std::string error;
        std::string text(reinterpret_cast<const char*>(data), size);
        if (player.Parse(text, "fuzz.scn", error)) {
            for (int i = 0; i < kMaxFrames; ++i) {
                player.BeforeFrame();
                if (player.Done()) break;
                host.Frame(1.0f / 60.0f);
                if (host.QuitRequested()) break;
            }
        } else if (error.rfind("fuzz.scn:", 0) != 0) {
            fuzz::FuzzScratch::Broken("a malformed script's error does not name the file and line: " + error);
        }
    }
    host.Shutdown();
    return 0;
}
