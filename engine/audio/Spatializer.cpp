/*
 * Turns positions into channel gains: Gains measures distance and direction, then scales a
 * left-right balance by Attenuation.
 */
#include "engine/audio/Spatializer.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Spatializer::Attenuation(float distance, float minDistance, float maxDistance) {
    minDistance = std::max(minDistance, 0.01f);
    if (distance <= minDistance) return 1.0f;
    if (maxDistance <= minDistance || distance >= maxDistance) return 0.0f;
    const float inverse = minDistance / distance;
    const float fade = 1.0f - (distance - minDistance) / (maxDistance - minDistance);
    // With a range of 2 to 10, distance 6 gives 2/6 * 0.5, about 0.167.
    return inverse * fade;
}

StereoGain Spatializer::Gains(const Vec3& listener, const Vec3& right, const Vec3& source, float minDistance,
                              float maxDistance) {
    const Vec3 d = source - listener;
    const float distance = glm::length(d);
    const float a = Attenuation(distance, minDistance, maxDistance);
    // Close sounds are centred; farther ones lean towards their side (never fully to one ear).
    float pan = 0.0f;
    if (distance > 1e-4f) pan = std::clamp(glm::dot(d / distance, glm::normalize(right)), -1.0f, 1.0f) * 0.7f;
    // The near side is never boosted, only the far side lowered: a source directly to the right
    // has pan 0.7, giving 0.3a left and a right.
    return StereoGain{a * std::min(1.0f, 1.0f - pan), a * std::min(1.0f, 1.0f + pan)};
}

}  // namespace eng
