// The UI's share of a driving frame: a HUD of buttons, labels, pedals, a slider, the minimap over
// a city's roads, navigation markers and a counting-down advert, with two fingers on the screen. Prints the heap
// allocations of a warmed-up frame and then the time per frame.
#include "AllocationCounter.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/ads/AdNetwork.h"
#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/controls/ActionButton.h"
#include "engine/ui/controls/SteeringWheel.h"


using namespace eng;

namespace {
struct Grid : MinimapSource {
    std::vector<MinimapSegment> segs;
    const std::vector<MinimapSegment>& MinimapSegments() const override { return segs; }
};

Object* Rect(World& w, Object* parent, Vec2 pos, Vec2 size) {
    Object* o = w.CreateObject("E", parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = r->anchorMax = Vec2(0.0f);
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}
}  // namespace

int main() {
    // `ui` is declared first because locals are destroyed in reverse order, so the world goes
    // before the system it calls.
    UISystem ui;  // outlives the world, which calls it while it unloads
    World world;
    world.AddSystem(&ui);
    Grid grid;
    // The two pushes swap the axes, giving 41 lines each way cut into 40 pieces: 41 * 40 * 2 =
    // 3280 segments that span -2000 to 2000 on both axes.
    for (int i = -20; i <= 20; ++i)
        for (int j = -20; j < 20; ++j) {
            grid.segs.push_back({{i * 100.0f, j * 100.0f}, {i * 100.0f, (j + 1) * 100.0f}, 10});
            grid.segs.push_back({{j * 100.0f, i * 100.0f}, {(j + 1) * 100.0f, i * 100.0f}, 10});
        }
    Object* car = world.CreateObject("Car");
    Object* hud = world.CreateObject("HUD");
    hud->AddComponent<Canvas>();
    for (int i = 0; i < 30; ++i) {
        Object* b = Rect(world, hud, {60.0f + 40.0f * i, 60.0f}, {36, 36});
        b->AddComponent<Image>()->sprite = Sprite::Load("round");
        b->AddComponent<Button>();
        Rect(world, b, {18, 18}, {36, 36})->AddComponent<Text>()->text = "Go";
    }
    for (int i = 0; i < 10; ++i) Rect(world, hud, {100.0f + 100.0f * i, 200.0f}, {90, 30})->AddComponent<Text>()->text = "Score 1234";
    Object* gas = Rect(world, hud, {1150, 600}, {120, 160});
    gas->AddComponent<Image>()->sprite = Sprite::Load("pedal_gas");
    gas->AddComponent<ActionButton>()->action = "Throttle";
    Object* wheel = Rect(world, hud, {200, 560}, {240, 240});
    wheel->AddComponent<Image>()->sprite = Sprite::Load("wheel");
    wheel->AddComponent<SteeringWheel>();
    Object* slider = Rect(world, hud, {640, 680}, {300, 30});
    slider->AddComponent<Image>();
    slider->AddComponent<Slider>();
    auto* map = Rect(world, hud, {1120, 160}, {240, 240})->AddComponent<Minimap>();
    map->target = car;
    map->source = &grid;
    // The roads cover 4000 units a side and the car circles 300 from the origin, so the map's
    // surroundings change as it moves while most roads lie far from it.
    map->worldRadius = 200.0f;
    auto* nav = Rect(world, hud, {640, 360}, {1280, 720})->AddComponent<NavigationMarkers>();
    nav->targets.Resize(5);
    // The camera below stands at z = -8 and looks towards +z. Targets at z = 200, 110 and 20 lie
    // ahead of it and those at -70 and -160 behind, so both cases are exercised.
    for (int i = 0; i < 5; ++i) {
        Object* t = world.CreateObject("Target");
        t->SetPosition({i * 60.0f - 120.0f, 0, 200.0f - i * 90.0f});
        nav->targets[i] = t;
    }
    nav->viewProjection = [] {
        return glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f) *
               glm::lookAt(Vec3(0, 3, -8), Vec3(0, 1, 10), Vec3(0, 1, 0));
    };

    AdNetwork* ads = AdNetwork::Create(world, "online");
    ads->rewardSeconds = 20.0f;  // counts down through the measured frames
    ads->ShowBanner(AdCorner::TopLeft);

    UIDrawList list;
    Input::PointerDown(1, {1150, 600});
    // Neither finger is lifted. The second starts 100 to the right of the wheel's position, which
    // is where the first move puts it: at angle 0, (200 + 100, 560).
    Input::PointerDown(2, {300, 560});
    // Input is set before the world step, and EndFrame comes last, once simulation and drawing are
    // done. `n` must go up by one per call for even motion: each step turns the finger by 0.05
    // rad, a full circle in about 126 frames, and moves the car about 15 units along its own
    // circle.
    auto frame = [&](int n) {
        float a = 0.05f * static_cast<float>(n);
        Input::PointerMove(2, Vec2(200, 560) + 100.0f * Vec2(std::cos(a), std::sin(a)));
        car->SetPosition({std::sin(a) * 300.0f, 0, std::cos(a) * 300.0f});
        car->SetEulerAngles({0, a * 57.3f, 0});
        world.Frame(1.0f / 60.0f);
        ui.BuildDrawList(list);
        Input::EndFrame();
    };
    for (int i = 0; i < 100; ++i) frame(i);  // warm up: fonts, sprites, vector capacities
    // Shown after the first warm-up and followed by 100 more frames, so the advert's first frames
    // stay out of the measurement.
    ads->ShowRewardedInterstitial();
    for (int i = 100; i < 200; ++i) frame(i);

    const int frames = 2000;
    // The count is a difference taken on this thread, so the setup does not enter it, and it is
    // read before the printing below.
    auto before = alloc_counter::ThisThread();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame(200 + i);
    auto t1 = std::chrono::steady_clock::now();
    auto allocs = alloc_counter::ThisThread() - before;
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
    // The list still holds the last frame, so these counts describe that frame and not an average.
    std::printf("ui draw list: %zu vertices, %zu batches, %d road segments drawn\n", list.vertices.size(), list.batches.size(),
                map->DrawnSegments());
    std::printf("ui_allocs_per_frame: %.3f allocs\n", static_cast<double>(allocs) / frames);
    std::printf("ui_frame: %.1f us\n", us);
    return 0;
}
