/*
 * Draws a sprite as a single quad, a nine-part grid, a cropped bar or a pie, and tests touches
 * against it. Drawing and hit testing both start from DrawnRect, so an aspect-fitted image takes
 * touches only where its picture lies. They also share SliceGrid, whose edges Piecewise uses to
 * lead a touch back to a point in the sprite. Shapes are worked out in the unrotated frame and
 * their corners are rotated last.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIDrawList.h"

namespace eng {

LayoutRect Image::DrawnRect(const LayoutRect& rect) const {
    if (!preserveAspect || sprite.Empty()) return rect;
    LayoutRect r = rect;
    Vec2 size = rect.Size();
    float aspect = static_cast<float>(sprite.Data()->width) / static_cast<float>(sprite.Data()->height);
    // The tighter side decides. A 200x100 box with a square sprite has 2 > 1, so the height limits
    // it and the picture is 100x100, centred with 50 free on either side.
    Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
    Vec2 c = rect.Centre();
    r.min = c - fit * 0.5f;
    r.max = c + fit * 0.5f;
    return r;
}

namespace {
// Column and row edges of a sliced sprite on screen (xs, ys) and in the sprite (us, vs); false
// when the sprite has no borders to keep.
bool SliceGrid(const Sprite& sprite, float sliceScale, const LayoutRect& r, float xs[4], float ys[4], float us[4],
               float vs[4]) {
    if (sprite.Empty()) return false;
    Vec4 b = sprite.Border();
    if (b == Vec4(0.0f)) return false;
    const SpriteData* d = sprite.Data();
    // Borders come as left, top, right, bottom in sprite pixels; k turns them into screen pixels.
    float k = sliceScale * r.scale;
    Vec2 size = r.Size();
    float l = b.x * k, t = b.y * k, rt = b.z * k, bt = b.w * k;
    // Borders wider or taller than the image shrink together, so rounded corners stay round.
    float f = 1.0f;
    // Borders of 30 and 30 in an image 40 wide give f = 40 / 60, so each becomes 20 and the middle
    // column vanishes. The smaller factor of both axes applies to all four sides.
    if (l + rt > size.x && l + rt > 0) f = std::min(f, size.x / (l + rt));
    if (t + bt > size.y && t + bt > 0) f = std::min(f, size.y / (t + bt));
    l *= f, rt *= f, t *= f, bt *= f;
    xs[0] = r.min.x, xs[1] = r.min.x + l, xs[2] = r.max.x - rt, xs[3] = r.max.x;
    ys[0] = r.min.y, ys[1] = r.min.y + t, ys[2] = r.max.y - bt, ys[3] = r.max.y;
    float w = static_cast<float>(d->width), h = static_cast<float>(d->height);
    // Texture edges use the unscaled borders: 8 pixels of a sprite 32 wide end at 0.25, however
    // large the corner is drawn.
    us[0] = 0.0f, us[1] = b.x / w, us[2] = 1.0f - b.z / w, us[3] = 1.0f;
    vs[0] = 0.0f, vs[1] = b.y / h, vs[2] = 1.0f - b.w / h, vs[3] = 1.0f;
    return true;
}

// Maps x across the edges `from` onto the matching edges `to`.
float Piecewise(float x, const float from[4], const float to[4]) {
    // The last part also takes any x beyond the far edge, and a part without width maps to its
    // start instead of dividing by zero. With edges 0, 20, 80, 100 onto 0, 0.25, 0.75, 1, an x of
    // 50 is halfway through the middle part and gives 0.5.
    for (int i = 0; i < 3; ++i)
        if (x <= from[i + 1] || i == 2) {
            float span = from[i + 1] - from[i];
            float f = span > 0.0f ? (x - from[i]) / span : 0.0f;
            return to[i] + (to[i + 1] - to[i]) * f;
        }
    return to[3];
}

// The sprite over [p0, p1] of `r`'s unrotated frame with texture rectangle [uv0, uv1].
void DrawPart(UIDrawList& list, const Sprite& sprite, const LayoutRect& r, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1,
              Vec4 color) {
    const Vec2 corners[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    Vec2 p[4];
    // Only positions are rotated. Entry i of p and uv must name the same corner, or the picture
    // would twist.
    for (int i = 0; i < 4; ++i) p[i] = r.Rotate(corners[i]);
    const Vec2 uv[4] = {sprite.UV({uv0.x, uv0.y}), sprite.UV({uv1.x, uv0.y}), sprite.UV({uv1.x, uv1.y}),
                        sprite.UV({uv0.x, uv1.y})};
    list.Quad(sprite.Texture(), p, uv, color);
}
}  // namespace

void Image::DrawSliced(UIDrawList& list, const Sprite& sprite, const LayoutRect& r, float sliceScale, Vec4 color) {
    float xs[4], ys[4], us[4], vs[4];
    if (!SliceGrid(sprite, sliceScale, r, xs, ys, us, vs)) {
        DrawPart(list, sprite, r, r.min, r.max, Vec2(0.0f), Vec2(1.0f), color);
        return;
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips parts without area, as left by a zero border or a middle squeezed out by
            // shrinking.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            DrawPart(list, sprite, r, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                     color);
        }
}

void Image::DrawRadial(UIDrawList& list, const LayoutRect& r, float amount) const {
    // A pie cut in the sprite's own 0..1 square: the hub, 12 o'clock, every corner passed, the cut.
    const float end = amount * 6.28318531f;
    const bool clockwise = fillOrigin != 1;
    auto rim = [clockwise](float angle) {
        Vec2 d(std::sin(angle), -std::cos(angle));
        if (!clockwise) d.x = -d.x;
        // Dividing by the larger component pushes the direction out to the square's edge. At 45
        // degrees clockwise both components are about 0.707, which lands on the corner (1, 0).
        return Vec2(0.5f) + d * (0.5f / std::max(std::fabs(d.x), std::fabs(d.y)));
    };
    // Seven is the most that can be needed: hub, start, four corners and the cut.
    Vec2 local[7];
    int n = 0;
    local[n++] = Vec2(0.5f);
    local[n++] = rim(0.0f);
    // Corners lie at 45, 135, 225 and 315 degrees. A half fill ends at 180 and passes two of them,
    // giving five points in all.
    for (int k = 0; k < 4; ++k) {
        float corner = 0.78539816f * static_cast<float>(2 * k + 1);
        if (corner < end) local[n++] = rim(corner);
    }
    local[n++] = rim(end);
    Vec2 p[7], uv[7];
    Vec2 size = r.Size();
    for (int i = 0; i < n; ++i) {
        p[i] = r.Rotate(r.min + local[i] * size);
        uv[i] = sprite.UV(local[i]);
    }
    list.Fan(sprite.Texture(), p, uv, n, DrawColor());
}

void Image::Draw(UIDrawList& list, const LayoutRect& rect) {
    LayoutRect r = DrawnRect(rect);
    if (type == Sliced) {
        DrawSliced(list, sprite, r, sliceScale, DrawColor());
        return;
    }
    Vec2 uv0(0.0f), uv1(1.0f);
    Vec2 p0 = r.min, p1 = r.max;
    if (type == Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillMethod == Radial360) {
            // A full pie falls through to the plain quad below.
            if (f < 1.0f) return DrawRadial(list, r, f);
        } else if (fillMethod == Horizontal) {
            // The quad and its texture are cropped by the same share, so the picture is uncovered
            // rather than squeezed. At f = 0.25, an image 200 wide shows 50 pixels with u from 0
            // to 0.25.
            if (fillOrigin == 0)
                p1.x = p0.x + (r.max.x - r.min.x) * f, uv1.x = f;
            else
                p0.x = p1.x - (r.max.x - r.min.x) * f, uv0.x = 1.0f - f;
        } else {
            // Screen y runs down, so origin 0 holds the bottom edge and fills upwards.
            if (fillOrigin == 0)
                p0.y = p1.y - (r.max.y - r.min.y) * f, uv0.y = 1.0f - f;
            else
                p1.y = p0.y + (r.max.y - r.min.y) * f, uv1.y = f;
        }
    }
    DrawPart(list, sprite, r, p0, p1, uv0, uv1, DrawColor());
}

bool Image::HitAt(const LayoutRect& rect, Vec2 p) const {
    LayoutRect r = DrawnRect(rect);
    if (!r.Contains(p)) return false;
    if (alphaHitTestMinimumThreshold <= 0.0f || sprite.Empty()) return true;
    float xs[4], ys[4], us[4], vs[4];
    Vec2 uv = r.ToUV(p);
    // A sliced picture is not stretched evenly, so the even mapping of ToUV would read the wrong
    // texel. The touch is turned back into the unrotated frame and mapped through the drawn grid.
    if (type == Sliced && SliceGrid(sprite, sliceScale, r, xs, ys, us, vs)) {
        Vec2 q = r.Unrotate(p);
        uv = Vec2(Piecewise(q.x, xs, us), Piecewise(q.y, ys, vs));
    }
    return sprite.AlphaAt(uv) >= alphaHitTestMinimumThreshold;
}

void Image::Describe(FieldTable<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    // Scene files name it imageType: "type" is the component's own type name there.
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    t.Field("sliceScale", &Image::sliceScale);
}

}  // namespace eng
