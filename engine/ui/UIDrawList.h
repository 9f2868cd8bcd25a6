#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

class Sprite;

// One UI vertex: screen position in pixels (y down), texture coordinates, colour.
struct UIVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

// A run of triangles sharing a texture and a clip rectangle, drawn in list order.
struct UIBatch {
    int texture = 0;          // TextureStore id
    uint32_t firstIndex = 0;  // into UIDrawList::indices
    uint32_t indexCount = 0;
    bool scissor = false;  // clip to the rectangle below (screen pixels, y down)
    int scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;
};

// The UI of one frame as triangles, in draw order. Built by UISystem::BuildDrawList; the
// renderer uploads the vertex and index arrays and draws the batches. Clearing keeps capacity,
// so a warmed-up list does not allocate.
struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;
    int screenWidth = 0;
    int screenHeight = 0;
    // Batches [0, cameraBatches) come from screen-space-camera canvases, which a renderer may
    // draw under the 3D scene's nearer objects; the rest are overlays.
    uint32_t cameraBatches = 0;

    // Empties the list for a new frame (capacity stays).
    void Clear();
    // A quad from four corners (clockwise from top-left) with their texture coordinates.
    void Quad(int texture, const Vec2 p[4], const Vec2 uv[4], Vec4 color);
    // A triangle fan: `p[0]` is the hub, `p[1..n-1]` the rim in order (n - 2 triangles).
    void Fan(int texture, const Vec2* p, const Vec2* uv, int n, Vec4 color);
    // An axis-aligned rectangle [min, max] with texture rectangle [uvMin, uvMax].
    void Rect(int texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color);
    // A sprite of `size` centred at `centre`, rotated by `radians` (clockwise on screen).
    void SpriteQuad(const Sprite& sprite, Vec2 centre, Vec2 size, float radians, Vec4 color);
    // A rectangle of plain colour.
    void Solid(Vec2 min, Vec2 max, Vec4 color);
    // A line from a to b of `width` pixels in plain colour.
    void Line(Vec2 a, Vec2 b, float width, Vec4 color);
    // Clips what follows to a rectangle (screen pixels) until PopScissor; nests by intersection.
    void PushScissor(Vec2 min, Vec2 max);
    void PopScissor();
    // Makes the next quad start a new batch.
    void Break() { breakNext_ = true; }

private:
    UIBatch& BatchFor(int texture);
    struct Clip {
        bool on;
        int x, y, w, h;
    };
    std::vector<Clip> clips_;
    bool breakNext_ = false;
};

}  // namespace eng
