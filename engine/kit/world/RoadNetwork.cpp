/*
 * Answers ground-plane queries on the road centre lines and derives lane paths from the loops. The
 * point queries scan every segment and share one projection helper, so their cost grows with the
 * segment count. Nothing is cached, so edits to the public vectors show up in the next call.
 */
#include "engine/kit/world/RoadNetwork.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// The parameter t comes from x and z only, but the result also interpolates height. A segment with
// no ground length yields a.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + (b - a) * t;
}
float GroundDistance(const Vec3& p, const Vec3& q) { return glm::length(Vec2(p.x - q.x, p.z - q.z)); }
}  // namespace

float RoadNetwork::DistanceToCentre(const Vec3& p) const {
    float best = std::numeric_limits<float>::max();
    for (auto& s : segments) best = std::min(best, GroundDistance(p, ClosestOnSegment(p, s.a, s.b)));
    return best;
}

bool RoadNetwork::IsOnRoad(const Vec3& p) const {
    for (auto& s : segments)
        if (GroundDistance(p, ClosestOnSegment(p, s.a, s.b)) <= s.width * 0.5f) return true;
    return false;
}

// Returns p itself when there are no segments; on a tie the earlier segment wins.
Vec3 RoadNetwork::NearestPoint(const Vec3& p) const {
    Vec3 best = p;
    float bestD = std::numeric_limits<float>::max();
    for (auto& s : segments) {
        Vec3 q = ClosestOnSegment(p, s.a, s.b);
        float d = GroundDistance(p, q);
        if (d < bestD) bestD = d, best = q;
    }
    return best;
}

std::vector<Vec3> RoadNetwork::LaneLoop(int index, float offset) const {
    std::vector<Vec3> out;
    if (index < 0 || index >= static_cast<int>(loops.size())) return out;
    const auto& loop = loops[static_cast<size_t>(index)];
    size_t n = loop.size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& prev = loop[(i + n - 1) % n];
        const Vec3& cur = loop[i];
        const Vec3& next = loop[(i + 1) % n];
        // Right of a heading (dx, dz) is (dz, -dx) with +x right of +z.
        auto right = [](const Vec3& from, const Vec3& to) {
            Vec2 d(to.x - from.x, to.z - from.z);
            float l = glm::length(d);
            return l > 0.0f ? Vec2(d.y, -d.x) / l : Vec2(0.0f);
        };
        Vec2 r0 = right(prev, cur), r1 = right(cur, next);
        Vec2 r = r0 + r1;
        float l = glm::length(r);
        // At a corner, push out along the bisector so both straight lanes keep their offset.
        float scale = l > 1e-4f ? offset / std::max(0.2f, glm::dot(r / l, r1)) : offset;
        Vec2 dir = l > 1e-4f ? r / l : r1;
        out.push_back(cur + Vec3(dir.x, 0.0f, dir.y) * scale);
    }
    return out;
}

// Flood fill from segment 0. Only end points within the tolerance link two segments, height
// included, so roads that cross midway do not count as joined.
bool RoadNetwork::Connected(float tolerance) const {
    if (segments.empty()) return true;
    std::vector<char> seen(segments.size(), 0);
    std::vector<size_t> stack{0};
    seen[0] = 1;
    auto touches = [tolerance](const RoadSegment& s, const RoadSegment& t) {
        for (const Vec3* p : {&s.a, &s.b})
            for (const Vec3* q : {&t.a, &t.b})
                if (glm::length(*p - *q) <= tolerance) return true;
        return false;
    };
    while (!stack.empty()) {
        size_t i = stack.back();
        stack.pop_back();
        for (size_t j = 0; j < segments.size(); ++j)
            if (!seen[j] && touches(segments[i], segments[j])) {
                // Marked when pushed, so a segment enters the stack only once.
                seen[j] = 1;
                stack.push_back(j);
            }
    }
    return std::all_of(seen.begin(), seen.end(), [](char c) { return c != 0; });
}

void RoadNetwork::Clear() {
    segments.clear();
    junctions.clear();
    loops.clear();
}

}  // namespace eng
