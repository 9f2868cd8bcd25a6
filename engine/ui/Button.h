#pragma once
#include <functional>

#include "engine/core/Registry.h"
#include "engine/ui/PointerTarget.h"

namespace eng {

class Graphic;

// A pressable control. `onDown` fires when a touch goes down on it, `onUp` when that touch is
// lifted, `onClick` when it is lifted over the button again. Not interactable: no events and the
// disabled tint. Several fingers may hold it at once; it reads pressed while any does. On a canvas
// with keyboard navigation the focused button is pressed by the submit key as if tapped.
class Button : public Component, public PointerTarget {
public:
    ActionList onClick, onDown, onUp;               // handlers bound in the scene
    Vec4 normalColor{1.0f};                         // tint at rest
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};   // tint while held
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // tint while not interactable
    // Size of its picture and children while held, about its centre (drawing only; 1: unchanged).
    float pressedScale = 1.0f;
    // Takes the keyboard focus when its screen comes up (the screen's main action).
    bool autoFocus = false;
    // The graphic the tints go to; the first graphic on this object when unset.
    Ref<Graphic> targetGraphic;

    // Called on every click of every button (the menu click sound).
    static inline std::function<void()> clickSound;
    // Code-side handlers (the engine's own overlays use these instead of scene bindings).
    std::function<void()> clicked, pressed, released;

    // Whether it takes touches; SetInteractable changes it and its tint.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // True while any finger holds it.
    bool IsPressed() const { return pressCount_ > 0; }
    // Number of clicks so far (tests and scenarios).
    int ClickCount() const { return clicks_; }
    // Whether it holds the keyboard focus of the UI system.
    bool IsFocused() const;
    // Takes the keyboard focus (kept only while it can be pressed; see UISystem::SetFocus).
    void Focus();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    bool TakesPointer() const override { return interactable_; }
    static void Describe(FieldTable<Button>& t);

private:
    void ApplyTint();
    bool interactable_ = true;
    int pressCount_ = 0;
    int clicks_ = 0;
};

}  // namespace eng
