#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Transform.h"

namespace eng {

// A picture made in code. Shapes are drawn in a unit square (0..1 across, 0..1 down) as a signed
// distance, negative inside, in units of the sprite's longer side; non-square sprites stretch the
// square. The texture is white (or the grey of `shade`) with the shape as its alpha, so an image
// tints it with its colour.
struct SpriteShape {
    int width = 128, height = 128;
    float border = 0.0f;  // pixels kept unstretched on every side when sliced
    std::function<float(Vec2)> sdf;
    // Grey level 0..1 at a point (darker details inside a shape); null: white.
    std::function<float(Vec2)> shade;
    // When set, the alpha itself (soft pictures: glows, ramps) and `sdf` is not used.
    std::function<float(Vec2)> alpha;
    float soft = 1.0f;  // width of the anti-aliased edge in pixels
};

// Every sprite made in code, by name: plain shapes, driving controls, menu icons ("icon_..."),
// decorations and the avatar layers ("avatar_...") that stack into profile pictures.
const std::map<std::string, SpriteShape>& SpriteShapes();

}  // namespace eng
