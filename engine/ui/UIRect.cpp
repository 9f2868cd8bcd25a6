/*
 * Turns anchors, pivot and offsets into a pixel rectangle within the parent's, and registers those
 * fields by name.
 */
#include "engine/ui/UIRect.h"

#include "engine/ui/UIFieldCodecs.h"

namespace eng {

LayoutRect UIRect::Compute(const LayoutRect& parent) const {
    LayoutRect r;
    r.scale = parent.scale;
    Vec2 psize = parent.max - parent.min;
    Vec2 a0 = parent.min + anchorMin * psize;
    Vec2 a1 = parent.min + anchorMax * psize;
    // With parent x 0 to 800, scale 2 and default fields, the anchors meet at 400, so x runs 300
    // to 500.
    Vec2 size = (a1 - a0) + sizeDelta * parent.scale;
    Vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition * parent.scale;
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    r.pivot = pivotPos;
    // Only the angle is stored; min and max stay unrotated.
    r.rotation = glm::radians(rotation);
    return r;
}

// Pivot and rotation are kept; with zero offsets the pivot cancels out in Compute.
void UIRect::Stretch() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = Vec2(0.0f);
}

void UIRect::Describe(FieldTable<UIRect>& t) {
    t.Field("anchorMin", &UIRect::anchorMin);
    t.Field("anchorMax", &UIRect::anchorMax);
    t.Field("pivot", &UIRect::pivot);
    t.Field("anchoredPosition", &UIRect::anchoredPosition);
    t.Field("sizeDelta", &UIRect::sizeDelta);
    t.Field("rotation", &UIRect::rotation);
}

}  // namespace eng
