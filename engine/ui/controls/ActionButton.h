#pragma once
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/ui/PointerTarget.h"

namespace eng {

// An on-screen button that holds an input action (by name: "Throttle", "Brake", "SteerLeft"...)
// for as long as a finger is on it, like a key held down.
class ActionButton : public Component, public PointerTarget {
public:
    std::string action = "Throttle";  // Input action name

    // True while at least one finger holds it.
    bool IsHeld() const { return holders_ > 0; }

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    static void Describe(FieldTable<ActionButton>& t);

private:
    eng::Action Resolve();
    void Hold(bool on);
    int holders_ = 0;
    eng::Action held_ = eng::Action::Count;
};

}  // namespace eng
