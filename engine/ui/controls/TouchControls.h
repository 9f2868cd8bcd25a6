#pragma once
#include <vector>

#include "engine/core/Registry.h"

namespace eng {

// Switches the on-screen driving controls: mode 0 shows the touch-button group, mode 2 the
// steering-wheel group (any other mode counts as touch buttons). The mode is kept for the whole
// process, so a scene loaded later starts in the last mode chosen.
class TouchControls : public Component {
public:
    Ref<Object> touchButtons;  // shown in mode 0
    Ref<Object> steeringWheel;  // shown in mode 2

    // Sets the mode for every TouchControls now and later.
    static void SetMode(int mode);
    static int Mode() { return mode_; }
    // Handler form of SetMode for buttons.
    void SelectMode(int mode) { SetMode(mode); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~TouchControls() override { Unlist(); }
    static void Describe(FieldTable<TouchControls>& t);

private:
    void Apply();
    void Unlist();
    static inline int mode_ = 0;
    static inline std::vector<TouchControls*> live_;
};

}  // namespace eng
