// WAV bytes: decoded as the clip library decodes files. A malformed file must be refused with a
// reason and leave the clip untouched; a decoded clip must be whole frames in [-1, 1] and must
// survive being written out and read again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/WavLoader.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::AudioClip clip;
    clip.samples = {0.25f};
    std::string error;
    if (!eng::WavLoader::Decode(data, size, clip, error)) {
        if (error.empty()) fuzz::FuzzScratch::Broken("a refused file has no reason");
        if (clip.samples.size() != 1 || clip.samples[0] != 0.25f)
            fuzz::FuzzScratch::Broken("a refused file changed the clip");
        return 0;
    }
    if (clip.channels != 1 && clip.channels != 2) fuzz::FuzzScratch::Broken("channel count out of range");
    if (clip.sampleRate <= 0) fuzz::FuzzScratch::Broken("sample rate out of range");
    if (clip.samples.empty() || clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        fuzz::FuzzScratch::Broken("samples are not whole frames");
    for (float s : clip.samples)
        if (!(s >= -1.0f && s <= 1.0f)) fuzz::FuzzScratch::Broken("a sample outside [-1, 1]");

    std::string bytes = eng::WavLoader::Encode(clip);
    eng::AudioClip back;
    if (!eng::WavLoader::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back, error))
        fuzz::FuzzScratch::Broken("a written clip does not read back: " + error);
    if (back.channels != clip.channels || back.sampleRate != clip.sampleRate ||
        back.samples.size() != clip.samples.size())
        fuzz::FuzzScratch::Broken("a written clip reads back with another shape");
    for (size_t i = 0; i < clip.samples.size(); ++i)
        if (std::fabs(back.samples[i] - clip.samples[i]) > 2.0f / 32768.0f)
            fuzz::FuzzScratch::Broken("a written sample reads back changed");
    return 0;
}
