#pragma once
#include <cstdint>

#include "engine/core/Transform.h"

namespace eng {

// One pointer's part in a press: where it went down and where it is now (screen pixels).
struct PointerEventData {
    int64_t pointerId = -1;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};
};

// A UI component that takes touches. The UI system sends a press to the nearest object (the hit
// graphic's or an ancestor's) that has one; drags and the release go to the same object, and a
// click follows when the release lands on it again. Every pointer is tracked on its own.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // A finger went down on it.
    virtual void OnPointerDown(const PointerEventData&) {}
    // The finger that went down on it moved (wherever it is now).
    virtual void OnPointerDrag(const PointerEventData&) {}
    // That finger was lifted.
    virtual void OnPointerUp(const PointerEventData&) {}
    // That finger was lifted over it again.
    virtual void OnPointerClick(const PointerEventData&) {}
    // False while it should not take touches (a button that is not interactable).
    virtual bool TakesPointer() const { return true; }
};

}  // namespace eng
