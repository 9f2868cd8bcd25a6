#pragma once
#include <vector>

#include "engine/kit/minimap/MinimapSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

// A corner map of the roads around `target`, drawn in its UI rectangle: `worldRadius` metres
// from the centre to the nearer edge, turned so the target's heading points up (or north up),
// a player arrow in the middle and a blip for each listed object, held at the edge when outside.
// `color` is the background.
class Minimap : public Graphic {
public:
    Minimap() { color = Vec4(0.1f, 0.12f, 0.15f, 0.85f); }
    Ref<Object> target;
    float worldRadius = 150.0f;
    bool rotateWithTarget = true;
    Vec4 roadColor{0.75f, 0.75f, 0.78f, 1.0f};
    Vec4 playerColor{0.2f, 0.6f, 1.0f, 1.0f};
    Vec4 blipColor{1.0f, 0.25f, 0.2f, 1.0f};
    float playerSize = 24.0f;  // canvas units
    float blipSize = 14.0f;
    RefArray<Object> blips;
    // Roads to draw; the current MinimapSource when unset.
    MinimapSource* source = nullptr;

    // Adds a blip for an object from code (a different colour than the listed ones, if wanted).
    void AddBlip(Object* o, Vec4 colour);
    void RemoveBlip(Object* o);
    // Screen point of a world position on the map laid out at `rect` (may lie outside it).
    Vec2 WorldToMap(Vec3 world, const LayoutRect& rect) const;
    // Road quads drawn in the last frame (tests and benchmarks).
    int DrawnSegments() const { return drawnSegments_; }

    void Draw(UIDrawList& list, const LayoutRect& rect) override;
    static void Describe(FieldTable<Minimap>& t);

private:
    struct Extra {
        Ref<Object> object;
        Vec4 colour;
    };
    void Frame(Vec3& centre, Vec2& right, Vec2& up) const;
    void DrawBlip(UIDrawList& list, const LayoutRect& rect, Vec3 world, Vec4 colour, const Sprite& dot);
    std::vector<Extra> extras_;
    int drawnSegments_ = 0;
};

}  // namespace eng
