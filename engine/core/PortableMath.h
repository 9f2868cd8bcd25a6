#pragma once
#include "engine/core/Transform.h"

// Inverse trigonometry and tangent that give the same bits on every CPU. The C library's atan2f,
// asinf, acosf and tanf are free to differ in the last place between x86-64 and arm64, and one
// differing bit in a heading grows into a car in another street after a minute of driving.
// These are built from + - * / and sqrt alone (each correctly rounded by IEEE 754), so with
// contraction into fused multiply-adds switched off (the build does) every CPU computes the same
// result. Simulation code (physics, kit, game) uses these; drawing code may keep the C library.
// Accuracy: within a few units in the last place of the C library's float results.
namespace eng::portable {

// The angle of (x, y) from the +x axis in (-pi, pi], with the C library's signed zeros and
// infinities.
float Atan2(float y, float x);
// The arc tangent in [-pi/2, pi/2].
float Atan(float x);
// The arc sine in [-pi/2, pi/2]; NaN outside [-1, 1].
float Asin(float x);
// The arc cosine in [0, pi]; NaN outside [-1, 1].
float Acos(float x);
// The tangent; accurate for |x| up to about 1e5, NaN for infinities.
float Tan(float x);

// Spherical interpolation from a to b by k along the shorter arc (glm::slerp with Acos).
inline Quat Slerp(const Quat& a, const Quat& b, float k) {
    Quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - 1e-6f) {
        // Nearly the same: a straight blend keeps clear of dividing by sin(0).
        return Quat(a.w + k * (z.w - a.w), a.x + k * (z.x - a.x), a.y + k * (z.y - a.y), a.z + k * (z.z - a.z));
    }
    float angle = Acos(cosTheta);
    float s = std::sin(angle);
    return (std::sin((1.0f - k) * angle) / s) * a + (std::sin(k * angle) / s) * z;
}

}  // namespace eng::portable

// The same functions for C callers (the vendored physics library routes its own atan2f, asinf,
// acosf and tanf here).
extern "C" {
float sc_portable_atan2f(float y, float x);
float sc_portable_asinf(float x);
float sc_portable_acosf(float x);
float sc_portable_tanf(float x);
}
