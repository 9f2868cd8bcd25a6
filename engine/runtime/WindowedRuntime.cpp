#include "engine/runtime/WindowedRuntime.h"

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/BackgroundPause.h"
#include "engine/runtime/DeviceInsets.h"
#include "engine/runtime/InputMap.h"
#include "engine/runtime/Lifecycle.h"
#include "engine/runtime/Screenshot.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;

constexpr int64_t kMouseId = 0;
constexpr int64_t kFingerBase = 1000;
#ifdef __ANDROID__
constexpr bool kPhone = true;
#else
constexpr bool kPhone = false;
#endif

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::string pendingShot;
    int drawW = 0, drawH = 0;
    bool fullscreen = false;
    BackgroundPause pause;
    std::unique_ptr<Lifecycle> life;
    bool minimised = false;
    // A frame drawn and handed to the driver but not yet shown (see the frame loop).
    bool swapPending = false;
    // The --safe-area option, in place of what the device reports.
    bool insetsGiven = false;
    ScreenInsets givenInsets;
    uint32_t insetsVersion = 0;
    std::array<bool, SDL_NUM_SCANCODES> keys{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    SDL_GameController* pad = nullptr;
};
WindowState* current = nullptr;

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// An action is held while any key or button bound to it is down.
void RefreshAction(WindowState& w, Action a) {
    bool held = false;
    int n = 0;
    const auto* keys = InputMap::Keys(n);
    for (int i = 0; i < n && !held; ++i)
        for (Action x : keys[i].actions)
            if (x == a && w.keys[keys[i].key]) held = true;
    const auto* buttons = InputMap::Buttons(n);
    for (int i = 0; i < n && !held; ++i)
        for (Action x : buttons[i].actions)
            if (x == a && w.buttons[static_cast<size_t>(buttons[i].button)]) held = true;
    Input::SetHeld(a, held);
}

// The safe area: the option's insets as they are, or the device's (drawable pixels) in logical pixels.
void UpdateInsets(WindowState& w) {
    w.insetsVersion = DeviceInsets::Version();
    if (w.insetsGiven) {
        Screen::safeInsets = w.givenInsets;
        return;
    }
    ScreenInsets d = DeviceInsets::Get();
    float s = Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f;
    Screen::safeInsets = {d.left / s, d.top / s, d.right / s, d.bottom / s};
}

void UpdateScreenSize(WindowState& w) {
    int lw = 0, lh = 0;
    SDL_GetWindowSize(w.window, &lw, &lh);
    SDL_GL_GetDrawableSize(w.window, &w.drawW, &w.drawH);
    if (lw > 0 && lh > 0) {
        Screen::width = lw;
        Screen::height = lh;
        Screen::dpiScale = static_cast<float>(w.drawW) / static_cast<float>(lw);
    }
    // Touch targets are sized in millimetres on the glass; the display knows how many pixels that is.
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(w.window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 1.0f)
        Screen::dpi = ddpi / (Screen::dpiScale > 0.0f ? Screen::dpiScale : 1.0f);
    UpdateInsets(w);
}

std::string ShotName(const std::string& dir) {
    static int counter = 0;
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    return dir + "/shot-" + stamp + "-" + std::to_string(++counter) + ".png";
}

// App events (background, foreground, terminating, low memory, context reset) are not here: the
// lifecycle's event watch has handled them by the time they reach the queue.
void HandleEvent(WindowState& w, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Device::Quit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: w.life->EnterBackground("window"); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    w.minimised = true;
                    w.life->EnterBackground("window");
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    w.minimised = false;
                    w.life->LeaveBackground("window");
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(w); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            SDL_Scancode sc = e.key.keysym.scancode;
            if (sc < 0 || sc >= SDL_NUM_SCANCODES) break;
            w.keys[sc] = e.type == SDL_KEYDOWN;
            Action acts[InputMap::kMaxActionsPerInput];
            if (InputMap::ActionsOfKey(sc, acts))
                for (Action a : acts)
                    if (a != Action::Count) RefreshAction(w, a);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) Input::PointerDown(kMouseId, Vec2(e.button.x, e.button.y));
            else Input::PointerUp(kMouseId, Vec2(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove(kMouseId, Vec2(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Vec2 p(e.tfinger.x * static_cast<float>(Screen::width), e.tfinger.y * static_cast<float>(Screen::height));
            int64_t id = kFingerBase + static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) Input::PointerDown(id, p);
            else if (e.type == SDL_FINGERUP) Input::PointerUp(id, p);
            else Input::PointerMove(id, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!w.pad) {
                w.pad = SDL_GameControllerOpen(e.cdevice.which);
                if (w.pad) Log(std::string("game controller: ") + SDL_GameControllerName(w.pad));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (w.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pad)) == e.cdevice.which) {
                SDL_GameControllerClose(w.pad);
                w.pad = nullptr;
                w.buttons.fill(false);
                for (int a = 0; a < static_cast<int>(Action::Count); ++a) RefreshAction(w, static_cast<Action>(a));
                for (int a = 0; a < Input::AxisCount; ++a) Input::SetAxis(a, 0.0f);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX) break;
            w.buttons[static_cast<size_t>(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
            Action acts[InputMap::kMaxActionsPerInput];
            if (InputMap::ActionsOfButton(b, acts))
                for (Action a : acts)
                    if (a != Action::Count) RefreshAction(w, a);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Several sticks may feed one axis (the two triggers): sum what the pad shows now.
            int n = 0;
            const auto* axes = InputMap::Axes(n);
            for (int i = 0; i < n; ++i) {
                if (axes[i].axis != e.caxis.axis) continue;
                float v = 0.0f;
                for (int j = 0; j < n; ++j)
                    if (axes[j].inputAxis == axes[i].inputAxis && w.pad)
                        v += InputMap::AxisValue(SDL_GameControllerGetAxis(w.pad, axes[j].axis)) * axes[j].scale;
                Input::SetAxis(axes[i].inputAxis, v);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

bool GroundBelow(const Vec3& from, float& groundY) {
    PhysicsWorld* pw = PhysicsWorld::Instance();
    if (!pw) return false;
    Vec3 start = from;
    for (int tries = 0; tries < 3; ++tries) {
        RaycastHit hit;
        if (!pw->Raycast(start, Vec3(0, -1, 0), 30.0f, hit, true)) return false;
        if (!hit.rigidbody) {
            groundY = hit.point.y;
            return true;
        }
        start = hit.point - Vec3(0, 0.05f, 0);  // a moving body under us: look past it
    }
    return false;
}

bool TakeScreenshot(const std::string& path) {
    if (!current || !current->renderer) return false;
    current->pendingShot = path;
    return true;
}

int RunWindowed(EngineHost& host) {
    auto start = Clock::now();
    const RunOptions& o = host.Options();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Phones: landscape either way up, and the back key arrives as a key (the game's Pause)
    // instead of closing the app.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const bool gles = o.gles || kPhone;  // phones have GLES only
    // Phones use EGL; under X11 SDL would use GLX for GLES too unless told otherwise.
    if (gles) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "error: no window: %s (use --headless)\n", SDL_GetError());
        return 3;
    }
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    WindowState w;
    // On the phone the game fills the screen with the system bars hidden (SDL's activity goes
    // immersive for a full-screen window); the desktop opens a window.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (kPhone) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w.fullscreen = kPhone;
    w.insetsGiven = o.safeAreaSet;
    w.givenInsets = o.safeArea;
    w.window = SDL_CreateWindow("Siren City", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (w.window) w.context = SDL_GL_CreateContext(w.window);
    if (!w.window || !w.context) {
        std::fprintf(stderr, "error: no %s context: %s\n", gles ? "GLES 3.0" : "GL 3.3", SDL_GetError());
        if (w.window) SDL_DestroyWindow(w.window);
        SDL_Quit();
        return 3;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    SDL_GL_SetSwapInterval(0);  // frames are paced by the loop (vsync is often missing anyway)
    w.renderer = std::make_unique<Renderer>(gles);
    std::string error;
    if (!w.renderer->Init(GetProc, error)) {
        std::fprintf(stderr, "error: renderer: %s\n", error.c_str());
        w.renderer.reset();
        SDL_GL_DeleteContext(w.context);
        SDL_DestroyWindow(w.window);
        SDL_Quit();
        return 3;
    }
    w.renderer->groundProbe = GroundBelow;
    current = &w;
    Device::urlOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };

    // Screenshots go with the rest of the player's data unless told where.
    std::string shotDir = o.screenshotDir.empty() ? (o.dataDir.empty() ? DefaultDataDir() : o.dataDir) + "/screenshots"
                                                  : o.screenshotDir;
    host.scenarioHooks.screenshot = [shotDir](const std::string& name) {
        return TakeScreenshot(shotDir + "/" + name + ".png");
    };

    // Background, foreground, the end and low memory, handled inside SDL's call as phones need.
    Lifecycle::Hooks hooks;
    hooks.toBackground = [&host] { host.OnBackground(); };
    AudioSystem* audio = nullptr;  // once the host has booted
    hooks.toForeground = [&audio] {
        if (audio) audio->SetDevicePaused(false);
    };
    hooks.contextLost = [&w] {
        // SDL made a new context current (Android) in place of the lost one.
        if (SDL_GLContext now = SDL_GL_GetCurrentContext()) w.context = now;
        w.renderer->ContextLost();
        w.swapPending = false;  // drawn on the lost context: nothing to show
    };
    hooks.terminate = [] { Device::Quit(); };
    w.life = std::make_unique<Lifecycle>(w.pause, PrefStore::Instance(), std::move(hooks));
    w.life->Watch();

    int code = 0;
    // The driver compiles the shaders on a helper thread that borrows the GL context while this
    // thread loads the scene: all game code stays on the main thread, and the two share nothing
    // (the warm-up touches no scene data, the boot no GL), so the first frame comes sooner.
    SDL_GL_GetDrawableSize(w.window, &w.drawW, &w.drawH);
    SDL_GL_MakeCurrent(w.window, nullptr);
    std::thread warm([&w] {
        SDL_GL_MakeCurrent(w.window, w.context);
        w.renderer->Warm(w.drawW, w.drawH);
        SDL_GL_MakeCurrent(w.window, nullptr);
    });
    bool booted = host.Boot();
    warm.join();
    SDL_GL_MakeCurrent(w.window, w.context);
    if (!booted) {
        code = host.ExitCode();
    } else {
        audio = host.GetWorld().GetSystem<AudioSystem>();
        UpdateScreenSize(w);
        std::unique_ptr<ScenarioPlayer> player;
        if (!o.scenario.empty()) {
            if (!(player = host.OpenScenario(o.scenario, error))) {
                std::fprintf(stderr, "error: malformed scenario: %s\n", error.c_str());
                code = 2;
            }
        }
        UIDrawList uiList;
        std::vector<uint8_t> pixels;
        bool first = true;
        auto last = Clock::now();
        auto loopStart = last;
        int64_t frames = 0;
        bool screenAwake = !SDL_IsScreenSaverEnabled();
        // A frame is shown after the next frame's game update: a software driver rasterizes it
        // meanwhile on its own threads (the swap would have waited for that with this thread
        // idle). When there is time to spare before the next frame is due it is shown at once.
        auto present = [&] {
            if (!w.swapPending) return;
            w.swapPending = false;
            SDL_GL_SwapWindow(w.window);
            ++frames;
            if (first) {
                first = false;
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
                Log("first frame presented after " + std::to_string(ms) + " ms");
            }
        };
        while (code == 0) {
            auto frameStart = Clock::now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) HandleEvent(w, e);
            w.life->Service();
            if (w.insetsVersion != DeviceInsets::Version()) UpdateInsets(w);
            if (Device::QuitRequested()) break;
            if (Input::Pressed(Action::Fullscreen)) {
                w.fullscreen = !w.fullscreen;
                SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                UpdateScreenSize(w);
            }
            if (Input::Pressed(Action::Screenshot)) w.pendingShot = ShotName(shotDir);
            if (Device::screenNeverSleeps != screenAwake) {
                // The game asks that the screen not dim while it plays.
                screenAwake = Device::screenNeverSleeps;
                if (screenAwake) SDL_DisableScreenSaver();
                else SDL_EnableScreenSaver();
            }

            float dt;
            if (player) {
                player->BeforeFrame();
                if (player->Done()) {
                    // A screenshot asked for by the last step still gets its frame.
                    if (!w.pendingShot.empty() && !w.minimised) {
                        w.renderer->Render(w.drawW, w.drawH, &uiList);
                        if (w.renderer->ReadPixels(w.drawW, w.drawH, pixels) && WritePng(w.pendingShot, w.drawW, w.drawH, pixels))
                            Log("screenshot " + w.pendingShot);
                        w.pendingShot.clear();
                    }
                    break;
                }
                dt = 1.0f / 60.0f;
            } else {
                dt = std::chrono::duration<float>(frameStart - last).count();
                dt = dt <= 0.0f ? 1.0f / 60.0f : std::min(dt, 0.1f);  // a stall does not make a giant step
                if (o.maxSeconds > 0 && Time::unscaledTime >= o.maxSeconds) break;
            }
            last = frameStart;
            w.pause.Hold();  // held even if a script sets the scale meanwhile
            host.Frame(dt);
            present();
            if (host.QuitRequested()) break;

            if (!w.minimised) {
                uiList.Clear();
                if (UISystem* ui = host.GetWorld().GetSystem<UISystem>()) ui->BuildDrawList(uiList);
                w.renderer->Render(w.drawW, w.drawH, &uiList);
                if (!w.pendingShot.empty()) {
                    if (w.renderer->ReadPixels(w.drawW, w.drawH, pixels) && WritePng(w.pendingShot, w.drawW, w.drawH, pixels))
                        Log("screenshot " + w.pendingShot);
                    else
                        LogWarning("screenshot " + w.pendingShot + " could not be written");
                    w.pendingShot.clear();
                }
                w.renderer->Submit();
                w.swapPending = true;
            }
            // Pace to the target frame rate (scenarios run as fast as they draw).
            if (!player) {
                int fps = Time::targetFrameRate > 0 ? Time::targetFrameRate : 60;
                if (w.minimised) fps = 10;
                auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                if (Clock::now() < due) {
                    present();
                    std::this_thread::sleep_until(due);
                }
            }
        }
        present();
        double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
        if (frames > 0 && seconds > 0)
            Log("windowed: " + std::to_string(frames) + " frames in " + std::to_string(seconds).substr(0, 5) + " s (" +
                std::to_string(static_cast<int>(frames / seconds + 0.5)) + " fps)");
        if (code == 0) code = host.ExitCode();
        if (code == 0 && player) {
            code = player->ExitCode();
            if (code == 0) Log("scenario passed: " + o.scenario);
            else std::fprintf(stderr, "FAILED %s\n", player->Failure().c_str());
        }
    }
    w.life.reset();  // no app events into a host that is shutting down
    host.Shutdown();
    current = nullptr;
    w.renderer.reset();
    if (w.pad) SDL_GameControllerClose(w.pad);
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    return code;
}

}  // namespace eng
