#pragma once
#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/ui/PointerTarget.h"

namespace eng {

class UIRect;

// An on-screen steering wheel: a finger turns it about its centre (clockwise steers right), its
// angle over `maxAngle` is the steering axis, and it springs back to straight when let go.
class SteeringWheel : public Component, public PointerTarget {
public:
    // The picture that turns; this object's own rectangle when unset.
    Ref<UIRect> wheel;
    float maxAngle = 200.0f;     // degrees either way
    float returnSpeed = 400.0f;  // degrees per second back to straight
    int axis = Input::SteerAxis;

    // Current angle in degrees (clockwise positive).
    float Angle() const { return angle_; }
    // True while a finger turns it.
    bool IsHeld() const { return pointer_ != -1; }

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    static void Describe(FieldTable<SteeringWheel>& t);

private:
    bool PointerAngle(Vec2 p, float& degrees) const;
    void Apply();
    int64_t pointer_ = -1;
    float angle_ = 0.0f;
    float grabAngle_ = 0.0f;
    float written_ = 0.0f;
};

}  // namespace eng
