#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A sprite (or a plain rectangle) tinted by `color`. A filled image shows `fillAmount` of itself
// (loading bars; progress rings with the radial method); a sliced one keeps the sprite's borders (rounded corners)
// unstretched, drawn at `sliceScale` canvas units per sprite pixel. With `alphaHitTestMinimumThreshold` above 0,
// touches on pixels whose alpha is below it pass through.
class Image : public Graphic {
public:
    enum Type { Simple = 0, Filled = 1, Sliced = 2 };
    enum FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    Sprite sprite;                // empty: a plain rectangle
    int type = Simple;            // Type
    int fillMethod = Horizontal;  // FillMethod, for filled images
    // 0: fill from the left (horizontal), the bottom (vertical) or clockwise from 12 o'clock
    // (radial); 1: from the other end, or counter-clockwise.
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1 shown of a filled image
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;
    float alphaHitTestMinimumThreshold = 0.0f;  // 0: the whole rectangle takes touches
    float sliceScale = 0.5f;                    // canvas units per sprite pixel of a sliced border

    void Draw(UIDrawList& list, const LayoutRect& rect) override;
    bool HitAt(const LayoutRect& rect, Vec2 p) const override;
    // The rectangle the sprite covers inside `rect` (smaller than it with preserveAspect).
    LayoutRect DrawnRect(const LayoutRect& rect) const;
    // Draws `sprite` over `rect` keeping its borders unstretched at `sliceScale` canvas units per
    // sprite pixel (stretched whole when it has no borders).
    static void DrawSliced(UIDrawList& list, const Sprite& sprite, const LayoutRect& rect, float sliceScale,
                           Vec4 color);

    static void Describe(FieldTable<Image>& t);

private:
    void DrawRadial(UIDrawList& list, const LayoutRect& r, float amount) const;
};

}  // namespace eng
