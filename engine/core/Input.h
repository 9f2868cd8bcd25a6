#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Transform.h"

namespace eng {

// Game actions. Keyboard keys, gamepad buttons and scenario `key NAME` steps all map onto these
// (the table lives in engine/runtime/InputMap); scripts and kit components read only actions.
// clang-format off
enum class Action : uint8_t {
    Throttle, Brake, SteerLeft, SteerRight, Handbrake,  // driving
    MoveForward, MoveBack, MoveLeft, MoveRight, Run, Jump, Attack,  // on foot
    Ascend, Descend,  // helicopter lift
    EnterExit, NextCamera, Siren, IndicatorLeft, IndicatorRight, Horn, Pause,
    Screenshot, Fullscreen,
    UIUp, UIDown, UILeft, UIRight, UINext, UISubmit,  // menu focus: move, cycle, press
    Count
};
// clang-format on

// A pointer (mouse button or finger) as the UI sees it this frame, in logical screen pixels.
struct Pointer {
    int64_t id = -1;  // -1: slot unused
    Vec2 position{0.0f};
    bool down = false;      // held now
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

// Input state of this frame. Written by the runtime (SDL events, scenario steps), read by the
// UI, the kit components and scripts.
class Input {
public:
    static constexpr int kMaxPointers = 10;

    static bool Held(Action a) { return held_[Index(a)] || virtualHeld_[Index(a)]; }
    // Went down this frame.
    static bool Pressed(Action a) { return pressed_[Index(a)]; }
    // Axis values in -1..1 set by on-screen sticks and gamepad (0 when nothing drives them).
    static float Axis(int axis) { return axes_[static_cast<size_t>(axis)]; }
    enum AxisId { SteerAxis = 0, ThrottleAxis, MoveX, MoveY, LookX, LookY, AxisCount };
    // Driving inputs combined from keys, gamepad and on-screen controls.
    static float Steer() {
        return Clamp(Axis(SteerAxis) + (Held(Action::SteerRight) ? 1.0f : 0.0f) -
                     (Held(Action::SteerLeft) ? 1.0f : 0.0f));
    }
    static float Throttle() {
        return Clamp(Axis(ThrottleAxis) + (Held(Action::Throttle) ? 1.0f : 0.0f) - (Held(Action::Brake) ? 1.0f : 0.0f));
    }

    // Runtime side.
    static void SetHeld(Action a, bool on) {
        size_t i = Index(a);
        if (on && !held_[i]) pressed_[i] = true;
        held_[i] = on;
    }
    // On-screen controls hold actions independently of keys.
    static void SetVirtualHeld(Action a, bool on) {
        size_t i = Index(a);
        if (on && !virtualHeld_[i]) pressed_[i] = true;
        virtualHeld_[i] = on;
    }
    static void SetAxis(int axis, float v) { axes_[static_cast<size_t>(axis)] = Clamp(v); }
    static std::array<Pointer, kMaxPointers>& Pointers() { return pointers_; }
    // Pointer events from the runtime.
    static void PointerDown(int64_t id, Vec2 pos);
    static void PointerMove(int64_t id, Vec2 pos);
    static void PointerUp(int64_t id, Vec2 pos);
    // Clears the per-frame edges; the runtime calls it after each frame.
    static void EndFrame();
    // Everything back to rest (scene tests).
    static void Reset();

    // Action by its name in scenarios and settings ("Throttle", "Siren"), or Action::Count.
    static Action ActionByName(const std::string& name);
    static const char* ActionName(Action a);

private:
    static size_t Index(Action a) { return static_cast<size_t>(a); }
    static float Clamp(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }
    static constexpr size_t N = static_cast<size_t>(Action::Count);
    static inline std::array<bool, N> held_{}, virtualHeld_{}, pressed_{};
    static inline std::array<float, AxisCount> axes_{};
    static inline std::array<Pointer, kMaxPointers> pointers_{};
};

}  // namespace eng
