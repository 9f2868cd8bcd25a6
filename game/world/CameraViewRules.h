#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldTable;
}  // namespace eng

// The game's rule inside the car camera's next-view operation: the driving-state object of the
// current car (its child 0) is hidden on the wheel view and shown again on the third-person view.
// Sits beside the CarCamera on the camera rig and installs the rule in it.
class CameraViewRules : public eng::Component {
public:
    static constexpr int ThirdPersonView = 0;
    static constexpr int WheelView = 2;

    // The view hook: the camera calls it before switching to the wheel view and after
    // switching to the third-person view.
    static void OnViewSelected(int view);

    void Awake() override;

    static void Describe(eng::FieldTable<CameraViewRules>&) {}
};
