// Heap allocations per steady frame of the gameplay scene with a crowd in view: 25 walking
// characters (copies of the scene's own pedestrians and robbers, with whatever models, skins and
// clips they carry) and 20 cars (copies of the traffic cars' entries) put on the street ahead of
// the player's seated car. Under a display (Xvfb will do) every frame is also drawn at 1280x720
// with the HUD, as the windowed game draws it; without one only the world frames are counted.
// Allocations are counted on the frame thread only, as bench_frame_allocs counts them.
//   bench_crowd_allocs [--setup FILE] [--shot FILE.png] [--world-only]
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchHost.h"
#include "engine/core/Device.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/io/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Screenshot.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

namespace {

using eng::Json;
using eng::Vec3;

constexpr int kCharacters = 25;
constexpr int kCars = 20;
constexpr int kWidth = 1280, kHeight = 720;

struct Options {
    bench::Args args;
    std::string shot;
    bool worldOnly = false;
};

Options Parse(int argc, char** argv) {
    Options o;
    o.args.scene = "GamePlay";
    o.args.setup = BENCH_SCENARIOS "/crowd_seated.scn";
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--setup" && i + 1 < argc)
            o.args.setup = argv[++i];
        else if (s == "--shot" && i + 1 < argc)
            o.shot = argv[++i];
        else if (s == "--world-only")
            o.worldOnly = true;
        else
            o.args.scene = s;
    }
    return o;
}

bool ReadJson(const std::string& name, Json& out) {
    std::string text, why;
    if (!eng::Assets::Read(name, text, why)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        return false;
    }
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) std::fprintf(stderr, "%s: not valid JSON\n", name.c_str());
    return !out.is_discarded();
}

// The object named `name` below `j`, with its path from `j` ("Pedestrians" inside the levels).
const Json* FindNamed(const Json& j, const std::string& name, std::string& path, const std::string& at = "") {
    if (j.is_object() && j.value("name", "") == name) return path = at, &j;
    const char* key = j.is_object() && j.contains("children")  ? "children"
                      : j.is_object() && j.contains("objects") ? "objects"
                                                               : nullptr;
    if (!key || !j[key].is_array()) return nullptr;
    for (const Json& c : j[key]) {
        const std::string here = c.value("name", "");
        if (const Json* f = FindNamed(c, name, path, at.empty() ? here : at + "/" + here)) return f;
    }
    return nullptr;
}

// "./Pedestrians/Man1/Body" in the levels names Man1's own "./Body" once Man1 stands alone.
void Rebase(Json& j, const std::string& from) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "./" + from)
            j = ".";
        else if (s.rfind("./" + from + "/", 0) == 0)
            j = "./" + s.substr(from.size() + 3);
    } else if (j.is_structured()) {
        for (Json& v : j) Rebase(v, from);
    }
}

// The walkers and fighters the levels define, and every traffic car entry of the scene.
bool Templates(std::vector<Json>& people, std::vector<Json>& cars) {
    Json levels, scene;
    if (!ReadJson("scenes/prefabs/Levels.json", levels) || !ReadJson("scenes/GamePlay.json", scene)) return false;
    std::string path;
    for (const char* group : {"Pedestrians", "EnemiesL2"})
        if (const Json* g = FindNamed(levels, group, path); g && g->contains("children"))
            for (Json c : (*g)["children"]) {
                // The levels file's root is the prefab root its "./" paths start from.
                Rebase(c, path + "/" + c.value("name", ""));
                people.push_back(std::move(c));
            }
    if (const Json* traffic = FindNamed(scene, "Traffic", path); traffic && traffic->contains("children"))
        for (const Json& group : (*traffic)["children"])
            for (const Json& c : group.value("children", Json::array()))
                if (c.contains("prefab")) cars.push_back(c);
    if (people.empty() || cars.empty())
        std::fprintf(stderr, "no pedestrians or traffic cars found in the scene files\n");
    return !people.empty() && !cars.empty();
}

Json Point(const Vec3& p) {
    return Json::array({p.x, p.y, p.z});
}

// A root-level copy of `t` at `pos` facing `yaw` degrees; a walker's route becomes a short beat
// along the street from where it stands, so it keeps walking in view.
Json Place(Json t, const std::string& name, const Vec3& pos, float yaw, const Vec3& ahead) {
    t["name"] = name;
    t["position"] = Point(pos);
    t["rotation"] = Json::array({0.0f, yaw, 0.0f});
    t.erase("active");
    if (t.contains("components"))
        for (Json& c : t["components"])
            if (c.value("type", "") == "WaypointFollower")
                c["points"] = Json::array({Point(pos), Point(pos + ahead * 6.0f)});
    return t;
}

// Components of each type name below `o` (inclusive).
void CountTypes(const eng::Object& o, std::map<std::string, int>& out) {
    for (auto& c : o.Components())
        if (c->Type()) ++out[c->Type()->name];
    for (auto& ch : o.Children()) CountTypes(*ch, out);
}

// A window and renderer drawing the host's world as the windowed game does.
struct Display {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<eng::Renderer> renderer;
    eng::UIDrawList ui;

    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bench_crowd_allocs", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) return false;
        SDL_GL_SetSwapInterval(0);
        renderer = std::make_unique<eng::Renderer>(false);
        std::string error;
        if (!renderer->Init([](const char* n) { return SDL_GL_GetProcAddress(n); }, error)) {
            std::fprintf(stderr, "renderer: %s\n", error.c_str());
            renderer.reset();
            return false;
        }
        return true;
    }
    // Allocations made while building the HUD's draw list, drawing and presenting.
    unsigned long long uiAllocs = 0, renderAllocs = 0, presentAllocs = 0;

    void Draw(eng::World& world) {
        const auto a = alloc_counter::ThisThread();
        ui.Clear();
        if (auto* uiSystem = world.GetSystem<eng::UISystem>()) uiSystem->BuildDrawList(ui);
        const auto b = alloc_counter::ThisThread();
        renderer->Render(kWidth, kHeight, &ui);
        const auto c = alloc_counter::ThisThread();
        SDL_GL_SwapWindow(window);
        uiAllocs += b - a;
        renderAllocs += c - b;
        presentAllocs += alloc_counter::ThisThread() - c;
    }
    ~Display() {
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options opt = Parse(argc, argv);
    eng::Screen::width = kWidth;
    eng::Screen::height = kHeight;
    auto display = std::make_unique<Display>();
    if (opt.worldOnly || !display->Open()) {
        if (!opt.worldOnly) std::printf("no display (%s): counting world frames only\n", SDL_GetError());
        display.reset();
    }

    eng::EngineHost host(bench::Options(opt.args));
    if (!bench::Start(host, opt.args)) return 1;
    eng::World& world = host.GetWorld();
    eng::Object* car = world.Find("Garage/Car0");
    if (!car) {
        std::fprintf(stderr, "no Garage/Car0 in scene %s\n", opt.args.scene.c_str());
        return 1;
    }

    std::vector<Json> people, cars;
    if (!Templates(people, cars)) return 1;
    // On the street ahead of the car: the walkers in a block of five rows, the cars in two
    // columns either side of them.
    Vec3 fwd = car->Forward();
    fwd.y = 0.0f;
    fwd = fwd / std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    const Vec3 right(fwd.z, 0.0f, -fwd.x);
    const Vec3 base = car->Position();
    const float yaw = std::atan2(fwd.x, fwd.z) * 57.2957795f;
    Json doc = {{"objects", Json::array()}};
    for (int i = 0; i < kCharacters; ++i) {
        const Vec3 at = base + fwd * (12.0f + 2.5f * static_cast<float>(i / 5)) +
                        right * (-3.0f + 1.5f * static_cast<float>(i % 5));
        char name[32];
        std::snprintf(name, sizeof name, "BenchCrowd_Person%02d", i);
        doc["objects"].push_back(
            Place(people[static_cast<size_t>(i) % people.size()], name, at + Vec3(0, 0.1f, 0), yaw, fwd));
    }
    for (int i = 0; i < kCars; ++i) {
        const float side = i % 2 == 0 ? -5.5f : 5.5f;
        const Vec3 at = base + fwd * (12.0f + 7.0f * static_cast<float>(i / 2)) + right * side;
        char name[32];
        std::snprintf(name, sizeof name, "BenchCrowd_Car%02d", i);
        doc["objects"].push_back(
            Place(cars[static_cast<size_t>(i) % cars.size()], name, at + Vec3(0, 0.4f, 0), yaw, fwd));
    }
    std::vector<eng::SceneProblem> problems;
    eng::SceneLoader loader(world, "scenes");
    if (!loader.LoadText(doc.dump(), "bench-crowd.json", problems)) {
        for (auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        return 1;
    }

    for (int i = 0; i < 600; ++i) {  // warm-up: buffers reach their size, every clip has played
        host.Frame(1.0f / 60.0f);
        if (display) display->Draw(world);
    }

    // What the crowd holds, and how much of it the camera sees once it has settled.
    std::map<std::string, int> types;
    int seenPeople = 0, seenCars = 0;
    const eng::Camera* cam = eng::Camera::Main();
    for (auto& root : world.Roots()) {
        if (root->name.rfind("BenchCrowd_", 0) != 0) continue;
        CountTypes(*root, types);
        eng::Vec2 px;
        const bool seen = cam && cam->WorldToScreen(root->Position() + Vec3(0, 0.9f, 0), px) && px.x >= 0 &&
                          px.x < kWidth && px.y >= 0 && px.y < kHeight;
        if (seen) ++(root->name.find("_Car") != std::string::npos ? seenCars : seenPeople);
    }
    std::printf(
        "crowd: %d characters (%d in view), %d cars (%d in view); "
        "%d Animator, %d CharacterAnimation, %d SkinnedMeshRenderer, %d MeshRenderer, %d CarController\n",
        kCharacters, seenPeople, kCars, seenCars, types["Animator"], types["CharacterAnimation"],
        types["SkinnedMeshRenderer"], types["MeshRenderer"], types["CarController"]);

    const int frames = 1200;
    if (display) display->uiAllocs = display->renderAllocs = display->presentAllocs = 0;
    const auto before = alloc_counter::ThisThread();
    for (int i = 0; i < frames; ++i) {
        host.Frame(1.0f / 60.0f);
        if (display) display->Draw(world);
    }
    const auto allocations = alloc_counter::ThisThread() - before;

    if (display && !opt.shot.empty()) {
        std::vector<uint8_t> rgba;
        display->ui.Clear();
        if (auto* uiSystem = world.GetSystem<eng::UISystem>()) uiSystem->BuildDrawList(display->ui);
        display->renderer->Render(kWidth, kHeight, &display->ui);
        if (display->renderer->ReadPixels(kWidth, kHeight, rgba) && eng::WritePng(opt.shot, kWidth, kHeight, rgba))
            std::printf("picture of the crowd in %s\n", opt.shot.c_str());
    }
    std::printf("scene %s with the crowd, %d frames measured (%s), %llu allocations\n", opt.args.scene.c_str(), frames,
                display ? "world and draw" : "world only", allocations);
    if (display)
        std::printf("of which: HUD draw list %llu, render %llu, present %llu\n", display->uiAllocs,
                    display->renderAllocs, display->presentAllocs);
    std::printf("crowd_frame_allocs: %.3f allocs/frame\n", static_cast<double>(allocations) / frames);
    host.Shutdown();
    display.reset();
    return 0;
}
