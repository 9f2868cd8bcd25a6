#pragma once
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng {

// A label: UTF-8 text in a font at `fontSize` canvas units, aligned in its rectangle
// (`alignment` 0..8: upper-left, upper-centre, upper-right, middle-left ... lower-right),
// wrapped at spaces when `wrap` is on, with an optional drop shadow. Labels let touches through
// unless raycastTarget is set.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;  // UTF-8
    float fontSize = 32.0f;  // canvas units
    int alignment = 4;  // 0..8, row by row from upper-left
    bool wrap = true;  // break lines at spaces to fit the width
    std::string font = "regular";  // "regular", "bold" or a TTF path
    // A drop shadow under the letters (off while its alpha is 0), offset in canvas units.
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 shadowOffset{2.0f, 2.0f};

    void Draw(UIDrawList& list, const LayoutRect& rect) override;
    static void Describe(FieldTable<Text>& t);

private:
    std::vector<TextLine> lines_;
    const Font* cachedFont_ = nullptr;
    std::string cachedFontName_;
};

}  // namespace eng
