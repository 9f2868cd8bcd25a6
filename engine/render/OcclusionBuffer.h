#pragma once
#include <limits>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// A coarse depth picture of the big solid boxes in view (the city's buildings), drawn on the CPU
// before a frame, so that what stands wholly behind them is not sent to the GPU at all.
//
// Conservative both ways: a texel counts as covered only when a box face covers all of it, and it
// keeps the farthest depth that face has inside it; a box is hidden only when every texel its
// screen rectangle touches is covered by something nearer than its nearest corner. So nothing
// that could show a pixel is ever called hidden; some hidden things are drawn anyway.
class OcclusionBuffer {
public:
    static constexpr int kWidth = 160, kHeight = 90;  // a texel is 8 x 8 pixels at 1280 x 720

    // Starts a frame seen from `eye` through `viewProj` (clip space with w the distance ahead of
    // the eye); nothing is covered.
    void Begin(const Mat4& viewProj, const Vec3& eye);
    // Draws an axis-aligned solid box: the faces turned towards the eye and wholly in front of it.
    void AddBox(const Vec3& lo, const Vec3& hi);
    // True when the axis-aligned box lo..hi is wholly behind what was drawn.
    bool Hidden(const Vec3& lo, const Vec3& hi) const;
    // Texels covered since Begin (for tests and benches).
    int CoveredTexels() const;

private:
    struct Screen {
        float x, y;    // in texels, y down
        float invW;    // 1 / distance ahead of the eye
        bool inFront;  // far enough ahead of the eye to be projected
    };
    Screen Project(const Vec3& p) const;
    void DrawQuad(const Screen q[4]);

    Mat4 viewProj_{1.0f};
    Vec3 eye_{0.0f};
    // Per texel, a distance ahead of the eye that a face covering all of the texel is nearer than
    // everywhere in it (infinity: nothing covers it).
    std::vector<float> depth_ = std::vector<float>(kWidth * kHeight, std::numeric_limits<float>::infinity());
};

}  // namespace eng
