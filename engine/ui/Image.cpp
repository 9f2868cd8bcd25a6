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

void Image::Draw(UIDrawList& list, const LayoutRect& rect) {
    LayoutRect r = DrawnRect(rect);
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
    const Vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    list.Quad(sprite.Texture(), p, uv, DrawColor());
}

bool Image::HitAt(const LayoutRect& rect, Vec2 p) const {
    LayoutRect r = DrawnRect(rect);
    if (!r.Contains(p)) return false;
    if (alphaHitTestMinimumThreshold <= 0.0f || sprite.Empty()) return true;
    return sprite.AlphaAt(r.ToUV(p)) >= alphaHitTestMinimumThreshold;
}

void Image::Describe(FieldTable<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

}  // namespace eng
