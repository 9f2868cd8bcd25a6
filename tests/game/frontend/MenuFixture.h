#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/FakeCarControllerService.h"

namespace eng {
class AudioSource;
class Canvas;
class Image;
class Text;
}  // namespace eng

class Mainmenu;
class MainmenuUnoptimized;
class Profile;
class RadialProgress;
class RadialProgressDirectMainmenu;
class RadialProgressGarage;
class RadialProgressMainmenu;
class RadialProgressReward;
class RadialProgressSplash;
class Splash;
class VehicleSelection;

// Writes "show NAME" / "hide NAME" to the fixture's timeline whenever its object becomes active
// or inactive in the hierarchy, so a test sees the order of screen changes among advert calls.
class ActivityProbe : public eng::Component {
public:
    std::string label;
    std::function<void(const std::string&)> record;
    void OnEnable() override {
        if (record) record("show " + label);
    }
    void OnDisable() override {
        if (record) record("hide " + label);
    }
};

// Every advert call goes to the fixture's timeline too.
class TimelineAds : public FakeAdService {
public:
    std::function<void(const std::string&)> record;
    void ShowBanner(Corner c) override {
        Note([&] { FakeAdService::ShowBanner(c); });
    }
    void ShowRectangleBanner(Corner c) override {
        Note([&] { FakeAdService::ShowRectangleBanner(c); });
    }
    void HideBanner(Corner c) override {
        Note([&] { FakeAdService::HideBanner(c); });
    }
    void ShowInterstitial() override {
        Note([&] { FakeAdService::ShowInterstitial(); });
    }
    bool IsRewardedInterstitialLoaded() override {
        bool loaded = false;
        Note([&] { loaded = FakeAdService::IsRewardedInterstitialLoaded(); });
        return loaded;
    }
    void ShowRewardedInterstitial() override {
        Note([&] { FakeAdService::ShowRewardedInterstitial(); });
    }
    void ShowRewardedVideo() override {
        Note([&] { FakeAdService::ShowRewardedVideo(); });
    }

private:
    template <class F>
    void Note(F&& call) {
        call();
        if (record) record(calls.back());
    }
};

// A small main menu scene built in code: the menu controller (or its older variant) with its
// screens, avatars, sounds, reward camera, canvas and privacy notice; optionally the profile
// screen, the loading bars on their panels, the garage with its display vehicles, or the splash
// scene. Build with the Build* calls, then Activate(). Recording advert, car controller, log and
// link services are installed; the preference store and every class-wide value start fresh.
class MenuFixture : public ::testing::Test {
public:
    // Panel indices of the menu's screens.
    enum Screen {
        kProfile = 0,
        kReward = 1,
        kHome = 2,
        kMode = 3,
        kSettings = 4,
        kExit = 5,
        kLoadingPlay = 6,
        kGarage = 7,
        kLoadingReward = 8,
        kLoadingHome = 9,
        kLoadingGarage = 10,
        kLoadingEntry = 11,
        kScreenCount = 12
    };

protected:
    MenuFixture();
    ~MenuFixture() override;

    // Throws the current scene away (as a scene load does) and starts building a new one.
    void NewScene();
    // The menu controller with `panels` screens (only the scene-entry loading screen open) and
    // `avatars` home screen avatars (all shown until the menu sets them).
    Mainmenu* BuildMenu(int panels = kScreenCount, int avatars = 4);
    // The older controller over the same kind of screens and avatars.
    MainmenuUnoptimized* BuildVariant(int panels = kScreenCount, int avatars = 4);
    // The profile screen's script on the menu object, with `pics` pictures (all hidden) and its
    // hidden save button. Needs BuildMenu.
    Profile* BuildProfile(int pics = 4);
    // The six loading bars: the five of the menu on their panels, the gameplay bar on Panels[6];
    // each with a label and, when `fills`, a fill image. Needs BuildMenu with 12 panels.
    void BuildBars(float speed = 25.0f, bool fills = false);
    // The garage on Panels[7] (open) with `vehicles` display models (all shown, turntables off)
    // and `names` name labels. Needs BuildMenu.
    VehicleSelection* BuildGarage(int vehicles = 5, int names = 0);
    // The splash scene: picture shown, loading panel hidden; the splash bar on it when `withBar`.
    Splash* BuildSplash(bool withBar = false, float barSpeed = 25.0f);
    // Ends building: the held-back Awake/OnEnable callbacks fire; the timeline starts empty.
    void Activate();

    // Frames of 1/60 s.
    void Frames(int n);
    void Run(double seconds);
    // Runs a handler as the engine runs a button callback: a missing reference ends it with a
    // warning. Returns false when it ended that way. Call member function pointers through this
    // (or a local reference), never as `(menu->*h)()` on a fixture member: GCC 12's
    // -fsanitize=vptr build gets that call wrong.
    template <class C>
    bool Call(C* script, void (C::*handler)(), const char* what = "handler") {
        return eng::World::Guard(script, what, [&] { (script->*handler)(); });
    }

    // The scene loaded at the end of the last frame that loaded one ("Empty" until then). The
    // fixture's objects are gone once a load has happened.
    static std::string LoadedScene();
    // The timeline without the avatars and pictures: screens, cameras, notices and adverts.
    std::vector<std::string> Screens() const;
    // Warnings and errors logged since the fixture was made.
    std::vector<std::string> Warnings() const;
    bool HasLog(const std::string& line) const;
    bool Shown(int panel) const { return panels[static_cast<size_t>(panel)]->ActiveSelf(); }
    // Indices of the shown objects of a list.
    static std::vector<int> ShownOf(const std::vector<eng::Object*>& list);
    eng::Object* Make(const std::string& name, eng::Object* parent = nullptr, bool active = true);
    // An object whose activity changes are written to the timeline as "show LABEL"/"hide LABEL".
    eng::Object* MakeWatched(const std::string& name, const std::string& label, eng::Object* parent, bool active);
    eng::Text* MakeLabel(const std::string& name, eng::Object* parent);

    std::unique_ptr<eng::World> world;
    TimelineAds ads;
    FakeCarControllerService cars;
    // Screen changes of watched objects and advert calls, in the order they happened.
    std::vector<std::string> timeline;
    // Added to every screen change entry when set (a test reads other state at that moment).
    std::function<std::string()> timelineTag;
    std::vector<std::pair<eng::LogLevel, std::string>> log;
    std::vector<std::string> opened;  // addresses handed to the device's URL opener
    int logSink = 0;

    eng::Object* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::Object* menuObject = nullptr;
    Mainmenu* menu = nullptr;
    MainmenuUnoptimized* variant = nullptr;
    std::vector<eng::Object*> panels;
    std::vector<eng::Object*> avatars;  // home screen
    eng::Object* rewardCam = nullptr;
    eng::Object* privacy = nullptr;
    eng::AudioSource* music = nullptr;
    eng::AudioSource* sound = nullptr;
    eng::AudioSource* privacySound = nullptr;
    eng::AudioSource* driftSound = nullptr;
    eng::AudioSource* clickSound = nullptr;
    eng::AudioSource* rewardSound = nullptr;

    Profile* profile = nullptr;
    std::vector<eng::Object*> pics;  // profile screen
    eng::Object* saveButton = nullptr;

    RadialProgressDirectMainmenu* entryBar = nullptr;
    RadialProgressGarage* garageBar = nullptr;
    RadialProgressMainmenu* homeBar = nullptr;
    RadialProgressReward* rewardBar = nullptr;
    RadialProgress* playBar = nullptr;
    RadialProgressSplash* splashBar = nullptr;

    VehicleSelection* garage = nullptr;
    std::vector<eng::Object*> vehicles;
    std::vector<eng::Object*> names;
    eng::Text* price = nullptr;
    eng::Object* lockImage = nullptr;
    eng::Object* buyButton = nullptr;
    eng::Object* selectButton = nullptr;
    eng::Object* btnLeft = nullptr;
    eng::Object* btnRight = nullptr;
    eng::Object* noConnection = nullptr;

    Splash* splash = nullptr;
    eng::Object* splashPanel = nullptr;
    eng::Object* loadingPanel = nullptr;

private:
    // Creates the canvas and the screens once per scene.
    void MakePanels(int count, int avatarCount);
    void Record(const std::string& entry);
    template <class Bar>
    Bar* MakeBar(const std::string& name, eng::Object* panel, float speed, bool fill);
};
