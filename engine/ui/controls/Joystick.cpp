/*
 * Turns one finger's offset from a rectangle's centre into two input axes and a knob position.
 * Press and drag go through Follow, which scales the offset, then Apply, which writes it out.
 */
#include "engine/ui/controls/Joystick.h"

#include "engine/core/Object.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Joystick::Apply(Vec2 v) {
    value_ = v;
    Input::SetAxis(axisX, v.x);
    Input::SetAxis(axisY, -v.y);
    if (UIRect* h = handle.Get()) {
        h->anchorMin = h->anchorMax = Vec2(0.5f);  // the knob moves about the stick's centre
        h->anchoredPosition = v * radius;
    }
}

void Joystick::Follow(Vec2 p) {
    LayoutRect r;
    if (!UISystem::RectOf(&GetObject(), r) || radius <= 0.0f) return;
    // r.scale turns canvas units into screen ones: radius 80 at scale 2 spans 160, so a finger 40
    // to the right reads 0.25.
    Vec2 off = (p - r.Centre()) / (radius * r.scale);
    float len = glm::length(off);
    if (len > 1.0f) off /= len;
    if (len < deadZone) off = Vec2(0.0f);
    Apply(off);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    // A second finger is ignored until the first lifts.
    if (pointer_ != -1) return;
    pointer_ = e.pointerId;
    Follow(e.position);
}

void Joystick::OnPointerDrag(const PointerEventData& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    Apply(Vec2(0.0f));
}

void Joystick::OnDisable() {
    // A stick at rest writes nothing, so hiding it leaves axes set elsewhere alone.
    if (pointer_ != -1 || value_ != Vec2(0.0f)) Apply(Vec2(0.0f));
    pointer_ = -1;
}

void Joystick::Describe(FieldTable<Joystick>& t) {
    t.Field("axisX", &Joystick::axisX);
    t.Field("axisY", &Joystick::axisY);
    t.Field("radius", &Joystick::radius);
    t.Field("deadZone", &Joystick::deadZone);
    t.Field("handle", &Joystick::handle);
}

}  // namespace eng
