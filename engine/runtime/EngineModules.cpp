// The engine modules this build carries: their types and their per-frame systems.
#include "engine/core/TimeTypes.h"
#include "engine/runtime/EngineHost.h"
#include "engine/runtime/SandboxProbe.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterCoreTypes();
    Registry::Register<SandboxProbe>("SandboxProbe");
}

void AddEngineSystems(EngineHost& host) { (void)host; }

}  // namespace eng
