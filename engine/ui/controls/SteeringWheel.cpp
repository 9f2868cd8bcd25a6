/*
 * Turns a finger's circling motion into a wheel angle and a steering axis. Drags add angle
 * differences to angle_, Update brings it back to 0 once no finger holds it, and both pass the
 * result to Apply, which writes the axis and rotates the picture.
 */
#include "engine/ui/controls/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Time.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

namespace eng {

bool SteeringWheel::PointerAngle(Vec2 p, float& degrees) const {
    LayoutRect r;
    if (!UISystem::RectOf(&GetObject(), r)) return false;
    Vec2 d = p - r.Centre();
    // Too near the hub the angle is noise.
    if (glm::dot(d, d) < 16.0f) return false;
    degrees = glm::degrees(portable::Atan2(d.y, d.x));
    return true;
}

void SteeringWheel::Apply() {
    float v = maxAngle > 0.0f ? angle_ / maxAngle : 0.0f;
    // Only write while it steers, so a gamepad can drive the same axis when the wheel rests.
    if (v != 0.0f || written_ != 0.0f) Input::SetAxis(axis, v);
    // Remembering the last value lets one final 0 through when the wheel comes to rest; after
    // that, calls at 0 write nothing.
    written_ = v;
    UIRect* w = wheel.Get();
    if (!w) w = GetObject().GetComponent<UIRect>();
    if (w) w->rotation = angle_;
}

void SteeringWheel::OnPointerDown(const PointerEventData& e) {
    if (pointer_ != -1) return;
    float a = 0.0f;
    pointer_ = e.pointerId;
    grabAngle_ = PointerAngle(e.position, a) ? a : grabAngle_;
}

void SteeringWheel::OnPointerDrag(const PointerEventData& e) {
    if (e.pointerId != pointer_) return;
    float a = 0.0f;
    if (!PointerAngle(e.position, a)) return;
    // Crossing the 180 degree seam makes the raw angle jump: from 170 to -170 gives -340, which
    // the loops turn into 20.
    float delta = a - grabAngle_;
    while (delta > 180.0f) delta -= 360.0f;
    while (delta < -180.0f) delta += 360.0f;
    // Moved on even when the clamp below stops the wheel, so turning back responds at once.
    grabAngle_ = a;
    angle_ = std::clamp(angle_ + delta, -maxAngle, maxAngle);
    Apply();
}

void SteeringWheel::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) pointer_ = -1;
}

void SteeringWheel::Update() {
    if (pointer_ != -1 || angle_ == 0.0f) return;
    float step = returnSpeed * Time::unscaledDeltaTime;
    // Within one step it lands on exactly 0 instead of swinging past: with step 5, 12 goes to 7,
    // 2, then 0.
    angle_ = std::abs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
    Apply();
}

void SteeringWheel::OnDisable() {
    pointer_ = -1;
    angle_ = 0.0f;
    Apply();
}

void SteeringWheel::Describe(FieldTable<SteeringWheel>& t) {
    t.Field("wheel", &SteeringWheel::wheel);
    t.Field("maxAngle", &SteeringWheel::maxAngle);
    t.Field("returnSpeed", &SteeringWheel::returnSpeed);
    t.Field("axis", &SteeringWheel::axis);
}

}  // namespace eng
