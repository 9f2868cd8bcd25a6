// bench_render: under a display (Xvfb at 1280x720 is enough), frames per second while a camera
// drives through a generated city, the time to the first presented frame, and the ratio of the
// city's frame time to a bare field of cubes with the same triangle count drawn by the same
// renderer. llvmpipe spends most of a frame filling pixels, and the city covers the whole screen,
// so the ratio that counts (printed last) is against cubes standing on a plain floor; the ratio
// against cubes floating in empty space is printed too. Without a display it says so and exits 0.
#include "AllocationCounter.h"
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/world/BirdFlock.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/kit/world/KitWorldTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/UIDrawList.h"

#include <stb_image_write.h>

using namespace eng;
using Clock = std::chrono::steady_clock;


namespace {
void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

struct Run {
    double msPerFrame = 0;
    double triangles = 0;
    double worldMs = 0, drawMs = 0, presentMs = 0;  // parts of a frame
    double allocations = 0;                         // heap allocations a frame
};

// Drives the camera along a road for `frames` frames and times world frame + draw + present.
Run Drive(World& world, Renderer& r, SDL_Window* win, Object* camObj, float x, float z0, float y, int frames) {
    UIDrawList ui;
    Run out;
    // Warm up: uploads and batch building are not part of the steady frame.
    for (int i = 0; i < 30; ++i) {
        world.Frame(1.0f / 60.0f);
        r.Render(1280, 720, &ui);
        SDL_GL_SwapWindow(win);
    }
    auto t0 = Clock::now();
    const auto allocsBefore = alloc_counter::ThisThread();  // steady frames should make none
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / 60.0f;
        camObj->SetPosition(Vec3(x + std::sin(t * 0.7f) * 2.0f, y, z0 + t * 14.0f));
        camObj->SetEulerAngles(Vec3(8.0f, std::sin(t * 0.4f) * 25.0f, 0));
        auto a = Clock::now();
        world.Frame(1.0f / 60.0f);
        Input::EndFrame();
        auto b = Clock::now();
        r.Render(1280, 720, &ui);
        auto c = Clock::now();
        SDL_GL_SwapWindow(win);
        auto d = Clock::now();
        out.worldMs += std::chrono::duration<double, std::milli>(b - a).count();
        out.drawMs += std::chrono::duration<double, std::milli>(c - b).count();
        out.presentMs += std::chrono::duration<double, std::milli>(d - c).count();
        out.triangles += r.LastStats().triangles;
    }
    out.allocations = static_cast<double>(alloc_counter::ThisThread() - allocsBefore) / frames;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    out.msPerFrame = ms / frames;
    out.triangles /= frames;
    out.worldMs /= frames;
    out.drawMs /= frames;
    out.presentMs /= frames;
    return out;
}

// The game's city (generator, sky, sun, birds, physics) seen from a camera driving down a road.
Run City(Renderer& renderer, SDL_Window* win, int frames, Clock::time_point start, double* firstFrameMs, size_t* staticVertices) {
    World world;
    RegisterPhysicsTypes();
    PhysicsWorld physics;
    world.AddSystem(&physics);
    Object* sun = world.CreateObject("Sun");
    sun->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<Light>();
    world.CreateObject("Sky")->AddComponent<SkyMaterial>();
    Object* camObj = world.CreateObject("Camera");
    camObj->AddComponent<Camera>();
    Object* cityObj = world.CreateObject("City");
    cityObj->SetActive(false);  // fields first, then Awake builds
    auto* gen = cityObj->AddComponent<CityGenerator>();
    gen->blocksX = 7;
    gen->blocksZ = 7;
    gen->reservedLots = {Vec3(1, 1, 1), Vec3(3, 3, 0), Vec3(5, 2, 2)};
    cityObj->SetActive(true);
    Object* birds = world.CreateObject("Birds");
    birds->SetPosition(Vec3(200, 0, 200));
    birds->AddComponent<BirdFlock>();
    float x = gen->origin.x + 2.0f * (gen->blockSize + gen->roadWidth) + 3.0f;
    camObj->SetPosition(Vec3(x, 4.0f, 0.0f));
    world.Frame(1.0f / 60.0f);
    UIDrawList ui;
    renderer.Render(1280, 720, &ui);
    SDL_GL_SwapWindow(win);
    if (firstFrameMs) {
        *firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        *staticVertices = renderer.LastStats().staticVertices;
        if (const char* shot = std::getenv("BENCH_RENDER_SHOT")) {
            // A look at the city as the bench sees it, at street level and from above.
            for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
            camObj->SetPosition(Vec3(x - 1.0f, 4.0f, 30.0f));
            camObj->SetEulerAngles(Vec3(10.0f, 20.0f, 0));
            renderer.Render(1280, 720, &ui);
            std::vector<uint8_t> px;
            if (renderer.ReadPixels(1280, 720, px)) stbi_write_png(shot, 1280, 720, 4, px.data(), 1280 * 4);
            camObj->SetPosition(Vec3(gen->origin.x - 60.0f, 120.0f, gen->origin.z - 60.0f));
            camObj->SetEulerAngles(Vec3(30.0f, 45.0f, 0));
            renderer.Render(1280, 720, &ui);
            std::string aerial = std::string(shot) + ".aerial.png";
            if (renderer.ReadPixels(1280, 720, px)) stbi_write_png(aerial.c_str(), 1280, 720, 4, px.data(), 1280 * 4);
        }
    }
    Run run = Drive(world, renderer, win, camObj, x, 0.0f, 4.0f, frames);
    world.Clear();
    return run;
}

// Bare field: static cubes in rows ahead of the camera, `triangles` in all, nothing else. With
// `floor` they stand on one plain quad, so the field covers the screen as the city does.
Run Field(Renderer& renderer, SDL_Window* win, int frames, double triangles, bool floor) {
    World world;
    Object* camObj = world.CreateObject("Camera");
    camObj->AddComponent<Camera>();
    if (floor) {
        auto* ground = world.CreateObject("Floor")->AddComponent<MeshRenderer>();
        ground->shape = "plane";
        ground->size = Vec3(4000, 0, 4000);
        ground->isStatic = true;
        triangles -= 2;
    }
    int cubes = std::max(1, static_cast<int>(triangles / 12.0));
    int perRow = 40;
    for (int i = 0; i < cubes; ++i) {
        Object* c = world.CreateObject("Cube");
        c->SetPosition(Vec3(-60.0f + static_cast<float>(i % perRow) * 3.0f, 1.0f, 20.0f + static_cast<float>(i / perRow) * 3.0f));
        auto* mr = c->AddComponent<MeshRenderer>();
        mr->isStatic = true;
        mr->castShadow = false;
    }
    Run run = Drive(world, renderer, win, camObj, 0.0f, 0.0f, 4.0f, frames);
    world.Clear();
    return run;
}
}  // namespace

int main() {
    auto start = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("bench_render: no display (%s); nothing measured\n", SDL_GetError());
        return 0;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("bench_render", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!ctx) {
        std::printf("bench_render: no GL context (%s); nothing measured\n", SDL_GetError());
        SDL_Quit();
        return 0;
    }
    SDL_GL_SetSwapInterval(0);
    auto rendererOwner = std::make_unique<Renderer>(false);  // goes before its context does
    Renderer& renderer = *rendererOwner;
    std::string error;
    if (!renderer.Init(GetProc, error)) {
        std::printf("bench_render: renderer failed: %s\n", error.c_str());
        return 1;
    }

    RegisterRenderTypes();
    RegisterKitWorldTypes();
    // Rounds of city then field, so a busy machine slows both alike; the median round counts.
    const int frames = 150, rounds = 3;
    double firstFrameMs = 0;
    size_t cityStaticVertices = 0;
    std::vector<double> ratios, bareRatios;
    Run best{1e9, 0}, bestField{1e9, 0}, bestBare{1e9, 0};
    double laterAllocations = 0;
    for (int round = 0; round < rounds; ++round) {
        Run city = City(renderer, win, frames, start, round == 0 ? &firstFrameMs : nullptr, &cityStaticVertices);
        Run bare = Field(renderer, win, frames, city.triangles, false);
        Run field = Field(renderer, win, frames, city.triangles, true);
        ratios.push_back(field.msPerFrame > 0 ? city.msPerFrame / field.msPerFrame : 0);
        bareRatios.push_back(bare.msPerFrame > 0 ? city.msPerFrame / bare.msPerFrame : 0);
        // The first round also pays for the GL driver compiling shader variants as things come into view.
        if (round == 1 || (round > 1 && city.allocations < laterAllocations)) laterAllocations = city.allocations;
        if (city.msPerFrame < best.msPerFrame) best = city;
        if (field.msPerFrame < bestField.msPerFrame) bestField = field;
        if (bare.msPerFrame < bestBare.msPerFrame) bestBare = bare;
    }
    rendererOwner.reset();
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();

    std::sort(ratios.begin(), ratios.end());
    std::sort(bareRatios.begin(), bareRatios.end());
    double ratio = ratios[ratios.size() / 2];
    std::printf("city: %.0f triangles drawn a frame, %zu static vertices\n", best.triangles, cityStaticVertices);
    std::printf("city frame: world %.2f ms, draw %.2f ms, present %.2f ms\n", best.worldMs, best.drawMs, best.presentMs);
    std::printf("city_fps: %.1f fps\n", 1000.0 / best.msPerFrame);
    std::printf("city_frame_allocations: %.2f a frame (after the first round)\n", laterAllocations);
    std::printf("field frame: world %.2f ms, draw %.2f ms, present %.2f ms\n", bestField.worldMs, bestField.drawMs, bestField.presentMs);
    std::printf("cube_field_fps: %.1f fps (%.0f triangles, on a floor)\n", 1000.0 / bestField.msPerFrame, bestField.triangles);
    std::printf("bare_cube_field_fps: %.1f fps (no floor: most of the screen left empty)\n", 1000.0 / bestBare.msPerFrame);
    std::printf("render_frame_ratio_no_floor: %.2f ratio\n", bareRatios[bareRatios.size() / 2]);
    std::printf("first_frame: %.0f ms\n", firstFrameMs);
    std::printf("render_frame_ratio: %.2f ratio\n", ratio);
    return 0;
}
