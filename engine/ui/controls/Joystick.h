#pragma once
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/ui/PointerTarget.h"

namespace eng {

class UIRect;

// A drag area that sets two input axes from how far a finger is from its centre (-1..1, up is
// +1 on the vertical axis), moving the knob `handle` (kept anchored at the stick's centre) with
// it, and back to 0 when let go.
class Joystick : public Component, public PointerTarget {
public:
    int axisX = Input::MoveX;  // Input axis for left-right
    int axisY = Input::MoveY;  // Input axis for down-up
    // How far the knob travels, in canvas units.
    float radius = 80.0f;
    // Below this fraction of the radius the stick reads 0.
    float deadZone = 0.1f;
    Ref<UIRect> handle;  // the knob

    // Current deflection, -1..1 each way (y down on screen).
    Vec2 Value() const { return value_; }

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    static void Describe(FieldTable<Joystick>& t);

private:
    void Apply(Vec2 v);
    void Follow(Vec2 p);
    int64_t pointer_ = -1;
    Vec2 value_{0.0f};
};

}  // namespace eng
