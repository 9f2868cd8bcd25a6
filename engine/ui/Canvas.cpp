/*
 * Computes a UI root's rectangle and scale from the current screen and keeps the static list of
 * live canvases. Enabling lists a canvas once; disabling, destroying and the destructor each take
 * it off, so no dead pointer stays listed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/ui/UIFieldCodecs.h"

namespace eng {

float Canvas::ScaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float w = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    float h = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite changes cancel. With a 1280x720 reference, a 2560x720
    // screen and a match of 0.5, w is 1 and h is 0, so the scale is 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * m);
}

LayoutRect Canvas::ScreenRect() const {
    LayoutRect r;
    r.min = Vec2(0.0f);
    r.max = Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    if (safeArea) {
        // The scale stays that of the whole screen: an inset moves things, it does not shrink them.
        ScreenArea s = Screen::safeArea();
        r.min = Vec2(s.x, s.y);
        r.max = Vec2(s.x + s.width, s.y + s.height);
    }
    r.pivot = r.Centre();
    r.scale = ScaleFactor();
    return r;
}

void Canvas::OnEnable() {
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
    // Given once and kept when the canvas is enabled again, although it then rejoins live_ at the
    // back. Zero means not given yet.
    if (sequence_ == 0) sequence_ = nextSequence_++;
}

void Canvas::OnDisable() {
    Unlist();
}
void Canvas::OnDestroy() {
    Unlist();
}
Canvas::~Canvas() {
    Unlist();
}

void Canvas::Unlist() {
    auto it = std::find(live_.begin(), live_.end(), this);
    if (it != live_.end()) live_.erase(it);
}

void Canvas::Describe(FieldTable<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortOrder", &Canvas::sortOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    t.Field("keyboardNavigation", &Canvas::keyboardNavigation);
    t.Field("focusColor", &Canvas::focusColor);
    t.Field("safeArea", &Canvas::safeArea);
}

}  // namespace eng
