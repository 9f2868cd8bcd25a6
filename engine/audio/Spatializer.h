#pragma once
#include "engine/core/Transform.h"

namespace eng {

// Per-channel gains of a sound placed in the world.
struct StereoGain {
    float left = 1, right = 1;
};

// Distance attenuation and stereo panning of 3D sounds.
class Spatializer {
public:
    // 1 up to `minDistance`, falling off as min/d and faded to 0 at `maxDistance`.
    static float Attenuation(float distance, float minDistance, float maxDistance);
    // Gains for a source at `source` heard by a listener at `listener` whose right is `right`:
    // attenuation times a balance that favours the side the sound comes from.
    static StereoGain Gains(const Vec3& listener, const Vec3& right, const Vec3& source, float minDistance,
                            float maxDistance);
};

}  // namespace eng
