#pragma once
#include <functional>

#include "engine/core/Registry.h"
#include "engine/ui/PointerTarget.h"

namespace eng {

class UIRect;

// A value between minValue and maxValue set by dragging along the slider's rectangle. The fill
// rectangle stretches to the value and the handle rectangle sits at it.
class Slider : public Component, public PointerTarget {
public:
    enum Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    float minValue = 0.0f;  // value at the start of the track
    float maxValue = 1.0f;  // value at the end of the track
    bool wholeNumbers = false;  // values rounded to integers
    int direction = LeftToRight;  // Direction from min to max
    bool interactable = true;  // false: fingers do not move it
    Ref<UIRect> fillRect;  // stretched from the start to the value
    Ref<UIRect> handleRect;  // placed at the value
    ActionList onValueChanged;  // handlers bound in the scene
    // Code-side listener, called with the new value.
    std::function<void(float)> valueChanged;

    // The value, kept within min and max (rounded with wholeNumbers).
    float Value() const;
    // Sets the value; listeners hear of it when it changes.
    void SetValue(float v);
    // The value as 0..1 between min and max.
    float NormalizedValue() const;
    // Sets the value from 0..1 between min and max.
    void SetNormalizedValue(float n);

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    bool TakesPointer() const override { return interactable; }
    static void Describe(FieldTable<Slider>& t);

private:
    float Clamped(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 p);
    float value_ = 0.0f;
    bool awake_ = false;
};

}  // namespace eng
