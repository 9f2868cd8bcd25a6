// PNG bytes: loaded as a sprite, the path every UI picture takes (decode, alpha mask, atlas
// placement), with no GL context. A damaged or oversized image must give an empty sprite and a
// reason, never a crash or a huge allocation.
//
// Sprites are cached by name for the whole run, so every input gets a name of its own: the cache
// and the atlas grow with each image that loads, as they would for a game with that many pictures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/ui/Sprite.h"
#include "engine/ui/TextureStore.h"
#include "fuzz/FuzzScratch.h"

namespace {

std::string gDir;
uint64_t gCount = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gDir = fuzz::FuzzScratch::FreshDir("png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = gDir + "/" + std::to_string(++gCount) + ".png";
    fuzz::FuzzScratch::WriteFile(path, data, size);
    std::string error;
    eng::Sprite sprite = eng::Sprite::Load(path, &error);
    std::remove(path.c_str());
    if (sprite.Empty()) {
        if (error.empty()) fuzz::FuzzScratch::Broken("a refused image has no reason");
        return 0;
    }
    const eng::SpriteData& d = *sprite.Data();
    if (d.width <= 0 || d.height <= 0) fuzz::FuzzScratch::Broken("a loaded image has no size");
    if (d.alpha.size() != static_cast<size_t>(d.width) * static_cast<size_t>(d.height))
        fuzz::FuzzScratch::Broken("the alpha mask does not match the image");
    const eng::CpuTexture* tex = eng::TextureStore::Shared().Get(d.texture);
    if (!tex) fuzz::FuzzScratch::Broken("a loaded image has no texture");
    if (tex->pixels.size() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
        fuzz::FuzzScratch::Broken("a texture's pixels do not match its size");
    return 0;
}
