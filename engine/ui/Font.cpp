/*
 * Bakes a TrueType face into one coverage bitmap, places that in the shared atlas and draws text
 * as quads cut from it. Metrics and quads are divided by the bake size, so they are stored at size
 * 1 and multiplied by the pixel size asked for. Bake must succeed before anything is measured or
 * drawn, because GlyphOf indexes the table it fills. Measuring, wrapping and drawing share one
 * UTF-8 decoder, so their byte offsets and widths agree.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Assets.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

namespace eng {

namespace {
constexpr float kBakeSize = 48.0f;

// The game ships its fonts under assets/fonts/; other names are files under assets/ or absolute paths.
std::string FontFile(const std::string& name) {
    if (name == "regular") return "fonts/DejaVuSans.ttf";
    if (name == "bold") return "fonts/DejaVuSans-Bold.ttf";
    return name;
}
}  // namespace

const Font* Font::Get(const std::string& name) {
    // Owns the fonts for the rest of the run, so returned pointers stay valid. A failure is stored
    // as null under its name and is not read or logged again.
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    auto it = fonts.find(name);
    if (it != fonts.end()) return it->second.get();
    const std::string file = FontFile(name);
    std::string bytes, why;
    const bool read = !file.empty() && file[0] == '/' ? Assets::ReadPath(file, bytes, why)
                                                      : Assets::ReadFrom("assets", file, bytes, why);
    std::vector<unsigned char> ttf(bytes.begin(), bytes.end());
    auto font = std::make_unique<Font>();
    if (!read || ttf.empty() || !font->Bake(ttf)) {
        LogError("font '" + name + "' could not be read (" + (read ? "not a font file " + file : why) +
                 "); texts in it will not show");
        font.reset();
    }
    const Font* raw = font.get();
    fonts.emplace(name, std::move(font));
    return raw;
}

bool Font::Bake(const std::vector<unsigned char>& ttf) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return false;
    // The smallest bitmap the glyphs fit in keeps the shared atlas page free for the rest.
    const int w = 1000;
    int h = 0;
    std::vector<unsigned char> mono;
    std::vector<stbtt_bakedchar> baked(kCount);
    // Only a positive result means that all glyphs fitted. Otherwise the next height is tried on a
    // cleared buffer, and mono ends up exactly w * h bytes for the height chosen.
    for (int tryH : {320, 384, 448, 512, 768, 1024, 2048}) {
        mono.assign(static_cast<size_t>(w * tryH), 0);
        if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakeSize, mono.data(), w, tryH, kFirst, kCount, baked.data()) > 0) {
            h = tryH;
            break;
        }
    }
    if (h == 0) return false;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = ascent * scale / kBakeSize;
    // stb_truetype gives the descent as negative below the baseline; flipping it makes ascent_ +
    // descent_ the full glyph height.
    descent_ = -descent * scale / kBakeSize;
    lineGap_ = (ascent - descent + gap) * scale / kBakeSize;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < mono.size(); ++i) {
        // White with the coverage in alpha, so that a multiplied colour alone decides how the text
        // looks.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = mono[i];
    }
    AtlasRegion region = TextureStore::Shared().Place(w, h, rgba.data());
    texture_ = region.texture;
    Vec2 uvPerPixel = (region.uvMax - region.uvMin) / Vec2(static_cast<float>(w), static_cast<float>(h));
    glyphs_.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
        Glyph& g = glyphs_[static_cast<size_t>(i)];
        g.u0 = region.uvMin.x + b.x0 * uvPerPixel.x;
        g.v0 = region.uvMin.y + b.y0 * uvPerPixel.y;
        g.u1 = region.uvMin.x + b.x1 * uvPerPixel.x;
        g.v1 = region.uvMin.y + b.y1 * uvPerPixel.y;
        // Offsets are relative to the pen with y running down, so the part of a glyph above the
        // baseline has negative y.
        g.x0 = b.xoff / kBakeSize;
        g.y0 = b.yoff / kBakeSize;
        g.x1 = (b.xoff + (b.x1 - b.x0)) / kBakeSize;
        g.y1 = (b.yoff + (b.y1 - b.y0)) / kBakeSize;
        g.advance = b.xadvance / kBakeSize;
    }
    return true;
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow, and the mask strips its length bits. For C3 A9,
    // extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives 0xE9. A sequence cut off by
    // the end of the text stops there. The caller must pass i < s.size().
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

const Font::Glyph& Font::GlyphOf(uint32_t cp) const {
    // Anything outside the baked range, control characters included, shows as a question mark,
    // which keeps the index inside glyphs_.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return glyphs_[cp - kFirst];
}

float Font::Measure(std::string_view text, float size) const {
    float w = 0.0f;
    for (size_t i = 0; i < text.size();) w += GlyphOf(NextCodepoint(text, i)).advance;
    return w * size;
}

// Walks the text once, remembering the last space and the width before it as a place to break. The
// newline or space broken at belongs to neither line. With glyphs 10 wide and maxWidth 50, "ab cd
// ef" gives bytes 0 to 5 with width 50 and bytes 6 to 8 with width 20.
void Font::Wrap(std::string_view text, float size, float maxWidth, std::vector<TextLine>& lines) const {
    lines.clear();
    size_t lineStart = 0;
    size_t lastSpace = std::string_view::npos;  // byte index of the last space on this line
    float width = 0.0f, widthAtSpace = 0.0f;
    size_t i = 0;
    while (i < text.size()) {
        size_t at = i;
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            lines.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(at), width});
            lineStart = i;
            lastSpace = std::string_view::npos;
            width = 0.0f;
            continue;
        }
        float adv = GlyphOf(cp).advance * size;
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        // A space never starts a break, so it may hang past the limit until the next glyph forces
        // one. The test against lineStart lets a first glyph wider than the limit stay on its line
        // instead of leaving an empty line before it.
        if (maxWidth > 0.0f && width + adv > maxWidth && at > lineStart && cp != ' ') {
            if (lastSpace != std::string_view::npos) {
                // Break at the last space: the word moves down whole.
                lines.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(lastSpace), widthAtSpace});
                lineStart = lastSpace + 1;
                // Width still counts the line just closed, so the walked part of the moved word is
                // measured afresh; the current glyph is added below.
                width = Measure(text.substr(lineStart, at - lineStart), size);
            } else {
                // One word longer than the line: break inside it.
                lines.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(at), width});
                lineStart = at;
                width = 0.0f;
            }
            lastSpace = std::string_view::npos;
        }
        width += adv;
    }
    // Runs for every text, so an empty one yields one empty line and a trailing newline adds an
    // empty line.
    lines.push_back({static_cast<uint32_t>(lineStart), static_cast<uint32_t>(text.size()), width});
}

void Font::DrawLine(UIDrawList& list, std::string_view text, Vec2 pen, float size, Vec4 color) const {
    for (size_t i = 0; i < text.size();) {
        const Glyph& g = GlyphOf(NextCodepoint(text, i));
        // A glyph without a picture, such as the space, has equal edges and only moves the pen.
        if (g.x1 > g.x0)
            list.Rect(texture_, pen + Vec2(g.x0, g.y0) * size, pen + Vec2(g.x1, g.y1) * size, {g.u0, g.v0}, {g.u1, g.v1},
                      color);
        pen.x += g.advance * size;
    }
}

void Font::DrawBox(UIDrawList& list, std::string_view text, Vec2 min, Vec2 max, float size, int hAlign, int vAlign,
                   bool wrap, Vec4 color, std::vector<TextLine>& scratch) const {
    // A width of zero turns wrapping off and leaves only the newline breaks.
    Wrap(text, size, wrap ? max.x - min.x : 0.0f, scratch);
    float lineH = LineHeight(size);
    float total = lineH * static_cast<float>(scratch.size());
    // In a box from 0 to 100 with two lines of 20, middle starts at (100 - 40) / 2 = 30. Taller
    // text than the box spills over both edges when centred.
    float top = vAlign == 0 ? min.y : vAlign == 1 ? (min.y + max.y - total) * 0.5f : max.y - total;
    // A line's baseline sits below its ascent, with the line gap shared above and below.
    float baseline = top + (lineH - (ascent_ + descent_) * size) * 0.5f + Ascent(size);
    for (const TextLine& l : scratch) {
        float x = hAlign == 0 ? min.x : hAlign == 1 ? (min.x + max.x - l.width) * 0.5f : max.x - l.width;
        DrawLine(list, text.substr(l.begin, l.end - l.begin), {x, baseline}, size, color);
        baseline += lineH;
    }
}

}  // namespace eng
