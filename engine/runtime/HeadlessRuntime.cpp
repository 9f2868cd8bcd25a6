/*
 * Boots the host and steps it until the scenario is done, the time limit is reached or a quit is
 * requested. A non-zero exit code of the host takes precedence over the scenario's result.
 */
#include "engine/runtime/HeadlessRuntime.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

int RunHeadless(EngineHost& host) {
    const RunOptions& o = host.Options();
    if (!host.Boot()) return host.ExitCode();
    std::unique_ptr<ScenarioPlayer> player;
    if (!o.scenario.empty()) {
        std::string error;
        if (!(player = host.OpenScenario(o.scenario, error))) {
            std::fprintf(stderr, "error: malformed scenario: %s\n", error.c_str());
            return 2;
        }
    }
    const float dt = 1.0f / 60.0f;
    while (true) {
        if (player) {
            // Called ahead of the frame so that what the player does counts in that frame; once it
            // is done, no further frame runs.
            player->BeforeFrame();
            if (player->Done()) break;
        } else if (o.maxSeconds > 0 && Time::unscaledTime >= o.maxSeconds) {
            break;
        }
        host.Frame(dt);
        if (host.QuitRequested()) break;
    }
    int code = host.ExitCode();
    if (code == 0 && player) {
        code = player->ExitCode();
        if (code == 0) Log("scenario passed: " + o.scenario);
        else std::fprintf(stderr, "FAILED %s\n", player->Failure().c_str());
    }
    host.Shutdown();
    return code;
}

}  // namespace eng
