/*
 * Shows one of two groups of driving controls according to a mode shared by the process. Enabled
 * instances are listed in live_ so that SetMode reaches them at once; one enabled later reads the
 * mode in OnEnable.
 */
#include "engine/ui/controls/TouchControls.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace eng {

void TouchControls::SetMode(int mode) {
    mode_ = mode;
    for (TouchControls* t : live_) t->Apply();
}

void TouchControls::Apply() {
    bool wheel = mode_ == 2;
    if (Object* o = touchButtons.Get()) o->SetActive(!wheel);
    if (Object* o = steeringWheel.Get()) o->SetActive(wheel);
}

void TouchControls::OnEnable() {
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
    Apply();
}

void TouchControls::OnDisable() { Unlist(); }
void TouchControls::OnDestroy() { Unlist(); }

// Runs from OnDisable, OnDestroy and the destructor, so finding nothing to erase is normal. live_
// holds raw pointers that SetMode calls through, so none may outlive its object.
void TouchControls::Unlist() {
    auto it = std::find(live_.begin(), live_.end(), this);
    if (it != live_.end()) live_.erase(it);
}

void TouchControls::Describe(FieldTable<TouchControls>& t) {
    t.Field("touchButtons", &TouchControls::touchButtons);
    t.Field("steeringWheel", &TouchControls::steeringWheel);
    t.Static("mode", &TouchControls::mode_);
    t.Method("SetMode", &TouchControls::SelectMode);
}

}  // namespace eng
