#include "engine/ui/Text.h"

namespace eng {

void Text::Draw(UIDrawList& list, const LayoutRect& rect) {
    if (text.empty()) return;
    if (!cachedFont_ || cachedFontName_ != font) {
        cachedFont_ = Font::Get(font);
        cachedFontName_ = font;
    }
    if (!cachedFont_) return;
    int h = alignment % 3, v = alignment / 3;
    cachedFont_->DrawBox(list, text, rect.min, rect.max, fontSize * rect.scale, h, v, wrap, DrawColor(), lines_);
}

void Text::Describe(FieldTable<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("font", &Text::font);
}

}  // namespace eng
