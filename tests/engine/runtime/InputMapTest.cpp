#include <gtest/gtest.h>

#include <set>

#include "engine/runtime/InputMap.h"

using namespace eng;

TEST(InputMap, KeysGiveTheirActions) {
    struct Case {
        SDL_Scancode key;
        Action a, b;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, Action::Throttle, Action::MoveForward}, {SDL_SCANCODE_UP, Action::Throttle, Action::MoveForward},
        {SDL_SCANCODE_S, Action::Brake, Action::MoveBack},       {SDL_SCANCODE_A, Action::SteerLeft, Action::MoveLeft},
        {SDL_SCANCODE_RIGHT, Action::SteerRight, Action::MoveRight}, {SDL_SCANCODE_SPACE, Action::Handbrake, Action::Jump},
        {SDL_SCANCODE_E, Action::EnterExit, Action::Count},     {SDL_SCANCODE_F, Action::EnterExit, Action::Count},
        {SDL_SCANCODE_C, Action::NextCamera, Action::Count},    {SDL_SCANCODE_H, Action::Siren, Action::Count},
        {SDL_SCANCODE_Q, Action::IndicatorLeft, Action::Count}, {SDL_SCANCODE_R, Action::IndicatorRight, Action::Count},
        {SDL_SCANCODE_ESCAPE, Action::Pause, Action::Count},    {SDL_SCANCODE_F12, Action::Screenshot, Action::Count},
        {SDL_SCANCODE_F11, Action::Fullscreen, Action::Count},
    };
    for (const Case& c : cases) {
        Action out[InputMap::kMaxActionsPerInput];
        ASSERT_TRUE(InputMap::ActionsOfKey(c.key, out)) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(out[0], c.a) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(out[1], c.b) << SDL_GetScancodeName(c.key);
    }
    Action out[InputMap::kMaxActionsPerInput];
    EXPECT_FALSE(InputMap::ActionsOfKey(SDL_SCANCODE_9, out));
    EXPECT_EQ(out[0], Action::Count);
    EXPECT_FALSE(InputMap::KeyHolds(SDL_SCANCODE_E, Action::IndicatorRight)) << "E is enter/exit only";
}

TEST(InputMap, EveryActionHasAKeyAndNoKeyIsListedTwice) {
    int n = 0;
    const auto* keys = InputMap::Keys(n);
    std::set<int> seen, actions;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(seen.insert(keys[i].key).second) << SDL_GetScancodeName(keys[i].key) << " bound twice";
        for (Action a : keys[i].actions)
            if (a != Action::Count) actions.insert(static_cast<int>(a));
    }
    for (int a = 0; a < static_cast<int>(Action::Count); ++a)
        EXPECT_TRUE(actions.count(a)) << Input::ActionName(static_cast<Action>(a)) << " has no key";
}

TEST(InputMap, ControllerButtonsAndSticks) {
    Action out[InputMap::kMaxActionsPerInput];
    ASSERT_TRUE(InputMap::ActionsOfButton(SDL_CONTROLLER_BUTTON_B, out));
    EXPECT_EQ(out[0], Action::EnterExit);
    EXPECT_FALSE(InputMap::ActionsOfButton(SDL_CONTROLLER_BUTTON_GUIDE, out));

    struct AxisCase {
        int16_t raw;
        float expected;
    };
    for (AxisCase c : {AxisCase{0, 0.0f}, AxisCase{5000, 0.0f}, AxisCase{-5000, 0.0f}, AxisCase{32767, 1.0f},
                       AxisCase{-32768, -1.0f}}) {
        EXPECT_NEAR(InputMap::AxisValue(c.raw), c.expected, 1e-4f) << c.raw;
    }
    float half = InputMap::AxisValue(16384);
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 0.5f) << "the dead zone is taken out of the range, not just cut off";

    // Pushing the left stick up walks forwards; the right trigger gives gas.
    int n = 0;
    const auto* axes = InputMap::Axes(n);
    bool forward = false, gas = false;
    for (int i = 0; i < n; ++i) {
        if (axes[i].axis == SDL_CONTROLLER_AXIS_LEFTY && axes[i].inputAxis == Input::MoveY) forward = axes[i].scale < 0;
        if (axes[i].axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT && axes[i].inputAxis == Input::ThrottleAxis) gas = axes[i].scale > 0;
    }
    EXPECT_TRUE(forward);
    EXPECT_TRUE(gas);
}

