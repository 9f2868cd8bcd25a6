#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNearest = 0.05f;  // metres ahead of the eye a corner must be to be projected
}  // namespace

void OcclusionBuffer::Begin(const Mat4& viewProj, const Vec3& eye) {
    viewProj_ = viewProj;
    eye_ = eye;
    std::fill(depth_.begin(), depth_.end(), kInf);
}

OcclusionBuffer::Screen OcclusionBuffer::Project(const Vec3& p) const {
    const Vec4 c = viewProj_ * Vec4(p, 1.0f);
    if (!(c.w > kNearest)) return {0.0f, 0.0f, 0.0f, false};
    const float inv = 1.0f / c.w;
    return {(c.x * inv * 0.5f + 0.5f) * kWidth, (0.5f - c.y * inv * 0.5f) * kHeight, inv, true};
}

void OcclusionBuffer::AddBox(const Vec3& lo, const Vec3& hi) {
    // The faces the eye sees: those it stands outside of. Corners go round each face.
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    static constexpr int kFaces[6][4] = {{0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1},
                                         {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 7, 6, 5}};
    // -x, +x, -y, +y, -z, +z: a face shows when the eye is beyond its plane.
    const bool seen[6] = {eye_.x < lo.x, hi.x < eye_.x, eye_.y < lo.y, hi.y < eye_.y, eye_.z < lo.z, hi.z < eye_.z};
    Screen s[8];
    bool projected = false;
    for (int f = 0; f < 6; ++f) {
        if (!seen[f]) continue;
        if (!projected) {
            for (int i = 0; i < 8; ++i) s[i] = Project(c[i]);
            projected = true;
        }
        const Screen q[4] = {s[kFaces[f][0]], s[kFaces[f][1]], s[kFaces[f][2]], s[kFaces[f][3]]};
        if (q[0].inFront && q[1].inFront && q[2].inFront && q[3].inFront) DrawQuad(q);
    }
}

void OcclusionBuffer::DrawQuad(const Screen q[4]) {
    // A face seen from in front of the eye projects to a convex quad. 1/w is affine across it on
    // the screen: fitted from three corners.
    const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
    if (std::fabs(area) < 1e-6f) return;  // edge on
    const float a = ((q[1].invW - q[0].invW) * (q[2].y - q[0].y) - (q[2].invW - q[0].invW) * (q[1].y - q[0].y)) / area;
    const float b = ((q[2].invW - q[0].invW) * (q[1].x - q[0].x) - (q[1].invW - q[0].invW) * (q[2].x - q[0].x)) / area;
    const float c0 = q[0].invW - a * q[0].x - b * q[0].y;
    // Edges as e(x, y) = ex * x + ey * y + ec, positive inside whichever way the quad winds.
    float ex[4], ey[4], ec[4];
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    float minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf;
    for (int i = 0; i < 4; ++i) {
        const Screen &p = q[i], &n = q[(i + 1) % 4];
        ex[i] = -(n.y - p.y) * sign;
        ey[i] = (n.x - p.x) * sign;
        ec[i] = -(ex[i] * p.x + ey[i] * p.y);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX))), x1 = std::min(kWidth, static_cast<int>(maxX));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY))), y1 = std::min(kHeight, static_cast<int>(maxY));
    // A texel (i, j) spans i..i+1, j..j+1: it is covered when its corner lowest in each edge's
    // function is inside. Row by row, each edge bounds the covered texels' i from one side.
    for (int j = y0; j < y1; ++j) {
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);  // covered: lo <= i < hi
        for (int k = 0; k < 4; ++k) {
            const float y = static_cast<float>(j) + (ey[k] < 0.0f ? 1.0f : 0.0f);
            const float rest = ey[k] * y + ec[k];  // e at x = 0 on that row
            if (ex[k] > 0.0f) {
                lo = std::max(lo, std::ceil(-rest / ex[k]));  // e(i) >= 0
            } else if (ex[k] < 0.0f) {
                hi = std::min(hi, std::floor(-rest / ex[k]));  // e(i + 1) >= 0: i + 1 <= -rest / ex
            } else if (rest < 0.0f) {
                hi = lo;  // a level edge the row is outside
            }
        }
        // The face is farthest in a texel where 1/w is least: at its left or right corner by the
        // sign of a, its top or bottom by the sign of b.
        const float yFar = static_cast<float>(j) + (b < 0.0f ? 1.0f : 0.0f);
        const float xShift = a < 0.0f ? 1.0f : 0.0f;
        float* row = &depth_[static_cast<size_t>(j * kWidth)];
        for (int i = static_cast<int>(lo); i < static_cast<int>(hi); ++i) {
            const float invW = a * (static_cast<float>(i) + xShift) + b * yFar + c0;
            if (invW > 0.0f) row[i] = std::min(row[i], 1.0f / invW);
        }
    }
}

bool OcclusionBuffer::Hidden(const Vec3& lo, const Vec3& hi) const {
    float minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf, nearInvW = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Screen s = Project(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
        if (!s.inFront) return false;  // reaches the eye
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        nearInvW = std::max(nearInvW, s.invW);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX))),
              x1 = std::min(kWidth, static_cast<int>(std::ceil(maxX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))),
              y1 = std::min(kHeight, static_cast<int>(std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return false;  // off the screen: the frustum's to say
    // w is affine in the world, so the box's nearest point is one of its corners.
    const float nearest = 1.0f / nearInvW;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            if (!(depth_[static_cast<size_t>(j * kWidth + i)] < nearest)) return false;
    return true;
}

int OcclusionBuffer::CoveredTexels() const {
    return static_cast<int>(std::count_if(depth_.begin(), depth_.end(), [](float d) { return d < kInf; }));
}

}  // namespace eng
