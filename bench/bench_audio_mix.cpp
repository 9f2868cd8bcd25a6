// Cost of the mixer: 32 voices (looping, pitched, two of them stereo WAV-like clips) mixed in
// 1024-frame blocks at 48 kHz, as the audio thread does. Reports the share of one core used.
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"

int main() {
    using namespace eng;
    static Mixer mixer(48000);
    const char* names[] = {"siren", "engine", "indicator", "chase_music", "menu_music", "horn", "crash", "reward"};
    AudioClip stereo;
    stereo.channels = 2;
    stereo.sampleRate = 44100;
    stereo.loopable = true;
    stereo.samples.assign(2 * 44100, 0.25f);
    const int voices = 32;
    for (int v = 0; v < voices; ++v) {
        const AudioClip* clip = v < 2 ? &stereo : ClipLibrary::Instance().Find(names[v % 8]);
        mixer.SetParams(v, 0.3f, 0.25f, 0.8f + 0.02f * v, true, v % 8 >= 3 && v % 8 <= 4);
        mixer.Start(v, 1, clip);
    }
    std::vector<float> out(2 * 1024);
    const int blocks = 48000 * 20 / 1024;  // 20 seconds of sound
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b) mixer.Process(out.data(), 1024);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("voices mixed: %d, %.3f ms per 1024-frame block\n", mixer.ActiveVoices(), ms / blocks);
    std::printf("audio_mix: %.3f percent_of_a_core\n", 100.0 * ms / 20000.0);
}
