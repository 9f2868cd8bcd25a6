#include "engine/ui/TextureStore.h"

namespace eng {

TextureStore::TextureStore() { Create(1, 1, {255, 255, 255, 255}, false); }

TextureStore& TextureStore::Shared() {
    static TextureStore store;
    return store;
}

int TextureStore::Create(int width, int height, std::vector<uint8_t> rgba, bool smooth) {
    auto t = std::make_unique<CpuTexture>();
    t->id = static_cast<int>(textures_.size());
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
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
    ++t->version;
    return t;
}

}  // namespace eng
