#pragma once
#include <string>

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
    std::string screenshotDir = "screenshots";
    double maxSeconds = 0;      // headless without a scenario: stop after this much game time (0: run on)
    bool quiet = false;         // no echo of info log lines
};

}  // namespace eng
