/*
 * Tracks pointers in a fixed set of slots, clears the one-frame edges and translates actions to
 * and from names. A released pointer keeps its slot and position until EndFrame, so readers can
 * still see the release; EndFrame must therefore run after them.
 */
#include "engine/core/Input.h"

namespace eng {

namespace {
// Indexed by Action, so the order must follow the enum. The static_assert catches a wrong count
// but not two swapped names.
const char* const kNames[] = {"Throttle",       "Brake",    "SteerLeft", "SteerRight", "Handbrake",  "MoveForward",
                              "MoveBack",       "MoveLeft", "MoveRight", "Run",        "Jump",       "Attack",
                              "Ascend",         "Descend",  "EnterExit", "NextCamera", "Siren",      "IndicatorLeft",
                              "IndicatorRight", "Horn",     "Pause",     "Screenshot", "Fullscreen", "UIUp",
                              "UIDown",         "UILeft",   "UIRight",   "UINext",     "UISubmit"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Action::Count));
}  // namespace

void Input::PointerDown(int64_t id, Vec2 pos) {
    // When other pointers occupy all ten slots, the press is dropped.
    for (auto& p : pointers_)
        if (p.id == id || p.id == -1) {
            p.id = id;
            p.position = pos;
            p.down = true;
            p.pressed = true;
            p.released = false;
            return;
        }
}

void Input::PointerMove(int64_t id, Vec2 pos) {
    for (auto& p : pointers_)
        if (p.id == id) p.position = pos;
}

void Input::PointerUp(int64_t id, Vec2 pos) {
    for (auto& p : pointers_)
        if (p.id == id) {
            p.position = pos;
            p.down = false;
            p.released = true;
        }
}

void Input::EndFrame() {
    // The held arrays stay as they are, so an action held over several frames counts as pressed
    // only in the first.
    pressed_.fill(false);
    for (auto& p : pointers_) {
        p.pressed = false;
        if (p.released) {
            p.released = false;
            p.id = -1;
        }
    }
}

void Input::Reset() {
    held_.fill(false);
    virtualHeld_.fill(false);
    pressed_.fill(false);
    axes_.fill(0.0f);
    for (auto& p : pointers_) p = Pointer{};
}

Action Input::ActionByName(const std::string& name) {
    for (size_t i = 0; i < N; ++i)
        if (name == kNames[i]) return static_cast<Action>(i);
    return Action::Count;
}

const char* Input::ActionName(Action a) {
    return a < Action::Count ? kNames[Index(a)] : "?";
}

}  // namespace eng
