/*
 * Sets up a world with a UI system on a 1280x720 screen and gives tests short calls to build
 * canvases, rectangles and buttons and to play touches. The pointer helpers queue their input and
 * then run a frame, so the UI has already reacted when they return.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

// A world with a UI system and helpers to build small UI scenes in code and touch them.
class UIFixture : public ::testing::Test {
protected:
    // Input, time and screen size are shared by the whole process, so each test sets them back
    // before it starts.
    UIFixture() {
        eng::Input::Reset();
        eng::Time::Reset();
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
        world.AddSystem(&ui);
    }
    ~UIFixture() override {
        // Puts shared state back for tests that do not use this fixture.
        eng::Input::Reset();
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }

    eng::Canvas* MakeCanvas(const char* name, int sortOrder = 0) {
        eng::Object* o = world.CreateObject(name);
        auto* c = o->AddComponent<eng::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // A UI object at `pos` (centre, canvas units from the top-left) of `size`.
    eng::Object* MakeRect(eng::Object* parent, const char* name, eng::Vec2 pos, eng::Vec2 size) {
        eng::Object* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<eng::UIRect>();
        // With both anchors on the parent's top-left corner, the position counts from there and
        // sizeDelta is the full size.
        r->anchorMin = r->anchorMax = eng::Vec2(0.0f);
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    eng::Button* MakeButton(eng::Object* parent, const char* name, eng::Vec2 pos, eng::Vec2 size) {
        eng::Object* o = MakeRect(parent, name, pos, size);
        // The image is what the button draws and tints.
        o->AddComponent<eng::Image>();
        return o->AddComponent<eng::Button>();
    }
    void Frame() {
        world.Frame(1.0f / 60.0f);
        // Input's frame ends only after the world has run, so the systems still see what the test
        // set before the call.
        eng::Input::EndFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Down(int64_t id, eng::Vec2 p) {
        eng::Input::PointerDown(id, p);
        Frame();
    }
    void Move(int64_t id, eng::Vec2 p) {
        eng::Input::PointerMove(id, p);
        Frame();
    }
    void Up(int64_t id, eng::Vec2 p) {
        eng::Input::PointerUp(id, p);
        Frame();
    }
    // Takes two frames, so press and release are never seen in the same one.
    void Tap(eng::Vec2 p, int64_t id = 1) {
        Down(id, p);
        Up(id, p);
    }

    // The system outlives the world, which calls it while it unloads.
    eng::UISystem ui;
    // Members are destroyed in reverse order, so declaring the world last makes it go first.
    eng::World world;
};
