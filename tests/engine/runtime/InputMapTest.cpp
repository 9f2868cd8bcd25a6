/*
 * Pins down the fixed tables that turn keys, controller buttons and stick axes into game actions.
 * Each row gives one input and the actions expected in its slots, and a shared helper runs the
 * lookup and compares slot by slot, so the order of the actions matters as well as the set.
 * Further tests walk the whole action enum and the whole key table to catch an action without a
 * key, a key listed twice or a name that does not lead back to its action.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/InputMap.h"

using namespace eng;

namespace {
constexpr Action kNone = Action::Count;
// One member per table slot, compared with out[0], out[1] and out[2]; a row with fewer actions
// fills the rest with kNone.
struct Bound {
    Action a, b, c;
};
// The actions in their table slots, with the unused slots as Action::Count.
template <class Lookup>
void ExpectBinding(Lookup lookup, Bound want, const char* what) {
    Action out[InputMap::kMaxActionsPerInput];
    // A failed ASSERT returns from this helper alone, so the slots are not read after a failed
    // lookup and the caller's loop goes on to its next row.
    ASSERT_TRUE(lookup(out)) << what;
    EXPECT_EQ(out[0], want.a) << what;
    EXPECT_EQ(out[1], want.b) << what;
    EXPECT_EQ(out[2], want.c) << what;
}
}  // namespace

TEST(InputMap, KeysGiveTheirActions) {
    using A = Action;
    struct Case {
        SDL_Scancode key;
        Bound actions;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, {A::Throttle, A::MoveForward, kNone}},
        {SDL_SCANCODE_S, {A::Brake, A::MoveBack, kNone}},
        {SDL_SCANCODE_A, {A::SteerLeft, A::MoveLeft, kNone}},
        // The arrows drive, walk and move the menu focus.
        {SDL_SCANCODE_UP, {A::Throttle, A::MoveForward, A::UIUp}},
        {SDL_SCANCODE_DOWN, {A::Brake, A::MoveBack, A::UIDown}},
        {SDL_SCANCODE_LEFT, {A::SteerLeft, A::MoveLeft, A::UILeft}},
        {SDL_SCANCODE_RIGHT, {A::SteerRight, A::MoveRight, A::UIRight}},
        {SDL_SCANCODE_SPACE, {A::Handbrake, A::Jump, A::UISubmit}},
        {SDL_SCANCODE_RETURN, {A::EnterExit, A::UISubmit, kNone}},
        {SDL_SCANCODE_KP_ENTER, {A::EnterExit, A::UISubmit, kNone}},
        {SDL_SCANCODE_TAB, {A::UINext, kNone, kNone}},
        {SDL_SCANCODE_E, {A::EnterExit, kNone, kNone}},
        {SDL_SCANCODE_F, {A::EnterExit, kNone, kNone}},
        {SDL_SCANCODE_C, {A::NextCamera, kNone, kNone}},
        {SDL_SCANCODE_H, {A::Siren, kNone, kNone}},
        {SDL_SCANCODE_Q, {A::IndicatorLeft, kNone, kNone}},
        {SDL_SCANCODE_R, {A::IndicatorRight, kNone, kNone}},
        {SDL_SCANCODE_ESCAPE, {A::Pause, kNone, kNone}},
        {SDL_SCANCODE_F12, {A::Screenshot, kNone, kNone}},
        {SDL_SCANCODE_F11, {A::Fullscreen, kNone, kNone}},
    };
    // The generic lambda takes the output array by reference, so it keeps its size and one helper
    // serves both keys and buttons.
    for (const Case& c : cases)
        ExpectBinding([&](auto& out) { return InputMap::ActionsOfKey(c.key, out); }, c.actions,
                      SDL_GetScancodeName(c.key));
    Action out[InputMap::kMaxActionsPerInput];
    EXPECT_FALSE(InputMap::ActionsOfKey(SDL_SCANCODE_9, out));
    // The array starts uninitialised, so this shows that a failed lookup still writes the empty
    // marker to the first slot.
    EXPECT_EQ(out[0], Action::Count);
    EXPECT_FALSE(InputMap::KeyHolds(SDL_SCANCODE_E, Action::IndicatorRight)) << "E is enter/exit only";
    EXPECT_TRUE(InputMap::KeyHolds(SDL_SCANCODE_DOWN, Action::UIDown));
    EXPECT_FALSE(InputMap::KeyHolds(SDL_SCANCODE_S, Action::UIDown)) << "WASD stay driving keys in menus";
}

TEST(InputMap, EveryActionIsReachableByItsName) {
    // Walks the enum as whole numbers from 0 up to Count, so Count must stay last and the values
    // must have no gaps.
    for (int i = 0; i < static_cast<int>(Action::Count); ++i) {
        auto a = static_cast<Action>(i);
        EXPECT_EQ(Input::ActionByName(Input::ActionName(a)), a) << Input::ActionName(a);
    }
    EXPECT_EQ(Input::ActionByName("UISubmit"), Action::UISubmit);
    EXPECT_EQ(Input::ActionByName("uidown"), Action::Count) << "names are matched exactly";
}

TEST(InputMap, EveryActionHasAKeyAndNoKeyIsListedTwice) {
    int n = 0;
    const auto* keys = InputMap::Keys(n);
    std::set<int> seen, actions;
    for (int i = 0; i < n; ++i) {
        // insert().second is false when the key is already in the set, which is how a second row
        // for one key shows up.
        EXPECT_TRUE(seen.insert(keys[i].key).second) << SDL_GetScancodeName(keys[i].key) << " bound twice";
        for (Action a : keys[i].actions)
            if (a != Action::Count) actions.insert(static_cast<int>(a));
    }
    for (int a = 0; a < static_cast<int>(Action::Count); ++a)
        EXPECT_TRUE(actions.count(a)) << Input::ActionName(static_cast<Action>(a)) << " has no key";
}

TEST(InputMap, ControllerButtonsAndSticks) {
    using A = Action;
    struct Case {
        SDL_GameControllerButton button;
        Bound actions;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {A::Handbrake, A::Jump, A::UISubmit}},
        {SDL_CONTROLLER_BUTTON_B, {A::EnterExit, kNone, kNone}},
        {SDL_CONTROLLER_BUTTON_START, {A::Pause, kNone, kNone}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {A::Ascend, A::UIUp, kNone}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {A::Descend, A::UIDown, kNone}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {A::UILeft, kNone, kNone}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {A::UIRight, kNone, kNone}},
    };
    for (const Case& c : cases)
        ExpectBinding([&](auto& out) { return InputMap::ActionsOfButton(c.button, out); }, c.actions,
                      SDL_GameControllerGetStringForButton(c.button));
    Action out[InputMap::kMaxActionsPerInput];
    EXPECT_FALSE(InputMap::ActionsOfButton(SDL_CONTROLLER_BUTTON_GUIDE, out));

    struct AxisCase {
        int16_t raw;
        float expected;
    };
    // 5000 of 32767 is about 0.15 of the travel and must still read as zero. The raw range is
    // lopsided, so both -32768 and 32767 have to land on a full -1 or 1.
    for (AxisCase c : {AxisCase{0, 0.0f}, AxisCase{5000, 0.0f}, AxisCase{-5000, 0.0f}, AxisCase{32767, 1.0f},
                       AxisCase{-32768, -1.0f}}) {
        EXPECT_NEAR(InputMap::AxisValue(c.raw), c.expected, 1e-4f) << c.raw;
    }
    // 16384 is half of the travel. Plain division would give just over 0.5; with a dead zone of
    // 0.2, say, rescaling gives (0.5 - 0.2) / 0.8 = 0.375.
    float half = InputMap::AxisValue(16384);
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 0.5f) << "the dead zone is taken out of the range, not just cut off";

    // Pushing the left stick up walks forwards; the right trigger gives gas.
    int n = 0;
    const auto* axes = InputMap::Axes(n);
    bool forward = false, gas = false;
    for (int i = 0; i < n; ++i) {
        // SDL reports a stick pushed up as a negative Y, so the scale must be negative for up to
        // mean forwards.
        if (axes[i].axis == SDL_CONTROLLER_AXIS_LEFTY && axes[i].inputAxis == Input::MoveY) forward = axes[i].scale < 0;
        if (axes[i].axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT && axes[i].inputAxis == Input::ThrottleAxis)
            gas = axes[i].scale > 0;
    }
    EXPECT_TRUE(forward);
    EXPECT_TRUE(gas);
}
