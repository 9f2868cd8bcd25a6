// The engine modules this build carries: their types and their per-frame systems, in the order
// the frame calls them.
#include "engine/core/TimeTypes.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/runtime/EngineHost.h"
#include "engine/runtime/SandboxProbe.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterCoreTypes();
    Registry::Register<SandboxProbe>("SandboxProbe");
}

void AddEngineSystems(EngineHost& host) {
    PrefStore& prefs = PrefStore::Instance();
    prefs.Open(host.Options().dataDir);
    host.AddSystem<PrefsSystem>();
    host.onBackground.push_back([&prefs] { prefs.OnBackground(); });
    host.onShutdown.push_back([&prefs] { prefs.Close(); });
    host.scenarioHooks.prefRead = [&prefs](const std::string& kind, const std::string& key, Value& out) {
        return prefs.ReadValue(kind, key, out);
    };
}

}  // namespace eng
