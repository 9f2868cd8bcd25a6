// The gameplay HUD of the shipped GamePlay scene, laid out at the phone screen sizes in every state
// the game shows it in: no two touch controls overlap, none leaves the screen, and the area the
// navigation pins and edge arrows are drawn in stays clear of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/runtime/EngineHost.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UISystem.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;

namespace {

// What each HUD state shows: the objects switched on (their parents with them). Everything else
// the states switch is off. `navigation`: the pins and arrows are drawn in that state.
struct HudState {
    const char* name;
    std::vector<const char*> shown;
    bool navigation;
};

const char* const kMusic[] = {"Canvas/Hud/Music/BgMusicOff", "Canvas/Hud/Music/LvlMusicOff"};

std::vector<const char*> WithTopBar(std::vector<const char*> v) {
    v.push_back("Canvas/Hud/PauseBtn");
    for (const char* m : kMusic) v.push_back(m);
    return v;
}

// A first-time hint may come up in any state the player moves in.
std::vector<const char*> WithHint(std::vector<const char*> v) {
    v.push_back("Canvas/Hint");
    return v;
}

const std::vector<HudState>& States() {
    static const std::vector<HudState> states = {
        {"OnFoot",
         WithHint(WithTopBar({"Canvas/Hud/OnFootControls", "Canvas/Hud/OnFootControls/ChopperDriveBtn",
                              "Canvas/Hud/DriveBtn", "Canvas/Hud/DriveBtn/AdMark", "Canvas/Hud/RigDriveBtn"})),
         true},
        {"CarButtons",
         WithHint(WithTopBar({"Canvas/Hud/VehicleHud", "Canvas/Hud/CarControls", "Canvas/Hud/CarControls/Buttons",
                              "Canvas/Hud/ExitBtn"})),
         true},
        {"CarWheel",
         WithHint(WithTopBar({"Canvas/Hud/VehicleHud", "Canvas/Hud/CarControls", "Canvas/Hud/CarControls/Wheel",
                              "Canvas/Hud/ExitBtn"})),
         true},
        // The quad bike shows the car's controls and the siren.
        {"Quad",
         WithHint(WithTopBar({"Canvas/Hud/VehicleHud", "Canvas/Hud/CarControls", "Canvas/Hud/CarControls/Buttons",
                              "Canvas/Hud/ExitBtn"})),
         true},
        {"Helicopter",
         WithHint(WithTopBar(
             {"Canvas/Hud/ChopperControls", "Canvas/Hud/ChopperControls/MoveJoystick", "Canvas/Hud/ChopperExitBtn"})),
         true},
        // The offer hides the driving controls and the exit button; the vehicle HUD stays.
        {"MissionOffer", WithTopBar({"Canvas/Hud/VehicleHud", "Canvas/MissionPanel"}), false},
        {"CutScene", WithTopBar({"Canvas/BlackPanel"}), false},
        // Full-screen panels: only their own buttons can be reached.
        {"Pause", {"Canvas/PauseMenu"}, false},
        {"Complete", {"Canvas/CompletePanel"}, false},
    };
    return states;
}

// The objects any state switches, whose visibility the test sets.
const std::vector<const char*> kSwitched = {"Canvas/Hud/OnFootControls",
                                            "Canvas/Hud/OnFootControls/ChopperDriveBtn",
                                            "Canvas/Hud/DriveBtn",
                                            "Canvas/Hud/DriveBtn/AdMark",
                                            "Canvas/Hud/RigDriveBtn",
                                            "Canvas/Hud/ExitBtn",
                                            "Canvas/Hud/VehicleHud",
                                            "Canvas/Hud/CarControls",
                                            "Canvas/Hud/CarControls/Buttons",
                                            "Canvas/Hud/CarControls/Wheel",
                                            "Canvas/Hud/ChopperControls",
                                            "Canvas/Hud/ChopperControls/MoveJoystick",
                                            "Canvas/Hud/ChopperExitBtn",
                                            "Canvas/Hud/PauseBtn",
                                            "Canvas/Hud/Music/BgMusicOn",
                                            "Canvas/Hud/Music/BgMusicOff",
                                            "Canvas/Hud/Music/LvlMusicOn",
                                            "Canvas/Hud/Music/LvlMusicOff",
                                            "Canvas/MissionPanel",
                                            "Canvas/BlackPanel",
                                            "Canvas/PauseMenu",
                                            "Canvas/CompletePanel",
                                            "Canvas/NoInternet",
                                            "Canvas/AdWarning",
                                            "Canvas/Hint"};

bool Overlap(const eng::LayoutRect& a, const eng::LayoutRect& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

std::string Describe(const eng::LayoutRect& r) {
    return "(" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + ")";
}

bool Within(const Object* o, const Object* ancestor) {
    for (const Object* p = o->Parent(); p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

// Every object under `o` that takes touches, on an active branch.
void Touchable(Object* o, std::vector<Object*>& out) {
    if (!o->ActiveInHierarchy()) return;
    for (auto& c : o->Components())
        if (c->Enabled() && dynamic_cast<eng::PointerTarget*>(c.get())) {
            out.push_back(o);
            break;
        }
    for (int i = 0; i < o->ChildCount(); ++i) Touchable(&o->Child(i), out);
}

class HudLayoutTest : public ::testing::TestWithParam<std::tuple<int, int>>, protected ShippedScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(BootShipped(
            {.width = std::get<0>(GetParam()), .height = std::get<1>(GetParam()), .dataDir = "siren-city-hud-layout"}));
        host->Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        ShutDownShipped();
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }
    Object* Find(const char* path) { return host->GetWorld().Find(path); }
};

TEST_P(HudLayoutTest, NoTouchControlOverlapsAnotherOrLeavesTheScreenInAnyState) {
    const auto [w, h] = GetParam();
    Object* canvas = Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* ui = eng::UISystem::Current();
    ASSERT_NE(ui, nullptr);
    for (const HudState& state : States()) {
        for (const char* p : kSwitched) {
            Object* o = Find(p);
            ASSERT_NE(o, nullptr) << p;
            o->SetActive(false);
        }
        for (const char* p : state.shown) Find(p)->SetActive(true);
        // Switching a group on may show a default child of its own (the touch controls pick the
        // buttons or the wheel): what the state does not show goes off again.
        for (const char* p : kSwitched)
            if (std::find_if(state.shown.begin(), state.shown.end(),
                             [&](const char* q) { return std::string(q) == p; }) == state.shown.end())
                Find(p)->SetActive(false);
        Object* nav = Find("Canvas/NavCanvas");
        ASSERT_NE(nav, nullptr);
        nav->SetActive(state.navigation);
        ui->Layout();

        std::vector<Object*> controls;
        Touchable(canvas, controls);
        std::vector<eng::LayoutRect> rects(controls.size());
        const std::string where = std::string(state.name) + " at " + std::to_string(w) + "x" + std::to_string(h);
        for (size_t i = 0; i < controls.size(); ++i) {
            const std::string path = controls[i]->Path();
            ASSERT_TRUE(eng::UISystem::RectOf(controls[i], rects[i])) << path;
            const eng::LayoutRect& r = rects[i];
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= w + 0.5f && r.max.y <= h + 0.5f)
                << path << " leaves the screen: " << Describe(r) << " (" << where << ")";
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                // A control inside another (a joystick's handle) is part of it.
                if (Within(controls[j], controls[i]) || Within(controls[i], controls[j])) continue;
                if (Overlap(rects[i], rects[j]))
                    ADD_FAILURE() << controls[i]->Path() << " " << Describe(rects[i]) << " overlaps "
                                  << controls[j]->Path() << " " << Describe(rects[j]) << " (" << where << ")";
            }
        if (state.navigation) {
            eng::LayoutRect area;
            ASSERT_TRUE(eng::UISystem::RectOf(nav, area));
            EXPECT_GT(area.Size().x, w * 0.3f) << where;
            EXPECT_GT(area.Size().y, h * 0.3f) << where;
            for (size_t i = 0; i < controls.size(); ++i)
                EXPECT_FALSE(Overlap(area, rects[i]))
                    << "the navigation markers' area " << Describe(area) << " covers " << controls[i]->Path() << " "
                    << Describe(rects[i]) << " (" << where << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, HudLayoutTest,
                         ::testing::Values(std::make_tuple(1280, 720), std::make_tuple(1920, 1080),
                                           std::make_tuple(2340, 1080)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "x" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
