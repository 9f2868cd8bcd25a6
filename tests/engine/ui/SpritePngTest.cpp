// Picture files: PNGs load; anything else, and any picture bigger than a texture may be, is
// refused from its header (before a pixel is decoded) with a message naming the file.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"
#include "engine/ui/TextureStore.h"

using namespace eng;

namespace {

// A PNG of `w` x `h` pixels, all one colour.
std::string Png(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::string U32Be(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The start of a PNG whose header claims `w` x `h` (no pixel data follows).
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + U32Be(13) + "IHDR" + U32Be(w) + U32Be(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + U32Be(0);
}

struct PictureFile {
    const char* name;
    std::string bytes;
    const char* reason;  // nullptr: it loads
};

class PictureFiles : public ::testing::TestWithParam<PictureFile> {};

TEST_P(PictureFiles, LoadOrAreRefusedFromTheirHeader) {
    const PictureFile& c = GetParam();
    std::string path = ::testing::TempDir() + "/" + c.name + ".png";
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string error;
    Sprite s = Sprite::Load(path, &error);
    if (!c.reason) {
        EXPECT_FALSE(s.Empty()) << error;
        return;
    }
    EXPECT_TRUE(s.Empty());
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Png, PictureFiles,
    ::testing::Values(PictureFile{"Small", Png(3, 2), nullptr},
                      PictureFile{"AtTheLimit", Png(TextureStore::kMaxImageSide, 1), nullptr},
                      PictureFile{"OneTooWide", Png(TextureStore::kMaxImageSide + 1, 1), "larger than 4096x4096"},
                      PictureFile{"OneTooTall", Png(1, TextureStore::kMaxImageSide + 1), "larger than 4096x4096"},
                      // A few bytes that claim gigabytes of pixels.
                      PictureFile{"ClaimsGigabytes", PngHeaderOnly(7155, 62267), "7155x62267 is larger than 4096x4096"},
                      PictureFile{"ClaimsNoPixels", PngHeaderOnly(0, 10), "not a readable PNG"},
                      PictureFile{"PnmClaimingGigabytes", std::string("P6\n7155 62267\n255\n") + std::string(9, 'x'),
                                  "not a PNG"},
                      PictureFile{"Jpeg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11), "not a PNG"},
                      PictureFile{"Empty", "", "not a PNG"},
                      PictureFile{"TruncatedPixels", Png(64, 64).substr(0, 60), "a chunk runs past the end of the file"},
                      // A 4x4 picture whose data chunk claims 1.2 GB: the decoder would grow its
                      // buffer to the claim before reading.
                      PictureFile{"ChunkClaimsGigabytes",
                                  PngHeaderOnly(4, 4) + U32Be(0x48000000u) + "IDAT" + std::string(64, 'x'),
                                  "a chunk runs past the end of the file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFiles, AMissingFileIsNamed) {
    std::string error;
    std::string path = ::testing::TempDir() + "/no-such-picture.png";
    EXPECT_TRUE(Sprite::Load(path, &error).Empty());
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
