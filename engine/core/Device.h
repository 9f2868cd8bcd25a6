#pragma once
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

private:
    static inline int memoryOverride_ = 0;
    static inline bool quitRequested_ = false;
};

// The logical screen the UI lays out on (window size in windowed runs, 1280x720 headless).
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpiScale = 1.0f;
};

// The wall clock the game reads (calendar waits, saved times). Tests and scenarios move it.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now() { return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::system_clock::now() + offset_); }
    // Moves the clock by that many seconds (may be negative).
    static void Advance(double seconds) { offset_ += std::chrono::duration<double>(seconds); }
    // Pins the clock at a fixed time from now on (tests); Reset returns to the system clock.
    static void Reset() { offset_ = {}; }
    static void SetNow(TimePoint t) { offset_ = t - std::chrono::system_clock::now(); }

private:
    static inline std::chrono::duration<double> offset_{};
};

}  // namespace eng
