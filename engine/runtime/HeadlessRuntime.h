#pragma once
#include "engine/runtime/EngineHost.h"

namespace eng {

// Runs the game with no window or audio device: fixed 1/60 s frames as fast as the CPU allows,
// playing the scenario of the options when there is one. Returns the process exit status.
int RunHeadless(EngineHost& host);

}  // namespace eng
