#pragma once
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

// Makes the game's built-in sounds from oscillators, noise and filters: no files needed.
class ClipSynth {
public:
    // Sample rate of every synthesised clip.
    static constexpr int kRate = 22050;
    // Fills `out` with the named clip; false when the name is not a built-in.
    static bool Make(const std::string& name, AudioClip& out);
    // The built-in names, null-terminated.
    static const char* const* Names();
};

}  // namespace eng
