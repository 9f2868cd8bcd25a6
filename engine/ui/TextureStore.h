#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// An RGBA8 image kept on the CPU; the renderer uploads it and re-uploads when `version` moves.
struct CpuTexture {
    int id = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows top to bottom
    uint32_t version = 1;
    bool smooth = true;  // linear filtering (false: nearest)
};

// A rectangle of a texture that holds one picture (a sprite, a font's glyphs).
struct AtlasRegion {
    int texture = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels
    Vec2 uvMin{0.0f}, uvMax{1.0f};
};

// Every UI texture of the process, by id. Id 0 is a white 1x1 texture. Small pictures share
// atlas pages, so most of the UI draws from one texture in few batches.
class TextureStore {
public:
    static constexpr int kWhite = 0;  // id of the 1x1 white texture
    // Widest and tallest picture a texture may hold; picture files past it are refused.
    static constexpr int kMaxImageSide = 4096;
    // The store of this process.
    static TextureStore& Shared();
    // Adds an image and returns its id; kWhite for a size outside 1..kMaxImageSide.
    int Create(int width, int height, std::vector<uint8_t> rgba, bool smooth = true);
    // Texture by id, or nullptr.
    const CpuTexture* Get(int id) const;
    // Texture by id for writing; bumps its version so the renderer uploads it again.
    CpuTexture* Edit(int id);
    // Copies a picture into an atlas page with room for it (a texture of its own when too big).
    AtlasRegion Place(int width, int height, const uint8_t* rgba);
    // A white spot in the first atlas page, for drawing plain colour in the same batches.
    const AtlasRegion& White() const { return white_; }
    // All textures; index equals id.
    const std::vector<std::unique_ptr<CpuTexture>>& Textures() const { return textures_; }

private:
    TextureStore();
    static constexpr int kPageWidth = 2048, kPageHeight = 2048, kGap = 2;
    std::vector<std::unique_ptr<CpuTexture>> textures_;
    int page_ = -1;                          // atlas page being filled
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    AtlasRegion white_;
};

}  // namespace eng
