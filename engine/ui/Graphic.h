#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

struct UIDrawList;

// Something a canvas draws in its object's rectangle and that touches can hit.
class Graphic : public Component {
public:
    Vec4 color{1.0f};  // tint of the picture or text
    // Whether touches stop at this graphic (and go to the handler on it or above it).
    bool raycastTarget = true;
    // Multiplied into `color` by the control that owns it (pressed and disabled tints).
    Vec4 tint{1.0f};

    // Draws into the list in `rect` (screen pixels).
    virtual void Draw(UIDrawList& list, const LayoutRect& rect) = 0;
    // Whether a touch at screen point `p` hits this graphic laid out at `rect`.
    virtual bool HitAt(const LayoutRect& rect, Vec2 p) const { return rect.Contains(p); }
    // The colour it is drawn in: colour times tint.
    Vec4 DrawColor() const { return color * tint; }

    static void Describe(FieldTable<Graphic>& t);
};

}  // namespace eng
