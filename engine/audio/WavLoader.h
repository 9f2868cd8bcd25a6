#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

// Reads RIFF/WAVE files holding 16-bit PCM, mono or stereo.
class WavLoader {
public:
    // Decodes a whole file image into `out`. False with the reason in `error` for anything
    // malformed, truncated or in another format; `out` is untouched then.
    static bool Decode(const uint8_t* data, size_t size, AudioClip& out, std::string& error);
    // Reads and decodes a file.
    static bool Load(const std::string& path, AudioClip& out, std::string& error);
    // Encodes 16-bit PCM (the voice generator and tests write files with it).
    static std::string Encode(const AudioClip& clip);
};

}  // namespace eng
