#pragma once
#include <cstdint>
#include <memory>
#include <vector>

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

// Every UI texture of the process (sprites, font atlases), by id. Id 0 is a white 1x1 texture.
class TextureStore {
public:
    static constexpr int kWhite = 0;
    // The store of this process.
    static TextureStore& Shared();
    // Adds an image and returns its id.
    int Create(int width, int height, std::vector<uint8_t> rgba, bool smooth = true);
    // Texture by id, or nullptr.
    const CpuTexture* Get(int id) const;
    // Texture by id for writing; bumps its version so the renderer uploads it again.
    CpuTexture* Edit(int id);
    // All textures; index equals id.
    const std::vector<std::unique_ptr<CpuTexture>>& Textures() const { return textures_; }

private:
    TextureStore();
    std::vector<std::unique_ptr<CpuTexture>> textures_;
};

}  // namespace eng
