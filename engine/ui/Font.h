#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

struct UIDrawList;

// One laid-out line of a text: a byte range of the string and its width in pixels.
struct TextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    float width = 0.0f;
};

// A TrueType font baked once into the TextureStore's atlas (Latin-1 glyphs), drawn at any size.
class Font {
public:
    // "regular" and "bold" (DejaVu Sans, the shipped copy under assets/fonts or Debian's), or a
    // TTF path. Null when the font cannot be read (logged once); texts then draw nothing.
    static const Font* Get(const std::string& name);

    // Distance between baselines at a pixel size.
    float LineHeight(float size) const { return lineGap_ * size; }
    // Height above the baseline at a pixel size.
    float Ascent(float size) const { return ascent_ * size; }
    // Width of a run of UTF-8 text at a pixel size.
    float Measure(std::string_view text, float size) const;
    // Splits text into lines at newlines and, when maxWidth > 0, at spaces so no line is wider.
    void Wrap(std::string_view text, float size, float maxWidth, std::vector<TextLine>& lines) const;
    // Draws one line starting at `pen` (the left end of the baseline).
    void DrawLine(UIDrawList& list, std::string_view text, Vec2 pen, float size, Vec4 color) const;
    // Lays out and draws text in the rectangle [min, max]: horizontal 0 left, 1 centre, 2 right;
    // vertical 0 top, 1 middle, 2 bottom. `scratch` holds the lines (reused between calls).
    void DrawBox(UIDrawList& list, std::string_view text, Vec2 min, Vec2 max, float size, int hAlign, int vAlign,
                 bool wrap, Vec4 color, std::vector<TextLine>& scratch) const;
    // The texture its glyphs are in.
    int Texture() const { return texture_; }

private:
    struct Glyph {
        float u0, v0, u1, v1;       // atlas rectangle in 0..1
        float x0, y0, x1, y1;       // quad relative to the pen, at size 1
        float advance;              // at size 1
    };
    bool Bake(const std::vector<unsigned char>& ttf);
    const Glyph& GlyphOf(uint32_t cp) const;
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;  // 32..255
    std::vector<Glyph> glyphs_;
    float ascent_ = 0.8f, descent_ = 0.2f, lineGap_ = 1.2f;
    int texture_ = 0;
};

}  // namespace eng
