#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/UIDrawList.h"

namespace eng {

LayoutRect Image::DrawnRect(const LayoutRect& rect) const {
    if (!preserveAspect || sprite.Empty()) return rect;
    LayoutRect r = rect;
    Vec2 size = rect.Size();
    float aspect = static_cast<float>(sprite.Data()->width) / static_cast<float>(sprite.Data()->height);
    Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
    Vec2 c = rect.Centre();
    r.min = c - fit * 0.5f;
    r.max = c + fit * 0.5f;
    return r;
}

bool Image::SliceGrid(const LayoutRect& r, float xs[4], float ys[4], float us[4], float vs[4]) const {
    if (type != Sliced || sprite.Empty()) return false;
    Vec4 b = sprite.Border();
    if (b == Vec4(0.0f)) return false;
    const SpriteData* d = sprite.Data();
    float k = sliceScale * r.scale;
    Vec2 size = r.Size();
    float l = b.x * k, t = b.y * k, rt = b.z * k, bt = b.w * k;
    // Borders wider than the image shrink together.
    if (l + rt > size.x && l + rt > 0) {
        float f = size.x / (l + rt);
        l *= f, rt *= f;
    }
    if (t + bt > size.y && t + bt > 0) {
        float f = size.y / (t + bt);
        t *= f, bt *= f;
    }
    xs[0] = r.min.x, xs[1] = r.min.x + l, xs[2] = r.max.x - rt, xs[3] = r.max.x;
    ys[0] = r.min.y, ys[1] = r.min.y + t, ys[2] = r.max.y - bt, ys[3] = r.max.y;
    float w = static_cast<float>(d->width), h = static_cast<float>(d->height);
    us[0] = 0.0f, us[1] = b.x / w, us[2] = 1.0f - b.z / w, us[3] = 1.0f;
    vs[0] = 0.0f, vs[1] = b.y / h, vs[2] = 1.0f - b.w / h, vs[3] = 1.0f;
    return true;
}

namespace {
// Maps x across the edges `from` onto the matching edges `to`.
float Piecewise(float x, const float from[4], const float to[4]) {
    for (int i = 0; i < 3; ++i)
        if (x <= from[i + 1] || i == 2) {
            float span = from[i + 1] - from[i];
            float f = span > 0.0f ? (x - from[i]) / span : 0.0f;
            return to[i] + (to[i + 1] - to[i]) * f;
        }
    return to[3];
}
}  // namespace

void Image::Draw(UIDrawList& list, const LayoutRect& rect) {
    LayoutRect r = DrawnRect(rect);
    float xs[4], ys[4], us[4], vs[4];
    if (SliceGrid(r, xs, ys, us, vs)) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                const Vec2 c[4] = {{xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]}};
                Vec2 p[4];
                for (int k = 0; k < 4; ++k) p[k] = r.Rotate(c[k]);
                const Vec2 uv[4] = {sprite.UV({us[i], vs[j]}), sprite.UV({us[i + 1], vs[j]}), sprite.UV({us[i + 1], vs[j + 1]}),
                                    sprite.UV({us[i], vs[j + 1]})};
                list.Quad(sprite.Texture(), p, uv, DrawColor());
            }
        return;
    }
    Vec2 uv0(0.0f), uv1(1.0f);
    Vec2 p0 = r.min, p1 = r.max;
    if (type == Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (fillMethod == Horizontal) {
            if (fillOrigin == 0) p1.x = p0.x + (r.max.x - r.min.x) * f, uv1.x = f;
            else p0.x = p1.x - (r.max.x - r.min.x) * f, uv0.x = 1.0f - f;
        } else {
            if (fillOrigin == 0) p0.y = p1.y - (r.max.y - r.min.y) * f, uv0.y = 1.0f - f;
            else p1.y = p0.y + (r.max.y - r.min.y) * f, uv1.y = f;
        }
    }
    const Vec2 corners[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = r.Rotate(corners[i]);
    const Vec2 uv[4] = {sprite.UV({uv0.x, uv0.y}), sprite.UV({uv1.x, uv0.y}), sprite.UV({uv1.x, uv1.y}), sprite.UV({uv0.x, uv1.y})};
    list.Quad(sprite.Texture(), p, uv, DrawColor());
}

bool Image::HitAt(const LayoutRect& rect, Vec2 p) const {
    LayoutRect r = DrawnRect(rect);
    if (!r.Contains(p)) return false;
    if (alphaHitTestMinimumThreshold <= 0.0f || sprite.Empty()) return true;
    float xs[4], ys[4], us[4], vs[4];
    Vec2 uv = r.ToUV(p);
    if (SliceGrid(r, xs, ys, us, vs)) {
        Vec2 q = r.Unrotate(p);
        uv = Vec2(Piecewise(q.x, xs, us), Piecewise(q.y, ys, vs));
    }
    return sprite.AlphaAt(uv) >= alphaHitTestMinimumThreshold;
}

void Image::Describe(FieldTable<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    t.Field("sliceScale", &Image::sliceScale);
}

}  // namespace eng
