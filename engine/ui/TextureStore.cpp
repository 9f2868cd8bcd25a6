/*
 * Owns the pixels of the UI textures and packs small pictures into shared atlas pages. Place fills
 * a page in shelves, left to right and then downwards, and gives a picture too big for a page its
 * own texture through Create. A texture's id is its index in the list, and nothing here removes or
 * reorders entries, so ids stay valid. Edit counts a version up, which marks the pixels as
 * changed.
 */
#include "engine/ui/TextureStore.h"

#include <algorithm>
#include <cstring>

namespace eng {

// The 1x1 texture must come first to get id 0, the id Create also returns for a refused size. The
// 8x8 block lands at pixel 1 of the first page, so both UVs collapse to 5/2048, its centre.
TextureStore::TextureStore() {
    Create(1, 1, {255, 255, 255, 255}, false);
    const std::vector<uint8_t> white(8 * 8 * 4, 255);
    white_ = Place(8, 8, white.data());
    // Sample the middle only, so filtering never reaches the gap around it.
    Vec2 mid = (white_.uvMin + white_.uvMax) * 0.5f;
    white_.uvMin = white_.uvMax = mid;
}

AtlasRegion TextureStore::Place(int width, int height, const uint8_t* rgba) {
    AtlasRegion r;
    r.width = width;
    r.height = height;
    // A side of 2046 still fits a page; 2047 does not, and the region then keeps its default UVs
    // of 0..1, the whole texture.
    if (width + kGap > kPageWidth || height + kGap > kPageHeight) {
        r.texture = Create(width, height, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4));
        return r;
    }
    // The shelf wraps before the page check because wrapping moves shelfY_, which that check
    // reads. Room left on an earlier shelf or page is not used again.
    if (page_ >= 0 && shelfX_ + width + kGap > kPageWidth) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (page_ < 0 || shelfY_ + height + kGap > kPageHeight) {  // next page
        page_ = Create(kPageWidth, kPageHeight, {});
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    CpuTexture* t = Edit(page_);
    r.texture = page_;
    // Half the gap on each side leaves two transparent pixels between neighbours.
    r.x = shelfX_ + kGap / 2;
    r.y = shelfY_ + kGap / 2;
    for (int row = 0; row < height; ++row)
        std::memcpy(&t->pixels[(static_cast<size_t>(r.y + row) * kPageWidth + r.x) * 4],
                    rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
    shelfX_ += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height + kGap);
    r.uvMin = Vec2(static_cast<float>(r.x) / kPageWidth, static_cast<float>(r.y) / kPageHeight);
    r.uvMax = Vec2(static_cast<float>(r.x + width) / kPageWidth, static_cast<float>(r.y + height) / kPageHeight);
    return r;
}

TextureStore& TextureStore::Shared() {
    static TextureStore store;
    return store;
}

int TextureStore::Create(int width, int height, std::vector<uint8_t> rgba, bool smooth) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return kWhite;
    auto t = std::make_unique<CpuTexture>();
    t->id = static_cast<int>(textures_.size());
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
    // Missing pixels become transparent black, so an empty vector makes a blank page.
    t->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    t->smooth = smooth;
    textures_.push_back(std::move(t));
    return textures_.back()->id;
}

const CpuTexture* TextureStore::Get(int id) const {
    return id >= 0 && id < static_cast<int>(textures_.size()) ? textures_[static_cast<size_t>(id)].get() : nullptr;
}

CpuTexture* TextureStore::Edit(int id) {
    if (id < 0 || id >= static_cast<int>(textures_.size())) return nullptr;
    CpuTexture* t = textures_[static_cast<size_t>(id)].get();
    // The version moves once per call, not per write, so fetch the pointer again for later
    // changes.
    ++t->version;
    return t;
}

}  // namespace eng
