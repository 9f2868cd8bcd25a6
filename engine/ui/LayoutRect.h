#pragma once
#include <cmath>

#include "engine/core/Transform.h"

namespace eng {

// A laid-out UI rectangle in screen pixels (y down), with the rotation it is drawn at.
struct LayoutRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    float rotation = 0.0f;  // radians, clockwise on screen, about `pivot`
    Vec2 pivot{0.0f};       // screen point the rectangle turns about
    float scale = 1.0f;     // canvas units to pixels

    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    // The point in the rectangle's own unrotated frame.
    Vec2 Unrotate(Vec2 p) const {
        if (rotation == 0.0f) return p;
        float c = std::cos(rotation), s = std::sin(rotation);
        Vec2 d = p - pivot;
        return pivot + Vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
    // A point of the unrotated frame turned onto the screen.
    Vec2 Rotate(Vec2 p) const {
        if (rotation == 0.0f) return p;
        float c = std::cos(rotation), s = std::sin(rotation);
        Vec2 d = p - pivot;
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    // 0..1 across and down the rectangle of a screen point (outside 0..1 when outside).
    Vec2 ToUV(Vec2 p) const {
        Vec2 q = Unrotate(p), s = Size();
        return {s.x > 0 ? (q.x - min.x) / s.x : 0.0f, s.y > 0 ? (q.y - min.y) / s.y : 0.0f};
    }
    bool Contains(Vec2 p) const {
        Vec2 q = Unrotate(p);
        return q.x >= min.x && q.x < max.x && q.y >= min.y && q.y < max.y;
    }
};

}  // namespace eng
