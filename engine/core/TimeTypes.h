#pragma once

namespace eng {
// Registers the engine statics the scenario player can read and write ("Time.timeScale").
void RegisterCoreTypes();
}  // namespace eng
