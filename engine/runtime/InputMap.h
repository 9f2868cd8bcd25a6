#pragma once
#include <SDL2/SDL.h>

#include "engine/core/Input.h"

namespace eng {

// The one table from keyboard keys and game controller buttons and sticks to the game's actions
// and axes. Keys are physical positions (scancodes), so WASD stays put on any layout.
//
//   W / Up      Throttle, MoveForward        S / Down    Brake, MoveBack
//   A / Left    SteerLeft, MoveLeft          D / Right   SteerRight, MoveRight
//   Space       Handbrake, Jump              Left Shift  Run
//   E, F, Enter EnterExit                    C           NextCamera
//   H           Siren                        G           Horn
//   Q           IndicatorLeft                R           IndicatorRight
//   X / PgUp    Ascend                       Z / PgDn    Descend
//   Left Ctrl, K Attack                      Esc, P, Back Pause (Back: the phone's back key)
//   F12         Screenshot                   F11         Fullscreen
// Menus: the arrows (and the d-pad) also move the focus (UIUp...), Tab cycles it (UINext), and
// Enter, keypad Enter, Space and the gamepad's A press the focused button (UISubmit).
// E would be the natural right indicator beside Q, but on foot E is where the hand rests to get
// into a car, so E stays enter/exit and the right indicator moves one key over to R.
class InputMap {
public:
    static constexpr int kMaxActionsPerInput = 3;

    struct KeyBinding {
        SDL_Scancode key;
        Action actions[kMaxActionsPerInput];
    };
    struct ButtonBinding {
        SDL_GameControllerButton button;
        Action actions[kMaxActionsPerInput];
    };
    // A stick or trigger onto an Input axis; `scale` flips or weights it.
    struct AxisBinding {
        SDL_GameControllerAxis axis;
        int inputAxis;  // Input::AxisId
        float scale;
    };

    // Actions of a key (Action::Count fills unused slots); false when the key is unbound.
    static bool ActionsOfKey(SDL_Scancode key, Action (&out)[kMaxActionsPerInput]);
    // Actions of a controller button; false when unbound.
    static bool ActionsOfButton(SDL_GameControllerButton button, Action (&out)[kMaxActionsPerInput]);
    // True when `key` is bound to action `a`.
    static bool KeyHolds(SDL_Scancode key, Action a);
    static const KeyBinding* Keys(int& count);
    static const ButtonBinding* Buttons(int& count);
    static const AxisBinding* Axes(int& count);
    // Stick values below this (of 1) read as 0.
    static constexpr float kDeadZone = 0.18f;
    // Maps a raw SDL axis value (-32768..32767) to -1..1 with the dead zone removed.
    static float AxisValue(int16_t raw);
};

}  // namespace eng
