#include "engine/ui/SpriteShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;

// ---- signed distances in the unit square (negative inside) ----

float Circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// A box of half size `half` with corners rounded by `radius`.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    Vec2 d = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

// A stroke from a to b, `r` thick on each side, with round ends.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Convex polygon given clockwise as seen on screen (y down): max of the edge half-plane distances.
float Convex(Vec2 p, const Vec2* v, int n) {
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        Vec2 e = glm::normalize(b - a);
        Vec2 outward(e.y, -e.x);
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

// Any simple polygon, either winding: the exact distance to its outline, negative inside.
float Polygon(Vec2 p, const Vec2* v, int n) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    return s * std::sqrt(d);
}
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    return Polygon(p, v.data(), static_cast<int>(v.size()));
}

// An ellipse (close to the true distance near its outline, which is all the edge needs).
float Ellipse(Vec2 p, Vec2 c, Vec2 radii) {
    Vec2 d = p - c;
    float k0 = glm::length(d / radii), k1 = glm::length(d / (radii * radii));
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}

// The point `p` seen from a frame turned clockwise by `degrees` about `c`.
Vec2 Turn(Vec2 p, Vec2 c, float degrees) {
    float a = -degrees * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
    Vec2 d = p - c;
    return c + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

// The point on a circle at `degrees` clockwise from 12 o'clock.
Vec2 OnCircle(Vec2 c, float r, float degrees) {
    float a = degrees * kPi / 180.0f;
    return c + r * Vec2(std::sin(a), -std::cos(a));
}

// A stroke along a circle of radius `r` from `from` to `to` degrees (clockwise from 12 o'clock,
// from < to), `w` thick on each side, with round ends.
float Arc(Vec2 p, Vec2 c, float r, float w, float from, float to) {
    Vec2 d = p - c;
    float angle = std::atan2(d.x, -d.y) * 180.0f / kPi;
    float t = std::fmod(angle - from + 720.0f, 360.0f);
    if (t <= to - from) return std::abs(glm::length(d) - r) - w;
    return std::min(glm::length(p - OnCircle(c, r, from)), glm::length(p - OnCircle(c, r, to))) - w;
}

// A ring: the outline of a circle, `w` thick on each side.
float Ring(Vec2 p, Vec2 c, float r, float w) {
    return std::abs(Circle(p, c, r)) - w;
}

// A regular five-pointed star (its first point up) with rounded tips.
float Star(Vec2 p, Vec2 c, float outer, float inner, float round) {
    Vec2 v[10];
    for (int i = 0; i < 10; ++i) v[i] = OnCircle(c, i % 2 == 0 ? outer - round : inner - round * 0.5f, 36.0f * i);
    return Polygon(p, v, 10) - round;
}

float Cut(float shape, float hole) {
    return std::max(shape, -hole);
}

// Coverage 0..1 of a distance in a 128-pixel sprite: for anti-aliased shading inside a shape.
float Cover(float d) {
    return std::clamp(0.5f - d * 128.0f, 0.0f, 1.0f);
}

// ---- shared drawings ----

// A heater shield: flat top with raised corners, straight sides, sides curving to a point.
std::vector<Vec2> ShieldOutline(float top, float bottom, float halfWidth) {
    std::vector<Vec2> right;
    float h = bottom - top;
    right.push_back({0.5f, top + 0.04f * h});
    right.push_back({0.5f + halfWidth * 0.55f, top + 0.02f * h});
    right.push_back({0.5f + halfWidth, top});
    Vec2 a{0.5f + halfWidth, top + 0.38f * h}, ctrl{0.5f + halfWidth * 0.98f, top + 0.78f * h}, b{0.5f, bottom};
    for (int i = 0; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10.0f;
        right.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * ctrl + t * t * b);
    }
    std::vector<Vec2> all = right;
    for (size_t i = right.size() - 1; i-- > 1;) all.push_back({1.0f - right[i].x, right[i].y});
    return all;
}

// The speaker of the sound icons: a box and its cone, turned to the right.
float Speaker(Vec2 p, float dx) {
    float box = Box(p, {0.22f + dx, 0.5f}, {0.075f, 0.11f}, 0.025f);
    const Vec2 cone[4] = {{0.25f + dx, 0.39f}, {0.46f + dx, 0.2f}, {0.46f + dx, 0.8f}, {0.25f + dx, 0.61f}};
    return std::min(box, Polygon(p, cone, 4) - 0.02f);
}

// Two beamed eighth notes.
float Notes(Vec2 p) {
    auto head = [&](Vec2 c) { return Ellipse(Turn(p, c, -22.0f), c, {0.105f, 0.078f}); };
    float heads = std::min(head({0.31f, 0.74f}), head({0.69f, 0.66f}));
    float stems = std::min(Segment(p, {0.395f, 0.73f}, {0.395f, 0.27f}, 0.036f),
                           Segment(p, {0.775f, 0.65f}, {0.775f, 0.19f}, 0.036f));
    const Vec2 beam[4] = {{0.36f, 0.23f}, {0.81f, 0.13f}, {0.81f, 0.27f}, {0.36f, 0.37f}};
    return std::min({heads, stems, Polygon(p, beam, 4) - 0.01f});
}

// A padlock body with its keyhole.
float LockBody(Vec2 p) {
    float body = Box(p, {0.5f, 0.655f}, {0.28f, 0.215f}, 0.07f);
    float hole = std::min(Circle(p, {0.5f, 0.62f}, 0.058f), Box(p, {0.5f, 0.7f}, {0.026f, 0.075f}, 0.02f));
    return Cut(body, hole);
}

// The avatar's face and its features share one frame so the layers line up.
const Vec2 kFace{0.5f, 0.43f};
const Vec2 kFaceRadii{0.19f, 0.215f};
float Face(Vec2 p) {
    return Ellipse(p, kFace, kFaceRadii);
}

// Hair over the top of the head down to a fringe line, with short sideburns.
float HairCap(Vec2 p) {
    float skull = Ellipse(p, kFace + Vec2(0.0f, -0.015f), kFaceRadii + Vec2(0.028f, 0.03f));
    // The fringe: a wave across the forehead, lower at the sides.
    float fringe =
        0.325f + 0.11f * std::pow(std::abs(p.x - 0.5f) / 0.22f, 2.0f) - 0.02f * std::cos((p.x - 0.42f) * 28.0f);
    float cap = std::max(skull, p.y - fringe);
    float sideburns =
        std::min(Box(p, {0.318f, 0.43f}, {0.022f, 0.07f}, 0.02f), Box(p, {0.682f, 0.43f}, {0.022f, 0.07f}, 0.02f));
    return std::min(cap, Cut(sideburns, Face(p)));
}

std::map<std::string, SpriteShape> MakeShapes() {
    std::map<std::string, SpriteShape> s;
    auto add = [&](const char* name, std::function<float(Vec2)> sdf) {
        SpriteShape shape;
        shape.sdf = std::move(sdf);
        s[name] = std::move(shape);
        return &s[name];
    };

    // ---- plain shapes and driving controls ----
    {
        SpriteShape* white = add("white", [](Vec2) { return -1.0f; });
        white->width = white->height = 4;
    }
    add("round", [](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.48f); });
    add("knob", [](Vec2 p) {
        return Circle(p, {0.5f, 0.5f}, 0.48f);
    })->shade = [](Vec2 p) { return 1.0f - 0.35f * glm::length(p - Vec2(0.4f, 0.35f)); };
    add("ring", [](Vec2 p) { return Ring(p, {0.5f, 0.5f}, 0.42f, 0.06f); });
    add("rounded", [](Vec2 p) { return Box(p, {0.5f, 0.5f}, {0.49f, 0.49f}, 0.18f); })->border = 40;
    {
        SpriteShape* wheel = add("wheel", [](Vec2 p) {
            Vec2 c(0.5f, 0.5f);
            float rim = Ring(p, c, 0.42f, 0.06f);
            float hub = Circle(p, c, 0.1f);
            float spokes = std::min({Segment(p, c, {0.1f, 0.5f}, 0.035f), Segment(p, c, {0.9f, 0.5f}, 0.035f),
                                     Segment(p, c, {0.5f, 0.9f}, 0.035f)});
            return std::min({rim, hub, spokes});
        });
        wheel->width = wheel->height = 256;
        // A light mark at the top of the rim shows how far the wheel is turned.
        wheel->shade = [](Vec2 p) { return glm::length(p - Vec2(0.5f, 0.08f)) < 0.07f ? 0.55f : 1.0f; };
    }
    add("arrow", [](Vec2 p) {
        const Vec2 head[3] = {{0.5f, 0.04f}, {0.94f, 0.5f}, {0.06f, 0.5f}};
        return std::min(Convex(p, head, 3), Box(p, {0.5f, 0.7f}, {0.16f, 0.26f}, 0.0f));
    });
    add("triangle", [](Vec2 p) {
        const Vec2 v[3] = {{0.5f, 0.06f}, {0.96f, 0.94f}, {0.04f, 0.94f}};
        return Convex(p, v, 3);
    });
    add("arrow_left", [](Vec2 p) {
        const Vec2 v[3] = {{0.06f, 0.5f}, {0.9f, 0.06f}, {0.9f, 0.94f}};
        return Convex(p, v, 3);
    });
    add("arrow_right", [](Vec2 p) {
        const Vec2 v[3] = {{0.94f, 0.5f}, {0.1f, 0.94f}, {0.1f, 0.06f}};
        return Convex(p, v, 3);
    });
    add("marker", [](Vec2 p) {
        const Vec2 tip[3] = {{0.2f, 0.5f}, {0.8f, 0.5f}, {0.5f, 0.97f}};
        float body = Circle(p, {0.5f, 0.38f}, 0.33f);
        float hole = -Circle(p, {0.5f, 0.38f}, 0.13f);
        return std::max(std::min(body, Convex(p, tip, 3)), hole);
    });
    add("close", [](Vec2 p) {
        float disc = Circle(p, {0.5f, 0.5f}, 0.48f);
        float cross =
            std::min(Segment(p, {0.3f, 0.3f}, {0.7f, 0.7f}, 0.06f), Segment(p, {0.7f, 0.3f}, {0.3f, 0.7f}, 0.06f));
        return Cut(disc, cross);
    });
    // Pedals: rounded plates with grooves cut through (the grooves do not take touches).
    {
        SpriteShape* gas = add("pedal_gas", [](Vec2 p) {
            float plate = Box(p, {0.5f, 0.5f}, {0.46f, 0.47f}, 0.12f);
            float groove = 1e9f;
            for (int i = 0; i < 5; ++i)
                groove = std::min(groove, Box(p, {0.5f, 0.2f + 0.15f * i}, {0.3f, 0.025f}, 0.02f));
            return Cut(plate, groove);
        });
        gas->width = 80;
        gas->height = 160;
        SpriteShape* brake = add("pedal_brake", [](Vec2 p) {
            float plate = Box(p, {0.5f, 0.5f}, {0.47f, 0.44f}, 0.12f);
            float groove = 1e9f;
            for (int i = 0; i < 3; ++i)
                groove = std::min(groove, Box(p, {0.5f, 0.3f + 0.2f * i}, {0.35f, 0.03f}, 0.02f));
            return Cut(plate, groove);
        });
        brake->width = 160;
        brake->height = 120;
    }

    // ---- menu icons: 128 x 128, centred, filled shapes that read at thumb size ----
    add("icon_play", [](Vec2 p) {
        const Vec2 v[3] = {{0.35f, 0.25f}, {0.79f, 0.5f}, {0.35f, 0.75f}};
        return Polygon(p, v, 3) - 0.06f;
    });
    add("icon_settings", [](Vec2 p) {
        Vec2 c(0.5f, 0.5f);
        float gear = Circle(p, c, 0.29f);
        for (int k = 0; k < 8; ++k)
            gear = std::min(gear, Box(Turn(p, c, 45.0f * k), {0.5f, 0.17f}, {0.075f, 0.09f}, 0.03f));
        return Cut(gear, Circle(p, c, 0.12f));
    });
    add("icon_music", [](Vec2 p) { return Notes(p); });
    add("icon_music_off", [](Vec2 p) {
        float slash = Segment(p, {0.17f, 0.14f}, {0.83f, 0.86f}, 0.045f);
        return std::min(Cut(Notes(p), slash - 0.045f), slash);
    });
    add("icon_sound", [](Vec2 p) {
        Vec2 c(0.47f, 0.5f);
        float waves = std::min(Arc(p, c, 0.15f, 0.04f, 45.0f, 135.0f), Arc(p, c, 0.3f, 0.04f, 42.0f, 138.0f));
        return std::min(Speaker(p, -0.04f), waves);
    });
    add("icon_sound_off", [](Vec2 p) {
        float cross = std::min(Segment(p, {0.62f, 0.39f}, {0.84f, 0.61f}, 0.045f),
                               Segment(p, {0.84f, 0.39f}, {0.62f, 0.61f}, 0.045f));
        return std::min(Speaker(p, -0.04f), cross);
    });
    add("icon_power", [](Vec2 p) {
        float arc = Arc(p, {0.5f, 0.53f}, 0.3f, 0.055f, 38.0f, 322.0f);
        return std::min(arc, Segment(p, {0.5f, 0.16f}, {0.5f, 0.47f}, 0.055f));
    });
    add("icon_gift", [](Vec2 p) {
        float lid = Box(p, {0.5f, 0.4f}, {0.35f, 0.075f}, 0.025f);
        float box = Box(p, {0.5f, 0.675f}, {0.3f, 0.175f}, 0.03f);
        // The ribbon: a band down the middle set apart by thin gaps.
        float gaps = std::min(std::abs(p.x - 0.435f), std::abs(p.x - 0.565f)) - 0.016f;
        float wrapped = Cut(std::min(lid, box), gaps);
        float loops = std::min(Cut(Ellipse(Turn(p, {0.39f, 0.24f}, -20.0f), {0.39f, 0.24f}, {0.1f, 0.065f}),
                                   Ellipse(Turn(p, {0.39f, 0.24f}, -20.0f), {0.39f, 0.24f}, {0.05f, 0.022f})),
                               Cut(Ellipse(Turn(p, {0.61f, 0.24f}, 20.0f), {0.61f, 0.24f}, {0.1f, 0.065f}),
                                   Ellipse(Turn(p, {0.61f, 0.24f}, 20.0f), {0.61f, 0.24f}, {0.05f, 0.022f})));
        return std::min({wrapped, loops, Circle(p, {0.5f, 0.28f}, 0.045f)});
    });
    add("icon_lock", [](Vec2 p) {
        float shackle = std::min({Arc(p, {0.5f, 0.36f}, 0.165f, 0.05f, -90.0f, 90.0f),
                                  Segment(p, {0.335f, 0.36f}, {0.335f, 0.5f}, 0.05f),
                                  Segment(p, {0.665f, 0.36f}, {0.665f, 0.5f}, 0.05f)});
        return std::min(LockBody(p), shackle);
    });
    add("icon_unlock", [](Vec2 p) {
        // The shackle lifted and swung open: its left leg ends above the body.
        Vec2 c(0.5f, 0.28f);
        float shackle =
            std::min({Arc(p, c, 0.165f, 0.05f, -90.0f, 90.0f), Segment(p, {0.335f, 0.28f}, {0.335f, 0.33f}, 0.05f),
                      Segment(p, {0.665f, 0.28f}, {0.665f, 0.5f}, 0.05f)});
        return std::min(LockBody(p), shackle);
    });
    add("icon_back", [](Vec2 p) {
        float shaft = Segment(p, {0.24f, 0.5f}, {0.8f, 0.5f}, 0.058f);
        float head = std::min(Segment(p, {0.22f, 0.5f}, {0.46f, 0.26f}, 0.058f),
                              Segment(p, {0.22f, 0.5f}, {0.46f, 0.74f}, 0.058f));
        return std::min(shaft, head);
    });
    add("icon_star", [](Vec2 p) { return Star(p, {0.5f, 0.535f}, 0.4f, 0.19f, 0.03f); });
    {
        const std::vector<Vec2> shield = ShieldOutline(0.12f, 0.9f, 0.31f);
        add("icon_shield", [shield](Vec2 p) {
            float tick = std::min(Segment(p, {0.37f, 0.5f}, {0.465f, 0.6f}, 0.045f),
                                  Segment(p, {0.465f, 0.6f}, {0.65f, 0.38f}, 0.045f));
            return Cut(Polygon(p, shield) - 0.02f, tick);
        });
    }
    add("icon_grid", [](Vec2 p) {
        float d = 1e9f;
        for (Vec2 c : {Vec2(0.325f, 0.325f), Vec2(0.675f, 0.325f), Vec2(0.325f, 0.675f), Vec2(0.675f, 0.675f)})
            d = std::min(d, Box(p, c, {0.145f, 0.145f}, 0.05f));
        return d;
    });
    add("icon_check", [](Vec2 p) {
        return std::min(Segment(p, {0.22f, 0.52f}, {0.42f, 0.72f}, 0.07f),
                        Segment(p, {0.42f, 0.72f}, {0.79f, 0.31f}, 0.07f));
    });
    {
        SpriteShape* coin = add("icon_coin", [](Vec2 p) {
            Vec2 c(0.5f, 0.5f);
            float disc = Circle(p, c, 0.39f);
            float groove = Ring(p, c, 0.3f, 0.018f);
            return Cut(Cut(disc, groove), Star(p, c + Vec2(0.0f, 0.012f), 0.17f, 0.08f, 0.01f));
        });
        // The face inside the rim a shade darker, as if struck.
        coin->shade = [](Vec2 p) { return 1.0f - 0.14f * Cover(Circle(p, {0.5f, 0.5f}, 0.3f)); };
    }
    add("icon_clock", [](Vec2 p) {
        Vec2 c(0.5f, 0.5f);
        float hands = std::min(Segment(p, c, {0.5f, 0.29f}, 0.045f), Segment(p, c, {0.65f, 0.585f}, 0.045f));
        return std::min(Ring(p, c, 0.345f, 0.055f), hands);
    });
    add("icon_touch", [](Vec2 p) {
        // A finger on a point, with the ripples of the tap.
        Vec2 tip(0.47f, 0.42f);
        float finger = Segment(p, tip, {0.47f, 0.72f}, 0.08f);
        float fist = Box(p, {0.55f, 0.76f}, {0.17f, 0.13f}, 0.08f);
        float hand = std::min(finger, fist);
        // Knuckle lines between finger and fist.
        float knuckles = std::min(Segment(p, {0.55f, 0.63f}, {0.55f, 0.7f}, 0.014f),
                                  Segment(p, {0.64f, 0.64f}, {0.64f, 0.7f}, 0.014f));
        hand = Cut(hand, knuckles);
        float ripples = std::min(Arc(p, tip, 0.17f, 0.032f, -58.0f, 58.0f), Arc(p, tip, 0.27f, 0.032f, -52.0f, 52.0f));
        return std::min(hand, ripples);
    });
    add("icon_video", [](Vec2 p) {
        float screen = Box(p, {0.5f, 0.5f}, {0.37f, 0.27f}, 0.09f);
        const Vec2 v[3] = {{0.445f, 0.4f}, {0.6f, 0.5f}, {0.445f, 0.6f}};
        return Cut(screen, Polygon(p, v, 3) - 0.035f);
    });
    add("icon_profile", [](Vec2 p) {
        float head = Circle(p, {0.5f, 0.34f}, 0.165f);
        float shoulders = std::max(Ellipse(p, {0.5f, 0.88f}, {0.32f, 0.27f}), p.y - 0.85f);
        return std::min(head, Cut(shoulders, Circle(p, {0.5f, 0.34f}, 0.205f)));
    });
    // Someone walking, seen from the side in mid-stride (the settings' pedestrian row).
    add("icon_walker", [](Vec2 p) {
        const Vec2 neck(0.53f, 0.31f), hip(0.47f, 0.56f);
        float body = std::min(Circle(p, {0.56f, 0.16f}, 0.095f), Segment(p, neck, hip, 0.075f));
        float legs =
            std::min({Segment(p, hip, {0.6f, 0.73f}, 0.06f), Segment(p, {0.6f, 0.73f}, {0.66f, 0.92f}, 0.055f),
                      Segment(p, hip, {0.39f, 0.75f}, 0.06f), Segment(p, {0.39f, 0.75f}, {0.27f, 0.89f}, 0.055f)});
        float arms = std::min(
            {Segment(p, {0.52f, 0.35f}, {0.63f, 0.47f}, 0.048f), Segment(p, {0.63f, 0.47f}, {0.71f, 0.56f}, 0.044f),
             Segment(p, {0.5f, 0.35f}, {0.39f, 0.46f}, 0.048f), Segment(p, {0.39f, 0.46f}, {0.34f, 0.57f}, 0.044f)});
        return std::min({body, legs, arms});
    });
    add("icon_car", [](Vec2 p) {
        float body = Box(p, {0.5f, 0.58f}, {0.4f, 0.095f}, 0.07f);
        const Vec2 cabin[4] = {{0.25f, 0.52f}, {0.35f, 0.31f}, {0.65f, 0.31f}, {0.79f, 0.52f}};
        float car = std::min(body, Polygon(p, cabin, 4) - 0.035f);
        const Vec2 rear[4] = {{0.335f, 0.47f}, {0.39f, 0.36f}, {0.48f, 0.36f}, {0.48f, 0.47f}};
        const Vec2 front[4] = {{0.53f, 0.47f}, {0.53f, 0.36f}, {0.62f, 0.36f}, {0.69f, 0.47f}};
        car = Cut(car, std::min(Polygon(p, rear, 4), Polygon(p, front, 4)) - 0.01f);
        Vec2 w0(0.3f, 0.67f), w1(0.7f, 0.67f);
        car = Cut(car, std::min(Circle(p, w0, 0.125f), Circle(p, w1, 0.125f)));
        return std::min({car, Circle(p, w0, 0.09f), Circle(p, w1, 0.09f)});
    });
    add("icon_home", [](Vec2 p) {
        const Vec2 roof[3] = {{0.5f, 0.17f}, {0.86f, 0.5f}, {0.14f, 0.5f}};
        float house = std::min({Polygon(p, roof, 3) - 0.03f, Box(p, {0.5f, 0.64f}, {0.25f, 0.2f}, 0.03f),
                                Box(p, {0.71f, 0.27f}, {0.045f, 0.09f}, 0.015f)});
        return Cut(house, Box(p, {0.5f, 0.74f}, {0.065f, 0.12f}, 0.03f));
    });
    add("icon_chevron_left", [](Vec2 p) {
        return std::min(Segment(p, {0.62f, 0.2f}, {0.36f, 0.5f}, 0.075f),
                        Segment(p, {0.36f, 0.5f}, {0.62f, 0.8f}, 0.075f));
    });
    add("icon_chevron_right", [](Vec2 p) {
        return std::min(Segment(p, {0.38f, 0.2f}, {0.64f, 0.5f}, 0.075f),
                        Segment(p, {0.64f, 0.5f}, {0.38f, 0.8f}, 0.075f));
    });
    add("icon_pause", [](Vec2 p) {
        return std::min(Box(p, {0.37f, 0.5f}, {0.08f, 0.26f}, 0.02f), Box(p, {0.63f, 0.5f}, {0.08f, 0.26f}, 0.02f));
    });
    add("icon_camera", [](Vec2 p) {
        float body =
            std::min(Box(p, {0.5f, 0.55f}, {0.34f, 0.22f}, 0.05f), Box(p, {0.5f, 0.3f}, {0.12f, 0.06f}, 0.02f));
        return std::min(Cut(body, Circle(p, {0.5f, 0.55f}, 0.15f)), Circle(p, {0.5f, 0.55f}, 0.08f));
    });
    // A police beacon: a dome on its base, light rays around it.
    add("icon_siren", [](Vec2 p) {
        float dome = std::max(Circle(p, {0.5f, 0.64f}, 0.25f), p.y - 0.64f);
        float base = Box(p, {0.5f, 0.72f}, {0.34f, 0.07f}, 0.03f);
        float rays = std::min(std::min(Segment(p, {0.5f, 0.1f}, {0.5f, 0.24f}, 0.04f),
                                       std::min(Segment(p, {0.18f, 0.22f}, {0.27f, 0.32f}, 0.04f),
                                                Segment(p, {0.82f, 0.22f}, {0.73f, 0.32f}, 0.04f))),
                              std::min(Segment(p, {0.06f, 0.52f}, {0.17f, 0.52f}, 0.04f),
                                       Segment(p, {0.94f, 0.52f}, {0.83f, 0.52f}, 0.04f)));
        return std::min(std::min(dome, base), rays);
    });
    // A clenched fist seen from the front: four knuckles over the palm, the thumb across them.
    add("icon_fist", [](Vec2 p) {
        float fingers = 1e9f;
        for (int i = 0; i < 4; ++i)
            fingers = std::min(fingers, Box(p, {0.29f + 0.14f * i, 0.36f}, {0.07f, 0.11f}, 0.06f));
        float palm = Box(p, {0.5f, 0.6f}, {0.27f, 0.18f}, 0.1f);
        float thumb = Box(p, {0.42f, 0.55f}, {0.2f, 0.06f}, 0.06f);
        float fist = Cut(std::min(fingers, palm), thumb - 0.03f);
        float lines = std::min({Segment(p, {0.36f, 0.27f}, {0.36f, 0.44f}, 0.012f),
                                Segment(p, {0.5f, 0.27f}, {0.5f, 0.44f}, 0.012f),
                                Segment(p, {0.64f, 0.27f}, {0.64f, 0.44f}, 0.012f)});
        return std::min(Cut(fist, lines), thumb);
    });
    add("icon_calendar", [](Vec2 p) {
        float body = Box(p, {0.5f, 0.56f}, {0.34f, 0.3f}, 0.08f);
        float days = 1e9f;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                days = std::min(days, Box(p, {0.32f + 0.18f * col, 0.57f + 0.16f * row}, {0.055f, 0.05f}, 0.015f));
        float rings = std::min(Segment(p, {0.35f, 0.15f}, {0.35f, 0.3f}, 0.04f),
                               Segment(p, {0.65f, 0.15f}, {0.65f, 0.3f}, 0.04f));
        float cal = Cut(Cut(body, days), rings - 0.035f);
        return std::min(cal, rings);
    });

    // ---- decorations ----
    add("rounded_outline", [](Vec2 p) {
        const float t = 0.07f;
        return std::abs(Box(p, {0.5f, 0.5f}, Vec2(0.49f - t * 0.5f), 0.18f - t * 0.5f)) - t * 0.5f;
    })->border = 40;
    {
        // Round ends at any height: the corners are half the sprite, and slicing shrinks them to fit.
        SpriteShape* pill = add("pill", [](Vec2 p) { return Circle(p, {0.5f, 0.5f}, 0.49f); });
        pill->width = pill->height = 256;
        pill->border = 128;
        pill->soft = 2.5f;
    }
    {
        const std::vector<Vec2> shield = ShieldOutline(0.05f, 0.96f, 0.4f);
        SpriteShape* badge = add("badge_shield", [shield](Vec2 p) {
            float outer = Polygon(p, shield) - 0.01f;
            // A groove a little inside the edge, as on a metal badge.
            float groove = std::abs(outer + 0.055f) - 0.012f;
            return Cut(outer, groove);
        });
        badge->width = badge->height = 256;
    }
    add("star", [](Vec2 p) { return Star(p, {0.5f, 0.54f}, 0.47f, 0.215f, 0.02f); });
    {
        SpriteShape* glow = add("glow", nullptr);
        glow->alpha = [](Vec2 p) {
            float f = std::clamp(1.0f - glm::length(p - Vec2(0.5f)) / 0.5f, 0.0f, 1.0f);
            return f * f * (3.0f - 2.0f * f);
        };
        SpriteShape* ramp = add("gradient_v", nullptr);
        ramp->width = 16;
        // Opaque at the top, clear at the bottom; rows are sampled at their centres.
        ramp->alpha = [](Vec2 p) { return std::clamp((1.0f - p.y) * 128.0f / 127.0f - 0.5f / 127.0f, 0.0f, 1.0f); };
    }

    // ---- avatar layers: one frame, stacked in their own colours (shoulders, head, hair, cap, glasses) ----
    {
        SpriteShape* shoulders = add("avatar_shoulders", [](Vec2 p) {
            float torso = Ellipse(p, {0.5f, 1.02f}, {0.4f, 0.33f});
            return std::max(torso, p.y - 0.985f);
        });
        // A darker V of the collar under the chin.
        shoulders->shade = [](Vec2 p) {
            const Vec2 v[3] = {{0.42f, 0.69f}, {0.58f, 0.69f}, {0.5f, 0.82f}};
            return 1.0f - 0.3f * Cover(Polygon(p, v, 3));
        };
    }
    {
        SpriteShape* head = add("avatar_head", [](Vec2 p) {
            float ears =
                std::min(Ellipse(p, {0.312f, 0.45f}, {0.04f, 0.055f}), Ellipse(p, {0.688f, 0.45f}, {0.04f, 0.055f}));
            float neck = Box(p, {0.5f, 0.66f}, {0.07f, 0.09f}, 0.03f);
            return std::min({Face(p), ears, neck});
        });
        // Eyes and a smile, darker than the skin; the neck a little shaded under the chin.
        head->shade = [](Vec2 p) {
            float eyes = std::min(Circle(p, {0.43f, 0.44f}, 0.024f), Circle(p, {0.57f, 0.44f}, 0.024f));
            float smile = Arc(p, {0.5f, 0.47f}, 0.075f, 0.012f, 125.0f, 235.0f);
            float features = Cover(std::min(eyes, smile));
            float underChin = (1.0f - Cover(Face(p))) * std::clamp((p.y - 0.55f) * 20.0f, 0.0f, 1.0f);
            return 1.0f - 0.75f * features - 0.16f * underChin;
        };
    }
    add("avatar_hair_short", [](Vec2 p) { return HairCap(p); });
    add("avatar_hair_long", [](Vec2 p) {
        float mane = std::min(Ellipse(p, kFace + Vec2(0.0f, -0.02f), kFaceRadii + Vec2(0.045f, 0.04f)),
                              Box(p, {0.5f, 0.56f}, {0.245f, 0.17f}, 0.1f));
        // The face and neck stay clear below the fringe, so the layer can lie over the head.
        float window = std::max(std::min(Face(p), Box(p, {0.5f, 0.72f}, {0.085f, 0.12f}, 0.0f)) - 0.004f, 0.33f - p.y);
        float fringe = HairCap(p);
        return std::min(Cut(mane, window), fringe);
    });
    add("avatar_hair_bun", [](Vec2 p) { return std::min(HairCap(p), Circle(p, {0.5f, 0.155f}, 0.085f)); });
    {
        SpriteShape* cap = add("avatar_cap", [](Vec2 p) {
            const Vec2 crown[4] = {{0.3f, 0.3f}, {0.22f, 0.16f}, {0.78f, 0.16f}, {0.7f, 0.3f}};
            float top = Polygon(p, crown, 4) - 0.03f;
            float band = Box(p, {0.5f, 0.3f}, {0.22f, 0.04f}, 0.01f);
            float visor = std::max(Ellipse(p, {0.5f, 0.33f}, {0.24f, 0.06f}), 0.33f - p.y);
            return std::min({top, band, visor});
        });
        // The crown in the cap's colour a shade down, a darker band and visor, and the badge on the
        // front in the full colour.
        cap->shade = [](Vec2 p) {
            float band = Cover(Box(p, {0.5f, 0.3f}, {0.23f, 0.04f}, 0.01f));
            float visor = Cover(std::max(Ellipse(p, {0.5f, 0.33f}, {0.24f, 0.06f}), 0.335f - p.y));
            float badge = Cover(Star(p, {0.5f, 0.215f}, 0.055f, 0.026f, 0.004f));
            float cloth = 0.78f - 0.3f * band - 0.38f * std::max(visor - band, 0.0f);
            return cloth + (1.0f - cloth) * badge;
        };
    }
    add("avatar_glasses", [](Vec2 p) {
        float lenses = std::min(Box(p, {0.425f, 0.44f}, {0.058f, 0.042f}, 0.03f),
                                Box(p, {0.575f, 0.44f}, {0.058f, 0.042f}, 0.03f));
        float frames = std::abs(lenses) - 0.015f;
        float bridge = Segment(p, {0.483f, 0.435f}, {0.517f, 0.435f}, 0.01f);
        float arms = std::min(Segment(p, {0.308f, 0.43f}, {0.367f, 0.43f}, 0.01f),
                              Segment(p, {0.633f, 0.43f}, {0.692f, 0.43f}, 0.01f));
        return std::min({frames, bridge, arms});
    });
    return s;
}

}  // namespace

const std::map<std::string, SpriteShape>& SpriteShapes() {
    static const std::map<std::string, SpriteShape> shapes = MakeShapes();
    return shapes;
}

}  // namespace eng
