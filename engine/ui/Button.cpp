/*
 * Turns pointer callbacks into a press count, a tint and handler calls. State and tint are updated
 * before handlers run, so a handler sees the button as it now is. Scene-bound handlers run before
 * the code-side ones.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace eng {

void Button::SetInteractable(bool on) {
    interactable_ = on;
    // Forgets the fingers still down; a release that arrives while the count is zero is then
    // ignored.
    if (!on) pressCount_ = 0;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) g = GetObject().GetComponent<Graphic>();
    if (!g) return;
    g->tint = !interactable_ ? disabledColor : pressCount_ > 0 ? pressedColor : normalColor;
}

void Button::OnEnable() {
    ApplyTint();
}

void Button::OnDisable() {
    pressCount_ = 0;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable_) return;
    ++pressCount_;
    ApplyTint();
    onDown.Invoke();
    if (pressed) pressed();
}

void Button::OnPointerUp(const PointerEventData&) {
    // A release can come without a counted press, for example after OnDisable zeroed the count,
    // and must not drive it negative.
    if (pressCount_ == 0) return;
    --pressCount_;
    ApplyTint();
    if (!interactable_) return;
    onUp.Invoke();
    if (released) released();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!interactable_) return;
    ++clicks_;
    if (clickSound) clickSound();
    onClick.Invoke();
    if (clicked) clicked();
}

bool Button::IsFocused() const {
    UISystem* ui = UISystem::Current();
    return ui && ui->Focused() == &GetObject();
}

void Button::Focus() {
    if (UISystem* ui = UISystem::Current()) ui->SetFocus(&GetObject());
}

void Button::Describe(FieldTable<Button>& t) {
    t.Field("onClick", &Button::onClick);
    t.Field("onDown", &Button::onDown);
    t.Field("onUp", &Button::onUp);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("pressedScale", &Button::pressedScale);
    t.Field("autoFocus", &Button::autoFocus);
    t.Method("Focus", &Button::Focus);
    t.Property(
        "interactable", [](Button& b) { return b.Interactable(); }, [](Button& b, bool on) { b.SetInteractable(on); });
    t.Property(
        "focused", [](Button& b) { return b.IsFocused(); },
        [](Button& b, bool on) {
            // Writing false clears the focus only when this button holds it, so another control
            // keeps its own. Current() is non-null in that branch because IsFocused() has just
            // checked it.
            if (on)
                b.Focus();
            else if (b.IsFocused())
                UISystem::Current()->ClearFocus();
        });
}

}  // namespace eng
