#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

// Where a UI object sits inside its parent's rectangle. Anchors and pivot are fractions of the
// parent (0,0 top-left, 1,1 bottom-right); `anchoredPosition` moves the pivot from the anchor
// point and `sizeDelta` adds to the anchored size, both in canvas units (y down). `rotation`
// turns this object's own picture and hit area about its pivot (children are not turned).
// A UI object without a UIRect fills its parent.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // top-left anchor, fraction of the parent
    Vec2 anchorMax{0.5f, 0.5f};  // bottom-right anchor, fraction of the parent
    Vec2 pivot{0.5f, 0.5f};  // point of the rectangle that sits at the anchored position
    Vec2 anchoredPosition{0.0f, 0.0f};  // pivot from the anchor point, canvas units
    Vec2 sizeDelta{100.0f, 100.0f};  // added to the anchored size, canvas units
    float rotation = 0.0f;  // degrees, clockwise on screen

    // This rectangle inside `parent`.
    LayoutRect Compute(const LayoutRect& parent) const;
    // The rectangle of the last layout pass (UISystem keeps it current).
    const LayoutRect& Rect() const { return rect_; }
    // Stores the rectangle of a layout pass.
    void SetRect(const LayoutRect& r) { rect_ = r; }
    // Sets all four anchors to stretch over the parent with no margin.
    void Stretch();

    static void Describe(FieldTable<UIRect>& t);

private:
    LayoutRect rect_;
};

}  // namespace eng
