#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Device.h"

namespace eng {

// The edges the device keeps clear (display cutouts, rounded corners, system bars) as the
// platform reports them, in drawable pixels. Android's activity posts them from its UI thread
// whenever they change; the windowed runtime reads them on the main thread into
// Screen::safeInsets. Zero on the desktop.
class DeviceInsets {
public:
    // Any thread: the platform's latest insets (negative values read as 0).
    static void Set(int left, int top, int right, int bottom);
    // The latest insets, in drawable pixels.
    static ScreenInsets Get();
    // Moves on each Set (the runtime looks again only then).
    static uint32_t Version();

    // Reads the --safe-area option: "L,T,R,B", four numbers of logical pixels, none negative.
    // False with the reason in `why` for anything else.
    static bool Parse(const std::string& text, ScreenInsets& out, std::string& why);
};

}  // namespace eng
