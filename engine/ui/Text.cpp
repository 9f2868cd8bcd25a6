/*
 * Draws a label by finding its font by name and laying the text out in the rectangle, shadow first
 * so that the letters cover it.
 */
#include "engine/ui/Text.h"

#include "engine/ui/UIFieldCodecs.h"

namespace eng {

void Text::Draw(UIDrawList& list, const LayoutRect& rect) {
    if (text.empty()) return;
    // The lookup repeats when the name changes or while no font was found.
    if (!cachedFont_ || cachedFontName_ != font) {
        cachedFont_ = Font::Get(font);
        cachedFontName_ = font;
    }
    if (!cachedFont_) return;
    // Alignment 5 gives h = 2 and v = 1: right, middle.
    int h = alignment % 3, v = alignment / 3;
    float size = fontSize * rect.scale;
    if (shadowColor.a > 0.0f) {
        Vec2 off = shadowOffset * rect.scale;
        Vec4 c = shadowColor;
        // The shadow fades with the label.
        c.a *= DrawColor().a;
        cachedFont_->DrawBox(list, text, rect.min + off, rect.max + off, size, h, v, wrap, c, lines_);
    }
    cachedFont_->DrawBox(list, text, rect.min, rect.max, size, h, v, wrap, DrawColor(), lines_);
}

void Text::Describe(FieldTable<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("font", &Text::font);
    t.Field("shadowColor", &Text::shadowColor);
    t.Field("shadowOffset", &Text::shadowOffset);
}

}  // namespace eng
