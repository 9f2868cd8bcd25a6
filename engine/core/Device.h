#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace eng {

// What the game may ask of the device it runs on.
class Device {
public:
    // Device memory in megabytes (the machine's unless set with --memory-mb or a scenario).
    static int SystemMemoryMB();
    static void SetSystemMemoryMB(int mb) { memoryOverride_ = mb; }
    // Whether the screen may sleep (phones); recorded only on desktop.
    static inline bool screenNeverSleeps = false;
    // Opens a web address in the system browser (logged on desktop and headless).
    static void OpenURL(const std::string& url);
    // Asks the runtime to quit after this frame.
    static void Quit();
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }
    // The runtime installs how a web address is opened (windowed: SDL_OpenURL).
    static inline std::function<void(const std::string&)> urlOpener;
    // The system is short of memory (phones): the game may drop what it can rebuild. Called on
    // the main thread, after the log line.
    static inline std::function<void()> onLowMemory;

private:
    static inline int memoryOverride_ = 0;
    static inline bool quitRequested_ = false;
};

// Distances kept clear at the screen's edges (notches, rounded corners, system bars), in
// logical pixels.
struct ScreenInsets {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// A rectangle of the screen in logical pixels (y down).
struct ScreenArea {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// The logical screen the UI lays out on (window size in windowed runs, 1280x720 headless).
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    // Drawable pixels per logical pixel (high-DPI windows).
    static inline float dpiScale = 1.0f;
    // Logical pixels per inch (the display's DPI over dpiScale; 96 where it cannot be read).
    static inline float dpi = 96.0f;
    // What the device keeps clear at the edges; zero on desktop.
    static inline ScreenInsets safeInsets;

    // The part of the screen nothing covers: the whole screen less the insets (never negative).
    static ScreenArea safeArea() {
        float w = static_cast<float>(width), h = static_cast<float>(height);
        float l = Clamp(safeInsets.left, w), t = Clamp(safeInsets.top, h);
        float r = Clamp(safeInsets.right, w - l), b = Clamp(safeInsets.bottom, h - t);
        return {l, t, w - l - r, h - t - b};
    }
    // Logical pixels that measure `mm` millimetres on the glass.
    static float PixelsForMillimetres(float mm) { return mm / 25.4f * dpi; }

private:
    // `v` kept within 0..hi (0 when hi is negative).
    static float Clamp(float v, float hi) { return std::max(0.0f, std::min(v, std::max(hi, 0.0f))); }
};

// The wall clock the game reads (calendar waits, saved times). Tests and scenarios move it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now() {
        if (frozen_) return frozenAt_;
        return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::system_clock::now() + offset_);
    }
    // Moves the clock by that many seconds (may be negative).
    static void Advance(double seconds) {
        const auto d = std::chrono::duration<double>(seconds);
        if (frozen_) frozenAt_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
        else offset_ += d;
    }
    // Back to the system clock.
    static void Reset() {
        offset_ = {};
        frozen_ = false;
    }
    // From now on the clock reads `t` plus the time the system clock has run since.
    static void SetNow(TimePoint t) {
        frozen_ = false;
        offset_ = t - std::chrono::system_clock::now();
    }
    // From now on the clock reads `t` and moves only by Advance (tests that must not depend on
    // how fast the machine runs them).
    static void Freeze(TimePoint t) {
        frozen_ = true;
        frozenAt_ = t;
    }

private:
    static inline std::chrono::duration<double> offset_{};
    static inline bool frozen_ = false;
    static inline TimePoint frozenAt_{};
};

}  // namespace eng
