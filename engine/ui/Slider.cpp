/*
 * Turns touches along a track into a number and shows it by moving the anchors of a fill and a
 * handle rectangle. A touch becomes a 0..1 fraction, then a number in the range, and ends in
 * SetValue, which stores it as given. The limits are applied on each read instead, so a later
 * change of range still affects a number stored earlier.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace eng {

float Slider::Clamped(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const { return Clamped(value_); }

// Compares the limited values, so pushing further past an end tells nobody. Listeners stay silent
// until Awake and run after the anchors have moved.
void Slider::SetValue(float v) {
    float before = Value();
    value_ = v;
    UpdateVisuals();
    if (awake_ && Value() != before) {
        onValueChanged.Invoke();
        if (valueChanged) valueChanged(Value());
    }
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero. A downward range works: from 10 to 0, a value of 4 gives (4
    // - 10) / (0 - 10) = 0.6.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::Awake() {
    awake_ = true;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool vertical = direction == BottomToTop || direction == TopToBottom;
    // Anchors run top-left to bottom-right, so "bottom to top" and "right to left" count from 1.
    bool reversed = direction == RightToLeft || direction == BottomToTop;
    int axis = vertical ? 1 : 0;
    if (UIRect* f = fillRect.Get()) {
        // Only the slider's own axis is written. BottomToTop at 0.25 fills from 0.75 to 1, with
        // the handle at 0.75.
        f->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
        f->anchorMax[axis] = reversed ? 1.0f : n;
    }
    if (UIRect* h = handleRect.Get()) {
        float at = reversed ? 1.0f - n : n;
        h->anchorMin[axis] = h->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(Vec2 p) {
    LayoutRect r;
    if (!UISystem::RectOf(&GetObject(), r)) return;
    // A drag beyond the track gives fractions outside 0..1, which SetNormalizedValue clamps.
    Vec2 uv = r.ToUV(p);
    float n = 0.0f;
    switch (direction) {
        case LeftToRight: n = uv.x; break;
        case RightToLeft: n = 1.0f - uv.x; break;
        case BottomToTop: n = 1.0f - uv.y; break;
        default: n = uv.y; break;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEventData& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::Describe(FieldTable<Slider>& t) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("direction", &Slider::direction);
    t.Field("interactable", &Slider::interactable);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Property("value", [](Slider& s) { return s.Value(); }, [](Slider& s, float v) { s.SetValue(v); });
}

}  // namespace eng
