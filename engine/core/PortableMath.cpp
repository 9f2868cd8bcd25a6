#include "engine/core/PortableMath.h"

#include <cmath>
#include <limits>

// Minimax polynomials on reduced ranges (the classic single-precision ones), evaluated in the
// order written: with contraction off, each line is the same rounded operations on every CPU.
// Only + - * / and sqrt touch the values; floor, fabs, copysign and the comparisons are exact.
namespace eng::portable {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kQuarterPi = 0.78539816339744830962f;
// pi/2 split so that hi + lo carries more bits than one float.
constexpr float kHalfPiHi = 1.57079637050628662109375f;
constexpr float kHalfPiLo = -4.37113900018624283e-8f;

float Nan() {
    return std::numeric_limits<float>::quiet_NaN();
}

// atan(x) for x >= 0 (or NaN): reduced to |t| <= tan(pi/8) around 0, pi/4 or pi/2.
float AtanNonNegative(float x) {
    float base = 0.0f;
    float t = x;
    if (x > 2.414213562373095f) {  // tan(3pi/8)
        base = kHalfPi;
        t = -1.0f / x;
    } else if (x > 0.4142135623730950f) {  // tan(pi/8)
        base = kQuarterPi;
        t = (x - 1.0f) / (x + 1.0f);
    }
    float z = t * t;
    float p = (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z;
    return base + (p * t + t);
}

// asin(x) for 0 <= x <= 0.5.
float AsinSmall(float x) {
    if (x < 1e-4f) return x;
    float z = x * x;
    float p = (((4.2163199048e-2f * z + 2.4181311049e-2f) * z + 4.5470025998e-2f) * z + 7.4953002686e-2f) * z +
              1.6666752422e-1f;
    return p * z * x + x;
}

}  // namespace

float Atan(float x) {
    if (std::isnan(x)) return x;
    return std::copysign(AtanNonNegative(std::fabs(x)), x);
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    float ax = std::fabs(x), ay = std::fabs(y);
    bool left = std::signbit(x);
    float r;
    if (std::isinf(ax) && std::isinf(ay)) {
        r = left ? 3.0f * kQuarterPi : kQuarterPi;
    } else if (ay == 0.0f || std::isinf(ax)) {
        r = left ? kPi : 0.0f;
    } else if (ax == 0.0f || std::isinf(ay)) {
        r = kHalfPi;
    } else if (ay > ax) {
        // Near the y axis: pi/2 - atan(x/y) keeps the ratio at most 1.
        r = (kHalfPiHi - AtanNonNegative(ax / ay)) + kHalfPiLo;
        if (left) r = kPi - r;
    } else {
        r = AtanNonNegative(ay / ax);
        if (left) r = (2.0f * kHalfPiHi - r) + 2.0f * kHalfPiLo;
    }
    return std::copysign(r, y);
}

float Asin(float x) {
    float a = std::fabs(x);
    if (!(a <= 1.0f)) return Nan();
    float r;
    if (a > 0.5f) {
        // asin(a) = pi/2 - 2 asin(sqrt((1 - a) / 2)).
        float s = AsinSmall(std::sqrt(0.5f * (1.0f - a)));
        r = (kHalfPiHi - 2.0f * s) + kHalfPiLo;
    } else {
        r = AsinSmall(a);
    }
    return std::copysign(r, x);
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return Nan();
    if (x > 0.5f) return 2.0f * AsinSmall(std::sqrt(0.5f * (1.0f - x)));
    if (x < -0.5f) return (2.0f * kHalfPiHi - 2.0f * AsinSmall(std::sqrt(0.5f * (1.0f + x)))) + 2.0f * kHalfPiLo;
    return (kHalfPiHi - AsinSmall(std::fabs(x)) * (x < 0.0f ? -1.0f : 1.0f)) + kHalfPiLo;
}

float Tan(float x) {
    if (!std::isfinite(x)) return Nan();
    // Reduced by the nearest multiple k of pi/2 in double (pi/2 in three parts: the first two
    // have trailing zeros, so k times them is exact for |k| below 2^20).
    const double dx = x;
    const double k = std::floor(dx * 0.63661977236758134308 + 0.5);
    const double r =
        ((dx - k * 1.57079632673412561417) - k * 6.07710050630396597660e-11) - k * 2.02226624879595063154e-21;
    const double z = r * r;
    double t = (((((9.38540185543e-3 * z + 3.11992232697e-3) * z + 2.44301354525e-2) * z + 5.34112807005e-2) * z +
                 1.33387994085e-1) *
                    z +
                3.33331568548e-1) *
                   z * r +
               r;
    const double half = std::floor(k * 0.5);
    if (k - 2.0 * half != 0.0) t = -1.0 / t;  // odd multiple: tan(r + pi/2) = -1 / tan(r)
    return static_cast<float>(t);
}

}  // namespace eng::portable

extern "C" {
float sc_portable_atan2f(float y, float x) {
    return eng::portable::Atan2(y, x);
}
float sc_portable_asinf(float x) {
    return eng::portable::Asin(x);
}
float sc_portable_acosf(float x) {
    return eng::portable::Acos(x);
}
float sc_portable_tanf(float x) {
    return eng::portable::Tan(x);
}
}
