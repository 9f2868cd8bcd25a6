#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"

namespace eng {

// The pixels behind a sprite: its texture in the TextureStore and an alpha mask for hit tests.
struct SpriteData {
    std::string name;
    int texture = 0;
    Vec2 uvMin{0.0f}, uvMax{1.0f};  // where it sits in its texture
    int width = 1;
    int height = 1;
    std::vector<uint8_t> alpha;  // width * height, rows top to bottom
    // Edges that a sliced image keeps unstretched: left, top, right, bottom, in sprite pixels.
    Vec4 border{0.0f};
    // Alpha (0..1) at a point given in 0..1 across and down the sprite (nearest pixel).
    float AlphaAt(Vec2 uv) const;
};

// A picture an Image draws: a PNG under the shipped assets/ folder, read through the asset reader
// (or by an absolute path), or a sprite made in code (SpriteShapes.h: "round",
// "icon_play", "avatar_head"...). Copies are cheap handles; an empty sprite draws a plain rectangle.
class Sprite {
public:
    Sprite() = default;
    // The sprite with that name (cached): a procedural name or a PNG path. A name that cannot be
    // loaded gives an empty sprite and sets `error`.
    static Sprite Load(const std::string& name, std::string* error = nullptr);
    // The names of the sprites made in code.
    static const std::vector<std::string>& ProceduralNames();

    // True for the plain-rectangle sprite.
    bool Empty() const { return data_ == nullptr; }
    // Its pixels, or nullptr when empty.
    const SpriteData* Data() const { return data_; }
    // The name it was loaded by, or "" for the empty sprite.
    const std::string& Name() const;
    // Texture id in the TextureStore (the white spot's for the empty sprite).
    int Texture() const;
    // Texture coordinates of a point 0..1 across and down the sprite.
    Vec2 UV(Vec2 local) const;
    // Alpha 0..1 at a point 0..1 across and down; 1 for the empty sprite.
    float AlphaAt(Vec2 uv) const { return data_ ? data_->AlphaAt(uv) : 1.0f; }
    // Unstretched edges for sliced drawing (left, top, right, bottom pixels); 0 for none.
    Vec4 Border() const { return data_ ? data_->border : Vec4(0.0f); }
    // Same picture.
    bool operator==(const Sprite& o) const { return data_ == o.data_; }

private:
    explicit Sprite(const SpriteData* d) : data_(d) {}
    const SpriteData* data_ = nullptr;
};

// Sprites in scene files are names: "round", "images/badge.png". A name that does not load is
// reported and the image falls back to a plain rectangle.
template <>
struct FieldCodec<Sprite> {
    static constexpr bool defined = true;
    static const char* Kind() { return "sprite"; }
    static void Load(Sprite& m, const Json& j, FieldBinder& b, const std::string& ptr);
    static Value Get(const Sprite& m) { return Value(m.Name()); }
    static bool Set(Sprite& m, const Value& v);
};

}  // namespace eng
