/*
 * Places a marker or edge arrow for each active target, then draws them with overlaps merged. Draw
 * runs in three passes: it projects each target into the View at the same index, sorts the indices
 * by distance, and draws nearest first. The order matters because merging and label crowding
 * compare a marker only with those placed before it. The views stay available afterwards through
 * Views().
 */
#include "engine/kit/minimap/NavigationMarkers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIDrawList.h"

namespace eng {

void NavigationMarkers::Draw(UIDrawList& list, const LayoutRect& rect) {
    static const Sprite marker = Sprite::Load("marker");
    static const Sprite arrow = Sprite::Load("arrow");
    const std::function<Mat4()>& source = viewProjection ? viewProjection : defaultViewProjection;
    if (views_.size() != static_cast<size_t>(targets.Length())) views_.resize(static_cast<size_t>(targets.Length()));
    // Cleared before the early returns, so a frame without a camera reports no markers as shown.
    for (View& v : views_) v.shown = false;
    if (!source) return;
    Mat4 vp = source();
    if (vp == Mat4(0.0f)) return;  // no camera this frame
    Mat4 inv = glm::inverse(vp);
    Vec4 camH = inv * Vec4(0, 0, -1, 1);  // a point on the near plane at the view centre
    // Dividing by w turns the unprojected point back into world space; it serves as the viewer
    // unless a player is set.
    Vec3 viewer = Vec3(camH) / camH.w;
    if (Object* p = player.Get()) viewer = p->Position();

    Vec2 size = rect.Size(), mid = rect.Centre();
    float m = edgeMargin * rect.scale;
    // Half the area markers may occupy; at least 1 pixel, even when the margin is larger than the
    // rectangle.
    Vec2 half = glm::max(size * 0.5f - Vec2(m), Vec2(1.0f));
    float s = markerSize * rect.scale;
    const Font* font = showDistance ? Font::Get("bold") : nullptr;
    Vec4 col = DrawColor();

    for (int i = 0; i < targets.Length(); ++i) {
        Object* t = targets[i].Get();
        View& v = views_[static_cast<size_t>(i)];
        v.labelled = v.merged = false;
        if (!t || !t->ActiveInHierarchy()) continue;
        v.shown = true;
        Vec3 at = t->Position() + Vec3(0, heightOffset, 0);
        // Measured to the target's origin, not to the raised marker point, and rounded: 12.6
        // becomes 13.
        v.metres = static_cast<int>(std::lround(glm::length(t->Position() - viewer)));
        Vec4 clip = vp * Vec4(at, 1.0f);
        bool behind = clip.w <= 1e-4f;
        Vec2 ndc = Vec2(clip) / std::max(std::abs(clip.w), 1e-4f);
        Vec2 screen = rect.min + Vec2(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f) * size;
        Vec2 d = screen - mid;
        if (behind) d = -d;  // a point behind the camera projects mirrored
        v.onScreen = !behind && std::abs(d.x) <= half.x && std::abs(d.y) <= half.y;
        if (v.onScreen) {
            v.position = screen;
            v.angle = 0.0f;
        } else {
            // A target exactly at the centre has no direction, so its arrow goes to the bottom
            // edge.
            if (glm::length(d) < 1e-3f) d = Vec2(0, 1);
            // Scales d until it meets the nearer border: with half (400, 250) and d (800, 100), k
            // is min(0.5, 2.5) = 0.5 and the arrow sits at (400, 50) from the middle.
            float k = std::min(half.x / std::max(std::abs(d.x), 1e-4f), half.y / std::max(std::abs(d.y), 1e-4f));
            v.position = mid + d * k;
            v.angle = portable::Atan2(d.x, -d.y);
        }
    }

    // Nearest first (ties by list order), so the marker that stands for a bunch is its nearest.
    order_.resize(views_.size());
    // Insertion sort; the strict comparison keeps ties in list order. Distances 30, 10, 10 give
    // the order 1, 2, 0. Hidden views are sorted too and skipped when drawing.
    for (size_t i = 0; i < order_.size(); ++i) {
        int idx = static_cast<int>(i);
        size_t j = i;
        for (; j > 0 && views_[static_cast<size_t>(order_[j - 1])].metres > views_[i].metres; --j)
            order_[j] = order_[j - 1];
        order_[j] = idx;
    }

    const float fs = fontSize * rect.scale;
    for (size_t n = 0; n < order_.size(); ++n) {
        View& v = views_[static_cast<size_t>(order_[n])];
        if (!v.shown) continue;
        // A marker over one already placed (drawn or itself merged, so a chain of them collapses)
        // joins it instead of drawing on top.
        for (size_t m = 0; m < n && !v.merged; ++m) {
            const View& o = views_[static_cast<size_t>(order_[m])];
            v.merged =
                o.shown && std::abs(o.position.x - v.position.x) < s && std::abs(o.position.y - v.position.y) < s;
        }
        if (v.merged) continue;
        // The marker is raised by half its size so that its lower edge, not its middle, rests on
        // the target's point; an arrow is centred on its edge position.
        if (v.onScreen)
            list.SpriteQuad(marker, v.position - Vec2(0, s * 0.5f), Vec2(s), 0.0f, col);
        else
            list.SpriteQuad(arrow, v.position, Vec2(s), v.angle, col);
        // Figures of markers close together would still write over each other: the nearer speaks.
        bool crowded = false;
        for (size_t m = 0; m < n && !crowded; ++m) {
            const View& o = views_[static_cast<size_t>(order_[m])];
            crowded = o.labelled && std::abs(o.position.x - v.position.x) < s * 1.6f &&
                      std::abs(o.position.y - v.position.y) < fs * 1.4f;
        }
        // Only a marker whose figure is really written counts as labelled, so one that stayed
        // silent does not silence those after it.
        if (font && !crowded) {
            v.labelled = true;
            char buf[24];
            std::snprintf(buf, sizeof buf, "%d m", v.metres);
            // An arrow's text starts further down, clear of the quad that extends half a size
            // below its centre.
            Vec2 textAt = v.position + Vec2(0, v.onScreen ? s * 0.15f : s * 0.6f);
            Vec2 half2(s * 2.0f, 0.0f), box(s * 2.0f, fs * 1.3f), shadow(2.0f * rect.scale);
            // A dark copy under the figures keeps them readable over a bright sky.
            font->DrawBox(list, buf, textAt - half2 + shadow, textAt + box + shadow, fs, 1, 0, false,
                          Vec4(0.0f, 0.0f, 0.0f, 0.6f * col.a), lines_);
            font->DrawBox(list, buf, textAt - half2, textAt + box, fs, 1, 0, false, col, lines_);
        }
    }
}

void NavigationMarkers::Describe(FieldTable<NavigationMarkers>& t) {
    t.Field("targets", &NavigationMarkers::targets);
    t.Field("player", &NavigationMarkers::player);
    t.Field("heightOffset", &NavigationMarkers::heightOffset);
    t.Field("markerSize", &NavigationMarkers::markerSize);
    t.Field("edgeMargin", &NavigationMarkers::edgeMargin);
    t.Field("showDistance", &NavigationMarkers::showDistance);
    t.Field("fontSize", &NavigationMarkers::fontSize);
}

}  // namespace eng
