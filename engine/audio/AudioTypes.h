#pragma once

namespace eng {
// Registers AudioSource and AudioListener for scene files and scenarios.
void RegisterAudioTypes();
}  // namespace eng
