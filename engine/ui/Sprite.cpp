/*
 * Turns sprite names into shared picture data: pixels placed in the TextureStore plus an alpha
 * mask kept in memory for hit tests. Sprite::Load looks in the cache first, then among the shapes
 * drawn by code, then reads a PNG, and caches what succeeds. A Sprite is only a pointer into that
 * cache, so copies and comparisons cost little and the cache has to outlive them. The field codec
 * at the end connects this to scene files, where a bad name is tolerated, and to values set at run
 * time, where it is refused.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/io/Assets.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/TextureStore.h"

namespace eng {

float SpriteData::AlphaAt(Vec2 uv) const {
    if (alpha.empty()) return 1.0f;
    // Truncation picks the pixel and the clamp catches the far edge: with width 4, a uv.x of 1.0
    // gives 4 and becomes 3.
    int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(width)), 0, width - 1);
    int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(height)), 0, height - 1);
    return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] / 255.0f;
}

namespace {

std::unique_ptr<SpriteData> Rasterise(const std::string& name, const SpriteShape& shape) {
    auto d = std::make_unique<SpriteData>();
    d->name = name;
    d->width = shape.width;
    d->height = shape.height;
    d->border = Vec4(shape.border);
    std::vector<uint8_t> rgba(static_cast<size_t>(shape.width * shape.height * 4));
    d->alpha.resize(static_cast<size_t>(shape.width * shape.height));
    // Distances are in units of the longer side; `soft` pixels of anti-aliasing.
    float side = static_cast<float>(std::max(shape.width, shape.height));
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            // Shapes are defined in a unit square; non-square sprites stretch it.
            Vec2 p((x + 0.5f) / shape.width, (y + 0.5f) / shape.height);
            // The alpha function is tested first because shapes that have one may carry no sdf.
            // Otherwise the distance is turned into pixels and the edge fades over `soft` of them,
            // centred on the outline: with side 256 and soft 2.5, alpha is 0.5 on the outline and
            // reaches 0 at 1.25 pixels outside.
            float a = shape.alpha ? shape.alpha(p) : 0.5f - shape.sdf(p) * side / shape.soft;
            a = std::clamp(a, 0.0f, 1.0f);
            float g = shape.shade ? std::clamp(shape.shade(p), 0.0f, 1.0f) : 1.0f;
            size_t i = static_cast<size_t>(y * shape.width + x);
            auto grey = static_cast<uint8_t>(g * 255.0f + 0.5f);
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey;
            // The same alpha goes to the texture and to the mask, so touches match what is drawn.
            // The grey is not multiplied by it.
            rgba[i * 4 + 3] = d->alpha[i] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    AtlasRegion r = TextureStore::Shared().Place(shape.width, shape.height, rgba.data());
    d->texture = r.texture;
    d->uvMin = r.uvMin;
    d->uvMax = r.uvMax;
    return d;
}

// PNG files only, read whole and checked from their header before a pixel is decoded: the
// header's size decides what decoding allocates, so a short file cannot claim gigabytes.
std::unique_ptr<SpriteData> LoadPng(const std::string& name, std::string& error) {
    // 64 MiB, handed to both readers as their limit; a size within it also fits the int length
    // that stb_image takes.
    constexpr size_t kMaxFileBytes = size_t{64} << 20;
    // Fills `error` and yields nullptr, so each failing check can report and leave in one
    // statement.
    auto fail = [&](const std::string& why) {
        error = "sprite '" + name + "' could not be loaded (" + why + ")";
        return nullptr;
    };
    std::string bytes, why;
    // Names are relative to the shipped assets/ folder ("images/badge.png"); tests use absolute paths.
    const bool absolute = !name.empty() && name[0] == '/';
    if (!(absolute ? Assets::ReadPath(name, bytes, why, kMaxFileBytes)
                   : Assets::ReadFrom("assets", name, bytes, why, kMaxFileBytes)))
        return fail(why);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return fail("not a PNG file");
    // The size, from the header chunk that must come first.
    auto be32 = [&](size_t at) {
        // PNG numbers are big-endian: 00 00 01 00 reads as 256. Going through unsigned char stops
        // bytes above 127 from turning negative. The caller must have checked that four bytes
        // exist at `at`.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
    };
    // The 8-byte signature and a 4-byte length put the chunk type at 12, the width at 16 and the
    // height at 20, hence the 24 bytes needed.
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return fail("not a readable PNG: no header chunk");
    uint32_t headerW = be32(16), headerH = be32(20);
    constexpr uint32_t kMax = TextureStore::kMaxImageSide;
    if (headerW > kMax || headerH > kMax)
        return fail("its size " + std::to_string(headerW) + "x" + std::to_string(headerH) + " is larger than " +
                    std::to_string(kMax) + "x" + std::to_string(kMax));
    // Every chunk must lie inside the file: the decoder sizes its buffer by a chunk's claimed
    // length before reading it, so a short file claiming a huge chunk would allocate gigabytes.
    for (size_t at = 8;;) {
        // A chunk takes 12 bytes besides its data: length, type and checksum. This check must come
        // before the next one, whose unsigned subtraction would otherwise wrap. A file without an
        // IEND chunk ends up here.
        if (at + 12 > bytes.size()) return fail("not a readable PNG: it ends inside a chunk");
        const uint64_t length = be32(at);
        if (length > bytes.size() - at - 12) return fail("not a readable PNG: a chunk runs past the end of the file");
        if (bytes.compare(at + 4, 4, "IEND") == 0) break;
        // Stays within the file thanks to the length check, and moves at least 12 bytes, so the
        // loop ends. A 13-byte header chunk at 8 leads to 33.
        at += 12 + static_cast<size_t>(length);
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &n) || w < 1 || h < 1) {
        const char* why = stbi_failure_reason();
        return fail(std::string("not a readable PNG: ") + (why ? why : "bad header"));
    }
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes
    // per pixel; `n` still reports the file's own channels.
    unsigned char* px = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        return fail(std::string("the pixels could not be decoded: ") + (why ? why : "unknown reason"));
    }
    auto d = std::make_unique<SpriteData>();
    d->name = name;
    d->width = w;
    d->height = h;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    d->alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The border keeps its default of 0, so a PNG has no unstretched edges.
    for (size_t i = 0; i < d->alpha.size(); ++i) d->alpha[i] = rgba[i * 4 + 3];
    AtlasRegion r = TextureStore::Shared().Place(w, h, rgba.data());
    d->texture = r.texture;
    d->uvMin = r.uvMin;
    d->uvMax = r.uvMax;
    return d;
}

// Owns every loaded SpriteData. Sprites hold bare pointers to these, so an entry must not be
// erased or replaced while a handle may exist; the unique_ptr keeps its address fixed as the map
// grows.
std::map<std::string, std::unique_ptr<SpriteData>>& Cache() {
    static std::map<std::string, std::unique_ptr<SpriteData>> cache;
    return cache;
}

}  // namespace

const std::string& Sprite::Name() const {
    // Returned by reference, so the empty name needs storage that lasts beyond the call.
    static const std::string none;
    return data_ ? data_->name : none;
}

int Sprite::Texture() const {
    return data_ ? data_->texture : TextureStore::Shared().White().texture;
}

Vec2 Sprite::UV(Vec2 local) const {
    // Every point maps to the same white spot, so an empty sprite shows a flat colour.
    if (!data_) return TextureStore::Shared().White().uvMin;
    return data_->uvMin + (data_->uvMax - data_->uvMin) * local;
}

// An empty name is a valid request for the plain rectangle and leaves `error` alone, as success
// does.
Sprite Sprite::Load(const std::string& name, std::string* error) {
    if (name.empty()) return Sprite();
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it != cache.end()) return Sprite(it->second.get());
    std::unique_ptr<SpriteData> d;
    auto shape = SpriteShapes().find(name);
    std::string why;
    // Built-in names win over files. The extension test accepts only all-lower or all-upper case,
    // and a bare ".png" is too short to pass.
    if (shape != SpriteShapes().end()) {
        d = Rasterise(name, shape->second);
    } else if (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".PNG"))) {
        d = LoadPng(name, why);
    } else {
        why = "unknown sprite '" + name + "' (a PNG path under assets/ or one of the built-in shapes)";
    }
    // Failures are not cached, so asking for the name again tries again.
    if (!d) {
        if (error) *error = why;
        return Sprite();
    }
    // Taken before the move, which leaves `d` null.
    SpriteData* raw = d.get();
    cache.emplace(name, std::move(d));
    return Sprite(raw);
}

const std::vector<std::string>& Sprite::ProceduralNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [k, _] : SpriteShapes()) v.push_back(k);
        return v;
    }();
    return names;
}

void FieldCodec<Sprite>::Load(Sprite& m, const Json& j, FieldBinder& b, const std::string& ptr) {
    if (j.is_null()) {
        m = Sprite();
        return;
    }
    // The wrong type is an error and keeps the old sprite, whereas a name that fails to load
    // replaces it with the empty one.
    if (!j.is_string()) {
        b.Error(ptr, "expected a sprite name, found " + j.dump());
        return;
    }
    std::string error;
    m = Sprite::Load(b.AssetPath(j.get<std::string>()), &error);
    // A missing picture is not worth refusing the scene: the image draws as a plain rectangle.
    if (m.Empty()) LogWarning(ptr + ": " + error + "; drawing a plain rectangle instead");
}

// Unlike Load, a name that cannot be loaded returns false and keeps the current sprite. No value
// or an empty name clears it, so what Get returns for an empty sprite can be set back.
bool FieldCodec<Sprite>::Set(Sprite& m, const Value& v) {
    std::string name;
    if (std::holds_alternative<std::monostate>(v)) return m = Sprite(), true;
    if (!FromValue(v, name)) return false;
    std::string error;
    Sprite s = Sprite::Load(name, &error);
    if (s.Empty() && !name.empty()) return false;
    m = s;
    return true;
}

}  // namespace eng
