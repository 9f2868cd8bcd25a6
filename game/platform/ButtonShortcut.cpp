#include "game/platform/ButtonShortcut.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

void ButtonShortcut::Start() {
    action_ = eng::Input::ActionByName(action);
    if (action_ == eng::Action::Count)
        eng::LogWarning("ButtonShortcut on '" + GetObject().Path() + "': unknown action '" + action + "'");
}

void ButtonShortcut::OnDisable() {
    // Hidden while held (the button's own handler hid it): the release belongs to nobody now.
    held_ = false;
}

void ButtonShortcut::Update() {
    if (action_ == eng::Action::Count) return;
    auto* button = GetObject().GetComponent<eng::Button>();
    if (!button) return;
    const size_t a = static_cast<size_t>(action_);
    if (held_ && !eng::Input::Held(action_)) {
        held_ = false;
        button->onUp.Invoke();
        return;
    }
    if (!eng::Input::Pressed(action_) || firedFrame_[a] == eng::Time::frameCount || !button->Interactable()) return;
    // An advert or panel over the button takes the press, as it would take a finger.
    if (auto* ui = GetObject().GetWorld().GetSystem<eng::UISystem>()) {
        std::string whyNot;
        if (!ui->IsClickable(&GetObject(), whyNot)) return;
    }
    firedFrame_[a] = eng::Time::frameCount;
    held_ = true;
    button->onDown.Invoke();
    button->onClick.Invoke();
}

void ButtonShortcut::Describe(eng::FieldTable<ButtonShortcut>& t) { t.Field("action", &ButtonShortcut::action); }
