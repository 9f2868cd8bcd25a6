/*
 * Hands the insets from one thread to another: a mutex guards the four values, and an atomic
 * counter lets a reader notice a change without taking the lock. Parse touches none of that state.
 */
#include "engine/runtime/DeviceInsets.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {
std::mutex mutex;
ScreenInsets latest;
std::atomic<uint32_t> version{0};
}  // namespace

void DeviceInsets::Set(int left, int top, int right, int bottom) {
    auto px = [](int v) { return static_cast<float>(v > 0 ? v : 0); };
    {
        std::lock_guard<std::mutex> lk(mutex);
        latest = {px(left), px(top), px(right), px(bottom)};
    }
    // Raised after the values are stored, so whoever sees the new count gets these insets or later
    // ones from Get.
    ++version;
}

ScreenInsets DeviceInsets::Get() {
    std::lock_guard<std::mutex> lk(mutex);
    return latest;
}

uint32_t DeviceInsets::Version() {
    return version.load();
}

bool DeviceInsets::Parse(const std::string& text, ScreenInsets& out, std::string& why) {
    float v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(p, &end);
        // end == p means no number was found, as after the first comma of "1,,2,3"; strtof also
        // accepts "nan" and "inf", which isfinite turns down.
        if (end == p || !std::isfinite(v[i]) || v[i] < 0.0f || v[i] > 10000.0f) {
            why = "takes four sizes in pixels, none negative: LEFT,TOP,RIGHT,BOTTOM";
            return false;
        }
        p = end;
        if (i < 3) {
            if (*p != ',') {
                why = "takes four sizes in pixels separated by commas: LEFT,TOP,RIGHT,BOTTOM";
                return false;
            }
            ++p;
        }
    }
    if (*p) {
        why = "takes exactly four sizes: LEFT,TOP,RIGHT,BOTTOM";
        return false;
    }
    // Written only when the whole text has passed, so a failure leaves out as it was.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace eng
