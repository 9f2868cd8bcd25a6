#pragma once

// How busy the city is: traffic and pedestrians, each at a level 0 (low), 1 (medium) or 2 (high).
// The player's setting (the saved ints "TrafficDensity" and "CrowdDensity") wins; without one the
// device's memory decides: 4096 MB or less low, up to 8192 MB medium, more high.
class CityDensity {
public:
    static constexpr const char* kTrafficKey = "TrafficDensity";
    static constexpr const char* kCrowdKey = "CrowdDensity";
    static constexpr int kLow = 0, kMedium = 1, kHigh = 2;

    // The level a device of that much memory gets when nothing is saved.
    static int ForMemory(int systemMemoryMB);
    // The level in force for traffic and for pedestrians (a saved value is clamped to 0..2).
    static int Traffic(int systemMemoryMB);
    static int Crowd(int systemMemoryMB);
    // Share of the scene's traffic cars and pedestrians out at a level.
    static float Share(int level);
    // Small devices: every crowd of the scene down to the low level (the traffic groups are
    // switched off by the quality rule itself).
    static void ThinForSmallDevice();
};
