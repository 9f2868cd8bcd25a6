// bench_render: under a display (Xvfb at 1280x720 is enough), frames per second while a camera
// drives through a generated city, the time to the first presented frame, and the ratio of the
// city's frame time to a bare field of cubes with the same triangle count drawn by the same
// renderer. llvmpipe spends most of a frame filling pixels, and the city covers the whole screen,
// so the ratio that counts (printed last) is against cubes standing on a plain floor; the ratio
// against cubes floating in empty space is printed too. Without a display it says so and exits 0.
//
//   bench_render [--gameplay [--memory-mb N] [--frames N]]
//
// --gameplay measures the game's own gameplay scene instead (the city at the density the device
// memory picks; a big machine gets the dense one): the own police car boarded, siren on and the
// throttle held, drawn at 1280x720 with the HUD as the windowed game draws it, then the cube field
// on a floor with the same triangles; it prints what a frame draws, the heap allocations of a frame
// by part, and `render_frame_ratio` last.
#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchHost.h"
#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/world/BirdFlock.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/kit/world/KitWorldTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/runtime/WindowedRuntime.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {
void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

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
Run City(Renderer& renderer, SDL_Window* win, int frames, Clock::time_point start, double* firstFrameMs,
         size_t* staticVertices) {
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
        c->SetPosition(
            Vec3(-60.0f + static_cast<float>(i % perRow) * 3.0f, 1.0f, 20.0f + static_cast<float>(i / perRow) * 3.0f));
        auto* mr = c->AddComponent<MeshRenderer>();
        mr->isStatic = true;
        mr->castShadow = false;
    }
    Run run = Drive(world, renderer, win, camObj, 0.0f, 0.0f, 4.0f, frames);
    world.Clear();
    return run;
}

struct GameplayRun {
    Run run;
    double drawCalls = 0, instances = 0, shadows = 0, staticBatches = 0, staticTriangles = 0, skinnedTriangles = 0,
           occluded = 0;
    double worldAllocs = 0, renderAllocs = 0, presentAllocs = 0;  // a frame
};

// `frames` frames of the game's world, drawn with its HUD; world, draw and present timed apart.
GameplayRun DriveGame(eng::EngineHost& host, Renderer& r, SDL_Window* win, int frames) {
    GameplayRun out;
    static UIDrawList ui;  // kept from round to round, as the game keeps its own
    World& world = host.GetWorld();
    auto t0 = Clock::now();
    const auto allocsBefore = alloc_counter::ThisThread();
    for (int i = 0; i < frames; ++i) {
        auto a = Clock::now();
        const auto allocA = alloc_counter::ThisThread();
        host.Frame(1.0f / 60.0f);
        ui.Clear();
        if (auto* uiSystem = world.GetSystem<UISystem>()) uiSystem->BuildDrawList(ui);
        auto b = Clock::now();
        const auto allocB = alloc_counter::ThisThread();
        r.Render(1280, 720, &ui);
        auto c = Clock::now();
        const auto allocC = alloc_counter::ThisThread();
        SDL_GL_SwapWindow(win);
        auto d = Clock::now();
        out.worldAllocs += static_cast<double>(allocB - allocA);
        out.renderAllocs += static_cast<double>(allocC - allocB);
        out.presentAllocs += static_cast<double>(alloc_counter::ThisThread() - allocC);
        out.run.worldMs += std::chrono::duration<double, std::milli>(b - a).count();
        out.run.drawMs += std::chrono::duration<double, std::milli>(c - b).count();
        out.run.presentMs += std::chrono::duration<double, std::milli>(d - c).count();
        const Renderer::Stats& st = r.LastStats();
        out.run.triangles += st.triangles;
        out.drawCalls += st.drawCalls;
        out.instances += st.instances;
        out.shadows += st.shadows;
        out.staticBatches += st.staticBatches;
        out.staticTriangles += st.staticTriangles;
        out.skinnedTriangles += st.skinnedTriangles;
        out.occluded += st.occluded;
    }
    out.run.allocations = static_cast<double>(alloc_counter::ThisThread() - allocsBefore) / frames;
    out.run.msPerFrame = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
    for (double* v : {&out.run.triangles, &out.run.worldMs, &out.run.drawMs, &out.run.presentMs, &out.drawCalls,
                      &out.instances, &out.shadows, &out.staticBatches, &out.staticTriangles, &out.skinnedTriangles,
                      &out.occluded, &out.worldAllocs, &out.renderAllocs, &out.presentAllocs})
        *v /= frames;
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The gameplay scene driving (see the top of the file), then the cube field with its triangles.
int Gameplay(Renderer& renderer, SDL_Window* win, int memoryMb, int frames) {
    Screen::width = 1280;
    Screen::height = 720;
    renderer.groundProbe = eng::GroundBelow;
    bench::Args args;
    args.scene = "GamePlay";
    args.setup = BENCH_SCENARIOS "/free_roam_drive.scn";
    args.memoryMb = memoryMb;
    std::vector<GameplayRun> runs;
    {
        EngineHost host(bench::Options(args));
        if (!bench::Start(host, args)) return 1;
        DriveGame(host, renderer, win, 60);  // uploads, first clips and shader variants
        const int rounds = 3;
        for (int round = 0; round < rounds; ++round) {
            runs.push_back(DriveGame(host, renderer, win, frames));
            const GameplayRun& g = runs.back();
            std::printf(
                "gameplay round %d: %.1f fps, %.0f triangles (%.0f static, %.0f skinned), world %.2f ms, draw %.2f ms, "
                "present %.2f ms\n",
                round + 1, 1000.0 / g.run.msPerFrame, g.run.triangles, g.staticTriangles, g.skinnedTriangles,
                g.run.worldMs, g.run.drawMs, g.run.presentMs);
        }
        host.Shutdown();
    }
    renderer.groundProbe = nullptr;
    std::vector<double> game, field, triangles;
    for (const GameplayRun& g : runs) {
        game.push_back(g.run.msPerFrame);
        triangles.push_back(g.run.triangles);
    }
    const double tri = Median(triangles);
    Run bestField{1e9, 0};
    for (size_t i = 0; i < runs.size(); ++i) {
        Run f = Field(renderer, win, frames, tri, true);
        field.push_back(f.msPerFrame);
        if (f.msPerFrame < bestField.msPerFrame) bestField = f;
    }
    std::sort(runs.begin(), runs.end(),
              [](const GameplayRun& a, const GameplayRun& b) { return a.run.msPerFrame < b.run.msPerFrame; });
    const GameplayRun& mid = runs[runs.size() / 2];
    std::printf(
        "gameplay: %.0f triangles, %.0f draw calls, %.0f instances, %.0f static batches, %.0f shadows, %.0f things "
        "left out behind buildings a frame\n",
        mid.run.triangles, mid.drawCalls, mid.instances, mid.staticBatches, mid.shadows, mid.occluded);
    std::printf("gameplay frame: world and HUD %.2f ms, draw %.2f ms, present %.2f ms\n", mid.run.worldMs,
                mid.run.drawMs, mid.run.presentMs);
    std::printf("gameplay_fps: %.1f / %.1f / %.1f fps (min / median / max of %zu rounds of %d frames)\n",
                1000.0 / runs.back().run.msPerFrame, 1000.0 / mid.run.msPerFrame, 1000.0 / runs.front().run.msPerFrame,
                runs.size(), frames);
    std::printf("gameplay_frame_allocations: %.3f a frame (world and HUD %.3f, render %.3f, present %.3f)\n",
                mid.run.allocations, mid.worldAllocs, mid.renderAllocs, mid.presentAllocs);
    std::printf("field frame: world %.2f ms, draw %.2f ms, present %.2f ms\n", bestField.worldMs, bestField.drawMs,
                bestField.presentMs);
    std::printf("cube_field_fps: %.1f fps (%.0f triangles, on a floor)\n", 1000.0 / Median(field), tri);
    std::printf("render_frame_ratio: %.2f ratio\n", Median(game) / Median(field));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    auto start = Clock::now();
    bool gameplay = false;
    int memoryMb = 0, gameFrames = 300;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--gameplay")
            gameplay = true;
        else if (a == "--memory-mb" && i + 1 < argc)
            memoryMb = std::atoi(argv[++i]);
        else if (a == "--frames" && i + 1 < argc)
            gameFrames = std::max(10, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_render [--gameplay [--memory-mb N] [--frames N]]\n");
            return 2;
        }
    }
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

    if (gameplay) {
        int status = Gameplay(renderer, win, memoryMb, gameFrames);
        rendererOwner.reset();
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(win);
        SDL_Quit();
        return status;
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
    std::printf("city frame: world %.2f ms, draw %.2f ms, present %.2f ms\n", best.worldMs, best.drawMs,
                best.presentMs);
    std::printf("city_fps: %.1f fps\n", 1000.0 / best.msPerFrame);
    std::printf("city_frame_allocations: %.2f a frame (after the first round)\n", laterAllocations);
    std::printf("field frame: world %.2f ms, draw %.2f ms, present %.2f ms\n", bestField.worldMs, bestField.drawMs,
                bestField.presentMs);
    std::printf("cube_field_fps: %.1f fps (%.0f triangles, on a floor)\n", 1000.0 / bestField.msPerFrame,
                bestField.triangles);
    std::printf("bare_cube_field_fps: %.1f fps (no floor: most of the screen left empty)\n",
                1000.0 / bestBare.msPerFrame);
    std::printf("render_frame_ratio_no_floor: %.2f ratio\n", bareRatios[bareRatios.size() / 2]);
    std::printf("first_frame: %.0f ms\n", firstFrameMs);
    std::printf("render_frame_ratio: %.2f ratio\n", ratio);
    return 0;
}
