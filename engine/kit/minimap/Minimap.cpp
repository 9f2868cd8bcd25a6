/*
 * Draws a top-down map around a target: background, roads, blips, then the player arrow. Frame
 * picks the map's centre and its two ground-plane axes, and both WorldToMap and Draw project a
 * point by taking dot products with those axes and scaling metres to pixels. Draw works out the
 * frame once for the road loop, while each blip goes through WorldToMap. Roads come from the map's
 * own source or, failing that, the current shared one.
 */
#include "engine/kit/minimap/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/ui/UIDrawList.h"

namespace eng {

void Minimap::AddBlip(Object* o, Vec4 colour) {
    if (o) extras_.push_back({o, colour});
}

// Drops each entry for this object, duplicates included, and also sweeps out entries whose object
// no longer exists.
void Minimap::RemoveBlip(Object* o) {
    extras_.erase(std::remove_if(extras_.begin(), extras_.end(), [o](const Extra& e) { return e.object.Get() == o || !e.object; }),
                  extras_.end());
}

void Minimap::Frame(Vec3& centre, Vec2& right, Vec2& up) const {
    centre = Vec3(0.0f);
    right = Vec2(1, 0);  // world x
    up = Vec2(0, 1);     // world z
    Object* t = target.Get();
    // Without a target the map stays centred on the world origin with north up.
    if (!t) return;
    centre = t->Position();
    if (!rotateWithTarget) return;
    Vec3 f = t->Forward();
    Vec2 fwd(f.x, f.z);
    float len = glm::length(fwd);
    if (len < 1e-4f) return;  // looking straight down: keep the last sense of north
    up = fwd / len;
    Vec3 r = t->Right();
    Vec2 rt(r.x, r.z);
    float rl = glm::length(rt);
    // If the target's right axis has no ground-plane length, right is up turned a quarter: up (0,
    // 1) gives right (1, 0).
    right = rl > 1e-4f ? rt / rl : Vec2(up.y, -up.x);
}

Vec2 Minimap::WorldToMap(Vec3 world, const LayoutRect& rect) const {
    Vec3 centre;
    Vec2 right, up;
    Frame(centre, right, up);
    Vec2 rel(world.x - centre.x, world.z - centre.z);
    Vec2 size = rect.Size();
    // Pixels per metre, fitted to the shorter side: a 200 by 300 rectangle with a radius of 150
    // gives 0.67. The floor of 1 on the radius avoids dividing by zero.
    float ppm = 0.5f * std::min(size.x, size.y) / std::max(worldRadius, 1.0f);
    // The up component is negated because screen y grows downwards.
    return rect.Centre() + Vec2(glm::dot(rel, right), -glm::dot(rel, up)) * ppm;
}

void Minimap::DrawBlip(UIDrawList& list, const LayoutRect& rect, Vec3 world, Vec4 colour, const Sprite& dot) {
    Vec2 p = WorldToMap(world, rect);
    float half = blipSize * rect.scale * 0.5f;
    // Held inside the edge when off the map, so the player sees which way to go.
    p.x = std::clamp(p.x, rect.min.x + half, rect.max.x - half);
    p.y = std::clamp(p.y, rect.min.y + half, rect.max.y - half);
    list.SpriteQuad(dot, p, Vec2(half * 2.0f), 0.0f, colour);
}

void Minimap::Draw(UIDrawList& list, const LayoutRect& rect) {
    static const Sprite dot = Sprite::Load("round");
    static const Sprite arrow = Sprite::Load("arrow");
    list.Solid(rect.min, rect.max, DrawColor());
    Vec3 centre;
    Vec2 right, up;
    Frame(centre, right, up);
    Vec2 size = rect.Size();
    float ppm = 0.5f * std::min(size.x, size.y) / std::max(worldRadius, 1.0f);
    Vec2 mid = rect.Centre();
    // Anything further than the map's corner from the centre cannot show.
    float reach = 0.5f * glm::length(size) / ppm;
    Vec2 c2(centre.x, centre.z);

    drawnSegments_ = 0;
    list.PushScissor(rect.min, rect.max);
    MinimapSource* src = source ? source : MinimapSource::Current();
    if (src) {
        Vec4 road = roadColor * tint;
        for (const MinimapSegment& s : src->MinimapSegments()) {
            // Distance from the centre to the segment decides whether it can reach the map.
            Vec2 ab = s.b - s.a;
            float l2 = glm::dot(ab, ab);
            // Position of the closest point along the segment, 0 at a and 1 at b; a zero-length
            // segment uses a, avoiding a division by zero.
            float h = l2 > 0.0f ? std::clamp(glm::dot(c2 - s.a, ab) / l2, 0.0f, 1.0f) : 0.0f;
            Vec2 nearest = s.a + ab * h;
            if (glm::length(nearest - c2) > reach + s.width) continue;
            Vec2 ra = s.a - c2, rb = s.b - c2;
            Vec2 pa = mid + Vec2(glm::dot(ra, right), -glm::dot(ra, up)) * ppm;
            Vec2 pb = mid + Vec2(glm::dot(rb, right), -glm::dot(rb, up)) * ppm;
            // Distant zoom would make roads vanish, so a line is at least 2 pixels wide.
            list.Line(pa, pb, std::max(2.0f, s.width * ppm), road);
            ++drawnSegments_;
        }
    }
    // Blips are drawn outside the scissor; DrawBlip's own clamping holds them in the rectangle.
    list.PopScissor();

    for (const Ref<Object>& b : blips)
        if (Object* o = b.Get(); o && o->ActiveInHierarchy()) DrawBlip(list, rect, o->Position(), blipColor * tint, dot);
    for (const Extra& e : extras_)
        if (Object* o = e.object.Get(); o && o->ActiveInHierarchy()) DrawBlip(list, rect, o->Position(), e.colour * tint, dot);

    float heading = 0.0f;
    if (!rotateWithTarget)
        if (Object* t = target.Get()) {
            Vec3 f = t->Forward();
            // On a north-up map the arrow turns instead of the map: forward along +z gives 0,
            // along +x a quarter turn.
            heading = portable::Atan2(f.x, f.z);
        }
    list.SpriteQuad(arrow, mid, Vec2(playerSize * rect.scale), heading, playerColor * tint);
}

void Minimap::Describe(FieldTable<Minimap>& t) {
    t.Field("target", &Minimap::target);
    t.Field("worldRadius", &Minimap::worldRadius);
    t.Field("rotateWithTarget", &Minimap::rotateWithTarget);
    t.Field("roadColor", &Minimap::roadColor);
    t.Field("playerColor", &Minimap::playerColor);
    t.Field("blipColor", &Minimap::blipColor);
    t.Field("playerSize", &Minimap::playerSize);
    t.Field("blipSize", &Minimap::blipSize);
    t.Field("blips", &Minimap::blips);
}

}  // namespace eng
