#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A sprite (or a plain rectangle) tinted by `color`. A filled image shows `fillAmount` of itself
// (loading bars); a sliced one keeps the sprite's borders (rounded corners) unstretched, drawn
// at `sliceScale` canvas units per sprite pixel. With `alphaHitTestMinimumThreshold` above 0, touches on pixels whose alpha is
// below it pass through.
class Image : public Graphic {
public:
    enum Type { Simple = 0, Filled = 1, Sliced = 2 };
    enum FillMethod { Horizontal = 0, Vertical = 1 };
    Sprite sprite;  // empty: a plain rectangle
    int type = Simple;  // Type
    int fillMethod = Horizontal;  // FillMethod, for filled images
    // 0: fill from the left (horizontal) or the bottom (vertical); 1: from the other end.
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1 shown of a filled image
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;
    float alphaHitTestMinimumThreshold = 0.0f;  // 0: the whole rectangle takes touches
    float sliceScale = 0.5f;  // canvas units per sprite pixel of a sliced border

    void Draw(UIDrawList& list, const LayoutRect& rect) override;
    bool HitAt(const LayoutRect& rect, Vec2 p) const override;
    // The rectangle the sprite covers inside `rect` (smaller than it with preserveAspect).
    LayoutRect DrawnRect(const LayoutRect& rect) const;

    static void Describe(FieldTable<Image>& t);

private:
    // Column and row edges of a sliced image on screen (xs, ys) and in the sprite (us, vs).
    bool SliceGrid(const LayoutRect& r, float xs[4], float ys[4], float us[4], float vs[4]) const;
};

}  // namespace eng
