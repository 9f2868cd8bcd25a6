#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/TextureStore.h"

namespace eng {

float SpriteData::AlphaAt(Vec2 uv) const {
    if (alpha.empty()) return 1.0f;
    int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(width)), 0, width - 1);
    int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(height)), 0, height - 1);
    return alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] / 255.0f;
}

namespace {

// Signed distance helpers in a unit square (0..1 across, 0..1 down). Negative inside.
float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float SdBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
    Vec2 d = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
float SdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Convex polygon given clockwise as seen on screen (y down): max of the edge half-plane distances.
float SdConvex(Vec2 p, const Vec2* v, int n) {
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        Vec2 e = glm::normalize(b - a);
        Vec2 outward(e.y, -e.x);
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

struct Shape {
    int width, height;
    float border;  // pixels kept unstretched on every side when sliced
    // Distance (negative inside) and the grey level of the pixel at p (0..1 coordinates).
    std::function<float(Vec2)> sdf;
    std::function<float(Vec2)> shade;
};

float Flat(Vec2) { return 1.0f; }

std::map<std::string, Shape> MakeShapes() {
    std::map<std::string, Shape> s;
    s["white"] = {4, 4, 0, [](Vec2) { return -1.0f; }, Flat};
    s["round"] = {128, 128, 0, [](Vec2 p) { return SdCircle(p, {0.5f, 0.5f}, 0.48f); }, Flat};
    s["knob"] = {128, 128, 0, [](Vec2 p) { return SdCircle(p, {0.5f, 0.5f}, 0.48f); },
                 [](Vec2 p) { return 1.0f - 0.35f * glm::length(p - Vec2(0.4f, 0.35f)); }};
    s["ring"] = {128, 128, 0, [](Vec2 p) { return std::abs(SdCircle(p, {0.5f, 0.5f}, 0.42f)) - 0.06f; }, Flat};
    s["rounded"] = {128, 128, 40, [](Vec2 p) { return SdBox(p, {0.5f, 0.5f}, {0.49f, 0.49f}, 0.18f); }, Flat};
    s["wheel"] = {256, 256, 0,
                  [](Vec2 p) {
                      Vec2 c(0.5f, 0.5f);
                      float rim = std::abs(SdCircle(p, c, 0.42f)) - 0.06f;
                      float hub = SdCircle(p, c, 0.1f);
                      float spokes = std::min({SdSegment(p, c, {0.1f, 0.5f}, 0.035f), SdSegment(p, c, {0.9f, 0.5f}, 0.035f),
                                               SdSegment(p, c, {0.5f, 0.9f}, 0.035f)});
                      return std::min({rim, hub, spokes});
                  },
                  [](Vec2 p) {
                      // A light mark at the top of the rim shows how far the wheel is turned.
                      return glm::length(p - Vec2(0.5f, 0.08f)) < 0.07f ? 0.55f : 1.0f;
                  }};
    s["arrow"] = {128, 128, 0,
                  [](Vec2 p) {
                      const Vec2 head[3] = {{0.5f, 0.04f}, {0.94f, 0.5f}, {0.06f, 0.5f}};
                      return std::min(SdConvex(p, head, 3), SdBox(p, {0.5f, 0.7f}, {0.16f, 0.26f}, 0.0f));
                  },
                  Flat};
    s["triangle"] = {128, 128, 0,
                     [](Vec2 p) {
                         const Vec2 v[3] = {{0.5f, 0.06f}, {0.96f, 0.94f}, {0.04f, 0.94f}};
                         return SdConvex(p, v, 3);
                     },
                     Flat};
    s["arrow_left"] = {128, 128, 0,
                       [](Vec2 p) {
                           const Vec2 v[3] = {{0.06f, 0.5f}, {0.9f, 0.06f}, {0.9f, 0.94f}};
                           return SdConvex(p, v, 3);
                       },
                       Flat};
    s["arrow_right"] = {128, 128, 0,
                        [](Vec2 p) {
                            const Vec2 v[3] = {{0.94f, 0.5f}, {0.1f, 0.94f}, {0.1f, 0.06f}};
                            return SdConvex(p, v, 3);
                        },
                        Flat};
    s["marker"] = {128, 128, 0,
                   [](Vec2 p) {
                       const Vec2 tip[3] = {{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.97f}};
                       float body = SdCircle(p, {0.5f, 0.38f}, 0.33f);
                       float hole = -SdCircle(p, {0.5f, 0.38f}, 0.13f);
                       return std::max(std::min(body, SdConvex(p, tip, 3)), hole);
                   },
                   Flat};
    s["close"] = {128, 128, 0,
                  [](Vec2 p) {
                      float disc = SdCircle(p, {0.5f, 0.5f}, 0.48f);
                      float cross = std::min(SdSegment(p, {0.3f, 0.3f}, {0.7f, 0.7f}, 0.06f),
                                             SdSegment(p, {0.7f, 0.3f}, {0.3f, 0.7f}, 0.06f));
                      return std::max(disc, -cross);
                  },
                  Flat};
    // Pedals: rounded plates with grooves cut through (the grooves do not take touches).
    s["pedal_gas"] = {80, 160, 0,
                      [](Vec2 p) {
                          float plate = SdBox(p, {0.5f, 0.5f}, {0.46f, 0.47f}, 0.12f);
                          float groove = 1e9f;
                          for (int i = 0; i < 5; ++i)
                              groove = std::min(groove, SdBox(p, {0.5f, 0.2f + 0.15f * i}, {0.3f, 0.025f}, 0.02f));
                          return std::max(plate, -groove);
                      },
                      Flat};
    s["pedal_brake"] = {160, 120, 0,
                        [](Vec2 p) {
                            float plate = SdBox(p, {0.5f, 0.5f}, {0.47f, 0.44f}, 0.12f);
                            float groove = 1e9f;
                            for (int i = 0; i < 3; ++i)
                                groove = std::min(groove, SdBox(p, {0.5f, 0.3f + 0.2f * i}, {0.35f, 0.03f}, 0.02f));
                            return std::max(plate, -groove);
                        },
                        Flat};
    return s;
}

const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes = MakeShapes();
    return shapes;
}

std::unique_ptr<SpriteData> Rasterise(const std::string& name, const Shape& shape) {
    auto d = std::make_unique<SpriteData>();
    d->name = name;
    d->width = shape.width;
    d->height = shape.height;
    d->border = Vec4(shape.border);
    std::vector<uint8_t> rgba(static_cast<size_t>(shape.width * shape.height * 4));
    d->alpha.resize(static_cast<size_t>(shape.width * shape.height));
    // Distances are in units of the longer side; one pixel of anti-aliasing.
    float side = static_cast<float>(std::max(shape.width, shape.height));
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            // Shapes are defined in a unit square; non-square sprites stretch it.
            Vec2 p((x + 0.5f) / shape.width, (y + 0.5f) / shape.height);
            float dist = shape.sdf(p) * side;
            float a = std::clamp(0.5f - dist, 0.0f, 1.0f);
            float g = std::clamp(shape.shade(p), 0.0f, 1.0f);
            size_t i = static_cast<size_t>(y * shape.width + x);
            auto grey = static_cast<uint8_t>(g * 255.0f + 0.5f);
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey;
            rgba[i * 4 + 3] = d->alpha[i] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    AtlasRegion r = TextureStore::Shared().Place(shape.width, shape.height, rgba.data());
    d->texture = r.texture;
    d->uvMin = r.uvMin;
    d->uvMax = r.uvMax;
    return d;
}

std::string ResolvePng(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::path(name).is_absolute() || fs::exists(name, ec)) return name;
    std::string underAssets = Sprite::assetsRoot + "/" + name;
    if (fs::exists(underAssets, ec)) return underAssets;
    return name;
}

std::unique_ptr<SpriteData> LoadPng(const std::string& name, std::string& error) {
    std::string path = ResolvePng(name);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        error = "sprite '" + name + "' could not be loaded (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto d = std::make_unique<SpriteData>();
    d->name = name;
    d->width = w;
    d->height = h;
    std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    d->alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < d->alpha.size(); ++i) d->alpha[i] = rgba[i * 4 + 3];
    AtlasRegion r = TextureStore::Shared().Place(w, h, rgba.data());
    d->texture = r.texture;
    d->uvMin = r.uvMin;
    d->uvMax = r.uvMax;
    return d;
}

std::map<std::string, std::unique_ptr<SpriteData>>& Cache() {
    static std::map<std::string, std::unique_ptr<SpriteData>> cache;
    return cache;
}

}  // namespace

const std::string& Sprite::Name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

int Sprite::Texture() const { return data_ ? data_->texture : TextureStore::Shared().White().texture; }

Vec2 Sprite::UV(Vec2 local) const {
    if (!data_) return TextureStore::Shared().White().uvMin;
    return data_->uvMin + (data_->uvMax - data_->uvMin) * local;
}

Sprite Sprite::Load(const std::string& name, std::string* error) {
    if (name.empty()) return Sprite();
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it != cache.end()) return Sprite(it->second.get());
    std::unique_ptr<SpriteData> d;
    auto shape = Shapes().find(name);
    std::string why;
    if (shape != Shapes().end()) {
        d = Rasterise(name, shape->second);
    } else if (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".PNG"))) {
        d = LoadPng(name, why);
    } else {
        why = "unknown sprite '" + name + "' (a PNG path under assets/ or one of the built-in shapes)";
    }
    if (!d) {
        if (error) *error = why;
        return Sprite();
    }
    SpriteData* raw = d.get();
    cache.emplace(name, std::move(d));
    return Sprite(raw);
}

const std::vector<std::string>& Sprite::ProceduralNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [k, _] : Shapes()) v.push_back(k);
        return v;
    }();
    return names;
}

void FieldCodec<Sprite>::Load(Sprite& m, const Json& j, FieldBinder& b, const std::string& ptr) {
    if (j.is_null()) {
        m = Sprite();
        return;
    }
    if (!j.is_string()) {
        b.Error(ptr, "expected a sprite name, found " + j.dump());
        return;
    }
    std::string error;
    m = Sprite::Load(b.AssetPath(j.get<std::string>()), &error);
    // A missing picture is not worth refusing the scene: the image draws as a plain rectangle.
    if (m.Empty()) LogWarning(ptr + ": " + error + "; drawing a plain rectangle instead");
}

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
