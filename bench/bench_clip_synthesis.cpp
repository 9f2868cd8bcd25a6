// Time to synthesise every built-in clip, as the game does once at start-up (best of 5 runs).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

// Walks the synthesiser's null-terminated name list five times, making each clip into a fresh
// object, and keeps the shortest pass.
int main() {
    double best = 1e9;
    size_t bytes = 0;
    for (int run = 0; run < 5; ++run) {
        // Reset for each pass, so the printed size covers one set of clips, not five.
        bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const char* const* n = eng::ClipSynth::Names(); *n; ++n) {
            eng::AudioClip clip;
            eng::ClipSynth::Make(*n, clip);
            bytes += clip.samples.size() * sizeof(float);
            // Printing falls inside the first pass's timing; later passes are free of it.
            if (run == 0) std::printf("%-16s %6.2f s\n", *n, clip.Length());
        }
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("clip memory: %.1f KB\n", bytes / 1024.0);
    std::printf("clip_synthesis: %.1f ms\n", best);
}
