/*
 * Holds the fixed tables that tie keys, pad buttons and pad axes to the game's actions and axes,
 * and answers questions about them. Key and button lookups go through one shared search, while the
 * tables themselves are also handed out whole for callers that walk them. Nothing here changes at
 * run time or remembers what is pressed. AxisValue turns a raw stick or trigger reading into the
 * range -1 to 1.
 */
#include "engine/runtime/InputMap.h"

#include <cmath>

namespace eng {

namespace {
// Marks an unused slot in a row. It is the enum's Count, so it must never be used as an action or
// as an index into a table of Count entries.
constexpr Action kNone = Action::Count;
using A = Action;

// One row per key, with everything the key means in any situation: W is both gas and walking
// forward, and the code that reads the actions uses the one that fits. Several keys may share an
// action, as E and F do, but a key must not have two rows, because the search stops at the first.
const InputMap::KeyBinding kKeys[] = {
    {SDL_SCANCODE_W, {A::Throttle, A::MoveForward, kNone}},
    {SDL_SCANCODE_UP, {A::Throttle, A::MoveForward, A::UIUp}},
    {SDL_SCANCODE_S, {A::Brake, A::MoveBack, kNone}},
    {SDL_SCANCODE_DOWN, {A::Brake, A::MoveBack, A::UIDown}},
    {SDL_SCANCODE_A, {A::SteerLeft, A::MoveLeft, kNone}},
    {SDL_SCANCODE_LEFT, {A::SteerLeft, A::MoveLeft, A::UILeft}},
    {SDL_SCANCODE_D, {A::SteerRight, A::MoveRight, kNone}},
    {SDL_SCANCODE_RIGHT, {A::SteerRight, A::MoveRight, A::UIRight}},
    {SDL_SCANCODE_SPACE, {A::Handbrake, A::Jump, A::UISubmit}},
    {SDL_SCANCODE_LSHIFT, {A::Run, kNone, kNone}},
    {SDL_SCANCODE_E, {A::EnterExit, kNone, kNone}},
    {SDL_SCANCODE_F, {A::EnterExit, kNone, kNone}},
    {SDL_SCANCODE_RETURN, {A::EnterExit, A::UISubmit, kNone}},
    {SDL_SCANCODE_KP_ENTER, {A::EnterExit, A::UISubmit, kNone}},
    {SDL_SCANCODE_TAB, {A::UINext, kNone, kNone}},
    {SDL_SCANCODE_C, {A::NextCamera, kNone, kNone}},
    {SDL_SCANCODE_H, {A::Siren, kNone, kNone}},
    {SDL_SCANCODE_G, {A::Horn, kNone, kNone}},
    {SDL_SCANCODE_Q, {A::IndicatorLeft, kNone, kNone}},
    {SDL_SCANCODE_R, {A::IndicatorRight, kNone, kNone}},
    {SDL_SCANCODE_X, {A::Ascend, kNone, kNone}},
    {SDL_SCANCODE_PAGEUP, {A::Ascend, kNone, kNone}},
    {SDL_SCANCODE_Z, {A::Descend, kNone, kNone}},
    {SDL_SCANCODE_PAGEDOWN, {A::Descend, kNone, kNone}},
    {SDL_SCANCODE_LCTRL, {A::Attack, kNone, kNone}},
    {SDL_SCANCODE_K, {A::Attack, kNone, kNone}},
    {SDL_SCANCODE_ESCAPE, {A::Pause, kNone, kNone}},
    {SDL_SCANCODE_P, {A::Pause, kNone, kNone}},
    {SDL_SCANCODE_AC_BACK, {A::Pause, kNone, kNone}},  // the phone's back key or gesture
    {SDL_SCANCODE_F12, {A::Screenshot, kNone, kNone}},
    {SDL_SCANCODE_F11, {A::Fullscreen, kNone, kNone}},
};

// The same rule as for the keys: one row per button, with all its actions in it.
const InputMap::ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, {A::Handbrake, A::Jump, A::UISubmit}},
    {SDL_CONTROLLER_BUTTON_B, {A::EnterExit, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_X, {A::Attack, A::Horn, kNone}},
    {SDL_CONTROLLER_BUTTON_Y, {A::NextCamera, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {A::IndicatorLeft, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {A::IndicatorRight, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, {A::Run, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_BACK, {A::Siren, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_START, {A::Pause, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, {A::Ascend, A::UIUp, kNone}},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {A::Descend, A::UIDown, kNone}},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {A::UILeft, kNone, kNone}},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {A::UIRight, kNone, kNone}},
};

// Sticks: SDL's y grows downwards, the game's MoveY grows forwards. Triggers give gas and brake.
const InputMap::AxisBinding kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, Input::SteerAxis, 1.0f},
    {SDL_CONTROLLER_AXIS_LEFTX, Input::MoveX, 1.0f},
    {SDL_CONTROLLER_AXIS_LEFTY, Input::MoveY, -1.0f},
    {SDL_CONTROLLER_AXIS_RIGHTX, Input::LookX, 1.0f},
    {SDL_CONTROLLER_AXIS_RIGHTY, Input::LookY, -1.0f},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Input::ThrottleAxis, 1.0f},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, Input::ThrottleAxis, -1.0f},
};

// Searches either table; field points to the member to compare, the key in one and the button in
// the other. The array is passed by reference so that its length is checked when compiling.
template <class B, class K>
bool Find(const B* table, size_t n, K key, K B::*field, Action (&out)[InputMap::kMaxActionsPerInput]) {
    // Cleared first, so an unbound input leaves only kNone in out, never what the caller had
    // there.
    for (auto& a : out) a = kNone;
    for (size_t i = 0; i < n; ++i)
        if (table[i].*field == key) {
            // Unused slots are copied as kNone, so a caller has to skip those.
            for (int k = 0; k < InputMap::kMaxActionsPerInput; ++k) out[k] = table[i].actions[k];
            return true;
        }
    return false;
}
}  // namespace

bool InputMap::ActionsOfKey(SDL_Scancode key, Action (&out)[kMaxActionsPerInput]) {
    return Find(kKeys, sizeof kKeys / sizeof kKeys[0], key, &KeyBinding::key, out);
}

bool InputMap::ActionsOfButton(SDL_GameControllerButton button, Action (&out)[kMaxActionsPerInput]) {
    return Find(kButtons, sizeof kButtons / sizeof kButtons[0], button, &ButtonBinding::button, out);
}

// Expects a real action: kNone would match the empty slots of a key such as E.
bool InputMap::KeyHolds(SDL_Scancode key, Action a) {
    Action out[kMaxActionsPerInput];
    if (!ActionsOfKey(key, out)) return false;
    for (Action x : out)
        if (x == a) return true;
    return false;
}

// The table is static, so the pointer stays valid and is not the caller's to free. The count is
// taken here because sizeof gives the table's size only where the array itself is visible, not
// through the returned pointer.
const InputMap::KeyBinding* InputMap::Keys(int& count) {
    count = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    return kKeys;
}

const InputMap::ButtonBinding* InputMap::Buttons(int& count) {
    count = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
    return kButtons;
}

const InputMap::AxisBinding* InputMap::Axes(int& count) {
    count = static_cast<int>(sizeof kAxes / sizeof kAxes[0]);
    return kAxes;
}

float InputMap::AxisValue(int16_t raw) {
    // The 16-bit range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
    // 32767 exactly 1.
    float v = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
    float a = std::fabs(v);
    if (a < kDeadZone) return 0.0f;
    // Stretches what lies beyond the dead zone back over 0 to 1, so the value grows from 0 at its
    // edge instead of jumping, and full tilt still gives 1. If the dead zone were 0.2, a reading
    // of 0.6 would give 0.4 / 0.8 = 0.5.
    float scaled = (a - kDeadZone) / (1.0f - kDeadZone);
    // The scaling worked on the size alone, so the direction is put back here.
    return v < 0 ? -scaled : scaled;
}

}  // namespace eng
