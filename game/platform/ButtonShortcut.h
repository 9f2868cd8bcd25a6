#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace eng {
template <class T>
class FieldTable;
}

// Lets a key or gamepad button press the on-screen button it sits on, so the game plays from a
// keyboard too: while the button is shown and can be pressed, the action going down fires its
// onDown and onClick handlers, and going up its onUp handlers. One button per action and frame
// answers, so a button that shows its twin (siren on and off) does not fire the twin as well.
class ButtonShortcut : public eng::Component {
public:
    // Action name as in eng::Input ("EnterExit", "Siren", "IndicatorLeft", "Pause", "Brake").
    std::string action;

    void Start() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(eng::FieldTable<ButtonShortcut>& t);

private:
    eng::Action action_ = eng::Action::Count;
    bool held_ = false;  // this shortcut fired onDown and owes an onUp
    static inline std::array<int64_t, static_cast<size_t>(eng::Action::Count)> firedFrame_{};
};
