/*
 * Turns presses on a UI object into a held input action. Pointer events count fingers in holders_,
 * and only the first finger down and the last one gone reach Input, through Hold.
 */
#include "engine/ui/controls/ActionButton.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

eng::Action ActionButton::Resolve() {
    eng::Action a = Input::ActionByName(action);
    if (a == eng::Action::Count) LogWarning("ActionButton on '" + GetObject().Path() + "': unknown action '" + action + "'");
    return a;
}

void ActionButton::Hold(bool on) {
    if (on) {
        // The release frees this stored action, even if the text in `action` changes meanwhile.
        held_ = Resolve();
        if (held_ != eng::Action::Count) Input::SetVirtualHeld(held_, true);
    } else if (held_ != eng::Action::Count) {
        Input::SetVirtualHeld(held_, false);
        held_ = eng::Action::Count;
    }
}

void ActionButton::OnPointerDown(const PointerEventData&) {
    if (holders_++ == 0) Hold(true);
}

void ActionButton::OnPointerUp(const PointerEventData&) {
    // After OnDisable a late up would make the count -1, and the next press would hold nothing.
    if (holders_ == 0) return;
    if (--holders_ == 0) Hold(false);
}

void ActionButton::OnDisable() {
    // Hidden under a finger: let go, or the action would stay held.
    if (holders_ > 0) Hold(false);
    holders_ = 0;
}

void ActionButton::Describe(FieldTable<ActionButton>& t) { t.Field("action", &ActionButton::action); }

}  // namespace eng
