#pragma once

namespace eng {

// Holds game time while the window is in the background (focus lost, minimised, app paused):
// the time scale is kept at 0 until the window comes back, then the scale it had is restored.
class BackgroundPause {
public:
    // The window went to the background. True when it was in the foreground (the caller then
    // commits the store and pauses the sound, once per trip to the background).
    bool Enter();
    // The window is back. True when it was in the background.
    bool Leave();
    // Every frame: keeps time stopped while in the background, even if a script set the scale.
    void Hold() const;
    bool InBackground() const { return background_; }

private:
    bool background_ = false;
    float heldScale_ = 1.0f;
};

}  // namespace eng
