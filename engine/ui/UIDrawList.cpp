/*
 * Turns UI shapes into triangles and groups them into batches that keep draw order. The shape
 * helpers end in Quad, which, like Fan, asks BatchFor for a batch and then appends vertices and
 * indices. A batch is reused only while texture and clip match the latest one, so interleaving
 * textures costs extra batches. The clip stack affects only what is added after a push or pop.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Sprite.h"
#include "engine/ui/TextureStore.h"

namespace eng {

namespace {
uint8_t Byte(float v) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

void UIDrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    clips_.clear();
    cameraBatches = 0;
    breakNext_ = false;
}

// Call this before appending indices, since a new batch starts at the current end of the index
// array. The reference holds only until another batch is added. Only the last batch is compared;
// joining an older one would change what covers what.
UIBatch& UIDrawList::BatchFor(int texture) {
    Clip clip = clips_.empty() ? Clip{false, 0, 0, 0, 0} : clips_.back();
    if (!batches.empty() && !breakNext_) {
        UIBatch& last = batches.back();
        bool sameClip = last.scissor == clip.on && (!clip.on || (last.scissorX == clip.x && last.scissorY == clip.y &&
                                                                 last.scissorW == clip.w && last.scissorH == clip.h));
        if (last.texture == texture && sameClip) return last;
    }
    breakNext_ = false;
    UIBatch b;
    b.texture = texture;
    b.firstIndex = static_cast<uint32_t>(indices.size());
    b.scissor = clip.on;
    b.scissorX = clip.x;
    b.scissorY = clip.y;
    b.scissorW = clip.w;
    b.scissorH = clip.h;
    batches.push_back(b);
    return batches.back();
}

void UIDrawList::Quad(int texture, const Vec2 p[4], const Vec2 uv[4], Vec4 color) {
    // An invisible quad returns before BatchFor, so a pending Break waits for the next visible
    // shape.
    if (color.a <= 0.0f) return;
    UIBatch& b = BatchFor(texture);
    auto base = static_cast<uint32_t>(vertices.size());
    uint8_t r = Byte(color.r), g = Byte(color.g), bl = Byte(color.b), a = Byte(color.a);
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, bl, a});
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
    b.indexCount += 6;
}

void UIDrawList::Fan(int texture, const Vec2* p, const Vec2* uv, int n, Vec4 color) {
    if (color.a <= 0.0f || n < 3) return;
    UIBatch& b = BatchFor(texture);
    auto base = static_cast<uint32_t>(vertices.size());
    uint8_t r = Byte(color.r), g = Byte(color.g), bl = Byte(color.b), a = Byte(color.a);
    for (int i = 0; i < n; ++i) vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, bl, a});
    // With n = 5 the triangles are (0,1,2), (0,2,3) and (0,3,4): nine indices, matching (n - 2) *
    // 3.
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(n); ++i) {
        const uint32_t idx[3] = {base, base + i, base + i + 1};
        indices.insert(indices.end(), idx, idx + 3);
    }
    b.indexCount += static_cast<uint32_t>(n - 2) * 3;
}

void UIDrawList::Rect(int texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color) {
    const Vec2 p[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    Quad(texture, p, uv, color);
}

void UIDrawList::SpriteQuad(const Sprite& sprite, Vec2 centre, Vec2 size, float radians, Vec4 color) {
    float c = std::cos(radians), s = std::sin(radians);
    Vec2 h = size * 0.5f;
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vec2 p[4];
    // Rotates each corner about the centre; with y down, a quarter turn takes the right edge to
    // the bottom.
    for (int i = 0; i < 4; ++i) p[i] = centre + Vec2(local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c);
    const Vec2 uv[4] = {sprite.UV({0, 0}), sprite.UV({1, 0}), sprite.UV({1, 1}), sprite.UV({0, 1})};
    Quad(sprite.Texture(), p, uv, color);
}

void UIDrawList::Solid(Vec2 min, Vec2 max, Vec4 color) {
    const AtlasRegion& w = TextureStore::Shared().White();
    Rect(w.texture, min, max, w.uvMin, w.uvMax, color);
}

void UIDrawList::Line(Vec2 a, Vec2 b, float width, Vec4 color) {
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A line this short has no usable direction, and dividing by its length could blow up.
    if (len < 1e-4f) return;
    // The normal is scaled to half the width: from (0,0) to (10,0) at width 2 it is (0,1), so the
    // quad spans y -1 to 1.
    Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / len);
    const Vec2 p[4] = {a + n, b + n, b - n, a - n};
    const AtlasRegion& w = TextureStore::Shared().White();
    const Vec2 uv[4] = {w.uvMin, w.uvMin, w.uvMin, w.uvMin};
    Quad(w.texture, p, uv, color);
}

// Rounds outwards so partly covered edge pixels stay inside, then cuts against the enclosing clip,
// which already includes its own parents. Rectangles that do not meet give size 0, as 0..10 inside
// 20..30 does, and are still pushed so each pop matches its push.
void UIDrawList::PushScissor(Vec2 min, Vec2 max) {
    int x0 = static_cast<int>(std::floor(min.x)), y0 = static_cast<int>(std::floor(min.y));
    int x1 = static_cast<int>(std::ceil(max.x)), y1 = static_cast<int>(std::ceil(max.y));
    if (!clips_.empty() && clips_.back().on) {
        const Clip& o = clips_.back();
        x0 = std::max(x0, o.x);
        y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w);
        y1 = std::min(y1, o.y + o.h);
    }
    clips_.push_back({true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void UIDrawList::PopScissor() {
    // A pop on an empty stack does nothing; with no clips left, drawing is unclipped.
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace eng
