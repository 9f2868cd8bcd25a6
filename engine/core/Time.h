#pragma once
#include <cstdint>

namespace eng {

// The frame's clocks. Scaled time stops while timeScale is 0; unscaled time always runs.
class Time {
public:
    static inline float timeScale = 1.0f;     // 0 freezes physics and every scaled wait
    static inline double time = 0.0;          // scaled seconds since start
    static inline double unscaledTime = 0.0;  // real seconds since start
    static inline float deltaTime = 0.0f;     // scaled step of this frame
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 1.0f / 60.0f;
    static inline int64_t frameCount = 0;
    static inline int targetFrameRate = 60;  // windowed runs pace their frames by it
    // Advances the clocks by one frame of `realDt` seconds.
    static void Advance(float realDt) {
        unscaledDeltaTime = realDt;
        deltaTime = realDt * timeScale;
        unscaledTime += realDt;
        time += deltaTime;
        ++frameCount;
    }
    // Back to the state at process start.
    static void Reset() {
        timeScale = 1.0f;
        time = unscaledTime = 0.0;
        deltaTime = unscaledDeltaTime = 0.0f;
        frameCount = 0;
        targetFrameRate = 60;
    }
};

}  // namespace eng
