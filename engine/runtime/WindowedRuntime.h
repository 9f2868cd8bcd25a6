#pragma once
#include <string>

#include "engine/core/Transform.h"
#include "engine/runtime/EngineHost.h"

namespace eng {

// Runs the game in an SDL window with a GL 3.3 core context (GLES 3.0 with the `gles` option):
// SDL events into Input (mouse and fingers as pointers in logical pixels, keys and controllers
// through InputMap), wall-clock frames paced by Time::targetFrameRate, game time held while the
// window is in the background (the store is committed then), F11 full screen, F12 screenshots.
// With a scenario it plays it at fixed 1/60 s frames as fast as drawing allows.
// Returns the process exit status.
int RunWindowed(EngineHost& host);

// Asks for the next drawn frame to be written to `path` as a PNG (windowed runs only; false
// when there is no window).
bool TakeScreenshot(const std::string& path);

// Height of the ground below a point (the first thing under it that is not a moving body), for
// the blob shadows: the renderer's ground probe in windowed runs.
bool GroundBelow(const Vec3& from, float& groundY);

}  // namespace eng
