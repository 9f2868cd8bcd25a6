#pragma once

// The game's rule inside the car camera's next-view operation: the driving-state object of the
// current car (its child 0) is hidden on the wheel view and shown again on the third-person view.
class CameraViewRules {
public:
    static constexpr int ThirdPersonView = 0;
    static constexpr int WheelView = 2;

    // Called by the next-view operation just before it switches to `view`.
    static void BeforeViewChange(int view);
    // Called by the next-view operation just after it switched to `view`.
    static void AfterViewChange(int view);
    // Installs the two rules in the car camera.
    static void Install();
};
