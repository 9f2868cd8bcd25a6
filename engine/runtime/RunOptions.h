#pragma once
#include <string>

#include "engine/core/Device.h"

namespace eng {

// How the game was started (command line).
struct RunOptions {
    bool headless = false;
    std::string scenesDir;      // empty: the shipped scenes/
    std::string dataDir;        // empty: the user data directory
    std::string scenario;       // scenario script to play
    std::string firstScene;     // the scene the run opens on (the game names its own)
    int memoryMb = 0;           // 0: the machine's memory
    bool gles = false;          // ask for a GLES 3.0 context
    std::string ads = "online"; // advert fill: online, offline, slow
    int width = 1280;
    int height = 720;
    std::string screenshotDir;  // empty: screenshots/ in the data directory
    double maxSeconds = 0;      // headless without a scenario: stop after this much game time (0: run on)
    bool quiet = false;         // no echo of info log lines
    // --safe-area L,T,R,B: edges kept clear, in logical pixels, in place of what the device
    // reports (trying phone layouts on a desktop window or headless).
    bool safeAreaSet = false;
    ScreenInsets safeArea;
};

}  // namespace eng
