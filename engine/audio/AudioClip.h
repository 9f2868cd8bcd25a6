#pragma once
#include <string>
#include <vector>

namespace eng {

// A sound held in memory as float PCM, mono or interleaved stereo, at its own sample rate.
struct AudioClip {
    std::string name;            // library name ("siren") or the file path it came from
    std::vector<float> samples;  // interleaved frames, values in [-1, 1]
    int channels = 1;            // 1 or 2
    int sampleRate = 22050;      // frames per second
    bool loopable = false;       // made to repeat without a seam

    // Number of frames (samples per channel).
    int Frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    // Length in seconds.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace eng
