#pragma once

namespace eng {

// A module that takes part in the frame (physics, UI, audio, rendering). Systems are called in
// the order they were added, at the points of the frame named by each hook.
class EngineSystem {
public:
    // A system leaves the world it was added to when it goes, whichever of the two goes first.
    virtual ~EngineSystem();
    // Step 1: input and UI hit testing, before physics.
    virtual void OnInput() {}
    // Step 2: one fixed step of `dt` scaled seconds (buffered events are dispatched inside).
    virtual void FixedStep(float dt) { (void)dt; }
    // After step 5 (LateUpdate and end-of-frame sequences): layout, audio positions.
    virtual void OnLateFrame() {}
    // Before a scene's objects are destroyed.
    virtual void OnSceneUnload() {}
    // After a scene has been loaded and activated.
    virtual void OnSceneLoaded() {}
};

}  // namespace eng
