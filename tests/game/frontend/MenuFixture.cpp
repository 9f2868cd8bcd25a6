/*
 * Builds small front-end scenes in code and records what the scripts do to them. The constructor
 * puts global state back to defaults and installs recording services. The Build methods then
 * create objects and wire controllers while callbacks are suspended, and Activate lets the scripts
 * wake. From there Frames and Run advance time, while probes and the advert service write to one
 * shared timeline that the tests compare. BuildMenu or BuildVariant must come before the profile,
 * loading bars or garage, which use its panels. NewScene empties the scene for another build
 * within the same test.
 */
#include "tests/game/frontend/MenuFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Spinner.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/MainmenuUnoptimized.h"
#include "game/frontend/Profile.h"
#include "game/frontend/RadialProgress.h"
#include "game/frontend/RadialProgressDirectMainmenu.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/RadialProgressReward.h"
#include "game/frontend/RadialProgressSplash.h"
#include "game/frontend/Splash.h"
#include "game/frontend/VehicleSelection.h"

using eng::Object;

namespace {

// The position is the screen's index in Panels and also its label in the timeline, so the order
// here must match the fixture's screen constants.
const char* const kScreenNames[] = {"Profile",       "DailyReward",     "Home",   "ModeSelection", "Settings",
                                    "ExitConfirm",   "LoadingGameplay", "Garage", "LoadingReward", "LoadingHome",
                                    "LoadingGarage", "LoadingEntry"};

// Empty stand-ins for the scenes the front end loads by name, so a test sees which one it asked for.
// Tests run in parallel processes: each file is written aside and renamed into place, so no
// process ever reads a half-written one.
std::string StubScenesDir() {
    // The directory name is the same for every test process, so the files in it are shared and
    // rewritten by each.
    const std::string dir = ::testing::TempDir() + "siren-city-frontend-scenes";
    std::filesystem::create_directories(dir);
    for (const char* name : {"Empty", "Mainmenu", "GamePlay"}) {
        const std::string file = dir + "/" + name + ".json";
        // The process id keeps two processes from writing to the same temporary file.
        const std::string aside = file + "." + std::to_string(getpid());
        // The stream is a temporary destroyed at the end of this statement, so the file is flushed
        // and closed before the rename.
        std::ofstream(aside) << R"({ "objects": [] })";
        std::filesystem::rename(aside, file);
    }
    return dir;
}

}  // namespace

MenuFixture::MenuFixture() {
    RegisterGameTypes();  // warnings name the scripts by their registered types
    eng::PrefStore::Instance().ForgetAllForTest();
    eng::Time::Reset();
    eng::Device::ResetQuit();
    eng::Device::screenNeverSleeps = false;
    eng::Device::urlOpener = [this](const std::string& url) { opened.push_back(url); };
    // These values are static and outlive a scene, so a garage choice or a half-filled bar from
    // one test would otherwise carry into the next.
    VehicleSelection::ResetStatics();
    RadialProgressDirectMainmenu::currentValue = 0.0f;
    RadialProgressGarage::currentValue = 0.0f;
    RadialProgressMainmenu::currentValue = 0.0f;
    // Adverts go straight to the timeline and skip Record, so they never carry the timelineTag
    // suffix that screen changes may have.
    ads.record = [this](const std::string& call) { timeline.push_back(call); };
    // The services are members of the fixture, so the destructor has to unregister them.
    AdService::SetInstance(&ads);
    CarControllerService::SetInstance(&cars);
    logSink = eng::LogSink::Add([this](eng::LogLevel level, std::string_view line) { log.emplace_back(level, line); });

    world = std::make_unique<eng::World>();
    eng::SceneManager::Instance().SetScenesDir(StubScenesDir());
    if (!eng::SceneManager::Instance().LoadNow("Empty")) ADD_FAILURE() << "the empty stand-in scene did not load";
    // Objects made from here on stay dormant until Activate, which lets the builders add a
    // component first and fill in its fields afterwards.
    world->suspendCallbacks = true;
}

MenuFixture::~MenuFixture() {
    // The world goes first, while the log sink and the services are still in place for anything
    // its objects do as they are destroyed.
    world.reset();
    // The sink holds a pointer to this fixture, as does the URL opener cleared below; left
    // installed, they would write into a destroyed object.
    eng::LogSink::Remove(logSink);
    AdService::SetInstance(nullptr);
    CarControllerService::SetInstance(nullptr);
    eng::Device::urlOpener = nullptr;
    eng::Device::ResetQuit();
    eng::Device::screenNeverSleeps = false;
    eng::Time::Reset();
    eng::SceneManager::Instance().SetScenesDir("scenes");
}

// Resets the scene only. The log, the preferences, the recorded car calls and the timeline stay,
// so a test that compares them across scenes must clear them itself.
void MenuFixture::NewScene() {
    world->Clear();
    // Activate has switched this off, and the next build needs it on again.
    world->suspendCallbacks = true;
    // The pointers refer to objects that Clear has removed. A null canvasObject is also what lets
    // MakePanels build again.
    canvasObject = menuObject = rewardCam = privacy = saveButton = nullptr;
    lockImage = buyButton = selectButton = btnLeft = btnRight = noConnection = nullptr;
    splashPanel = loadingPanel = nullptr;
    canvas = nullptr;
    menu = nullptr;
    variant = nullptr;
    profile = nullptr;
    garage = nullptr;
    splash = nullptr;
    price = nullptr;
    entryBar = nullptr;
    garageBar = nullptr;
    homeBar = nullptr;
    rewardBar = nullptr;
    playBar = nullptr;
    splashBar = nullptr;
    music = sound = privacySound = driftSound = clickSound = rewardSound = nullptr;
    // The builders append to these lists, so leftovers would shift the indices and point at
    // removed objects.
    panels.clear();
    avatars.clear();
    pics.clear();
    vehicles.clear();
    names.clear();
}

void MenuFixture::Record(const std::string& entry) {
    // Without a tag function the entry is stored as it is; with one, its result is appended at the
    // time of the change.
    timeline.push_back(timelineTag ? entry + timelineTag() : entry);
}

Object* MenuFixture::Make(const std::string& name, Object* parent, bool active) {
    Object* o = world->CreateObject(name, parent);
    if (!active) o->SetActive(false);
    return o;
}

Object* MenuFixture::MakeWatched(const std::string& name, const std::string& label, Object* parent, bool active) {
    // The starting state is applied before the probe is attached, so it is not recorded as a
    // change.
    Object* o = Make(name, parent, active);
    auto* probe = o->AddComponent<ActivityProbe>();
    // The label becomes the second half of an entry: a screen labelled "4" is recorded as "show 4"
    // or "hide 4".
    probe->label = label;
    probe->record = [this](const std::string& entry) { Record(entry); };
    return o;
}

eng::Text* MenuFixture::MakeLabel(const std::string& name, Object* parent) {
    return Make(name, parent)->AddComponent<eng::Text>();
}

void MenuFixture::MakePanels(int count, int avatarCount) {
    // Lets the menu and the variant share one scene. On a second call the counts are ignored and
    // the first build's panels and avatars are used.
    if (canvasObject) return;
    canvasObject = Make("Canvas");
    canvas = canvasObject->AddComponent<eng::Canvas>();
    for (int i = 0; i < kScreenCount; ++i) {
        // Only the screens the array holds exist, so a short array has nothing behind it.
        if (i >= count) break;
        // With a count of 3 only Profile, DailyReward and Home are made. The entry loading screen
        // is the one that starts shown, as when the menu is entered.
        panels.push_back(MakeWatched(kScreenNames[i], std::to_string(i), canvasObject, i == kLoadingEntry));
    }
    Object* avatarRoot = Make("Avatars", canvasObject);
    // The avatars all start shown, so a controller has to hide the ones that do not match the
    // profile.
    for (int i = 0; i < avatarCount; ++i)
        avatars.push_back(MakeWatched("Avatar" + std::to_string(i), "avatar" + std::to_string(i), avatarRoot, true));
    rewardCam = MakeWatched("RewardCam", "rewardCam", nullptr, false);
    privacy = MakeWatched("Privacy", "privacy", canvasObject, false);

    menuObject = Make("Menu");
    auto source = [this](const char* name) {
        auto* s = Make(name, menuObject)->AddComponent<eng::AudioSource>();
        s->clip = "click";
        return s;
    };
    music = source("Music");
    sound = source("Sound");
    privacySound = source("PrivacyUISound");
    driftSound = source("CarDrift");
    clickSound = source("ButtonClick");
    rewardSound = source("Reward");
}

Mainmenu* MenuFixture::BuildMenu(int panelCount, int avatarCount) {
    MakePanels(panelCount, avatarCount);
    menu = menuObject->AddComponent<Mainmenu>();
    // Sized from the panels that exist and not from panelCount, which may exceed the number of
    // screens or be ignored when the scene is already built.
    menu->Panels.Resize(static_cast<int>(panels.size()));
    for (size_t i = 0; i < panels.size(); ++i) menu->Panels[static_cast<int>(i)] = panels[i];
    menu->ProfileImages.Resize(static_cast<int>(avatars.size()));
    for (size_t i = 0; i < avatars.size(); ++i) menu->ProfileImages[static_cast<int>(i)] = avatars[i];
    menu->Music = music;
    menu->Sound = sound;
    menu->PrivacyUISound = privacySound;
    menu->CarDriftSounds = driftSound;
    menu->ButtonClickSound = clickSound;
    menu->RewardSound = rewardSound;
    menu->rewardCam = rewardCam;
    menu->canvas = canvasObject;
    menu->Privacy_Panel = privacy;
    return menu;
}

MainmenuUnoptimized* MenuFixture::BuildVariant(int panelCount, int avatarCount) {
    MakePanels(panelCount, avatarCount);
    // Added to the same object as the menu when both are built, and wired to the same panels,
    // avatars and sources.
    variant = menuObject->AddComponent<MainmenuUnoptimized>();
    variant->Panels.Resize(static_cast<int>(panels.size()));
    for (size_t i = 0; i < panels.size(); ++i) variant->Panels[static_cast<int>(i)] = panels[i];
    variant->Profile_Images.Resize(static_cast<int>(avatars.size()));
    for (size_t i = 0; i < avatars.size(); ++i) variant->Profile_Images[static_cast<int>(i)] = avatars[i];
    variant->Music = music;
    variant->Sound = sound;
    variant->PrivacyUI_Sound = privacySound;
    variant->Car_Drift = driftSound;
    variant->ButtonCLick_Sound = clickSound;
    return variant;
}

Profile* MenuFixture::BuildProfile(int picCount) {
    // Throws if no panels have been built. The menu pointer is copied further down, so BuildMenu
    // has to run first for the profile to know its menu.
    Object* screen = panels.at(kProfile);
    for (int i = 0; i < picCount; ++i)
        pics.push_back(MakeWatched("Pic" + std::to_string(i), "pic" + std::to_string(i), screen, false));
    saveButton = Make("Save", screen, false);
    profile = menuObject->AddComponent<Profile>();
    profile->menu = menu;
    profile->Profile_Pic.Resize(picCount);
    for (int i = 0; i < picCount; ++i) profile->Profile_Pic[i] = pics[static_cast<size_t>(i)];
    profile->Save_Btn = saveButton;
    return profile;
}

// Shared by the loading bars, which are separate types with the same three fields. The percent
// label and the optional fill are children of the bar's own object.
template <class Bar>
Bar* MenuFixture::MakeBar(const std::string& name, Object* panel, float speed, bool fill) {
    Object* ring = Make(name, panel);
    auto* bar = ring->AddComponent<Bar>();
    bar->speed = speed;
    bar->ProgressIndicator = MakeLabel("Percent", ring);
    // Without a fill the field stays unset, which lets a test run the bar on its label alone.
    if (fill) bar->ProgressFill = Make("Fill", ring)->AddComponent<eng::Image>();
    return bar;
}

void MenuFixture::BuildBars(float speed, bool fills) {
    // Each bar sits under its own loading screen, and at() throws when a short Panels array lacks
    // one of them.
    entryBar = MakeBar<RadialProgressDirectMainmenu>("EntryBar", panels.at(kLoadingEntry), speed, fills);
    garageBar = MakeBar<RadialProgressGarage>("GarageBar", panels.at(kLoadingGarage), speed, fills);
    homeBar = MakeBar<RadialProgressMainmenu>("HomeBar", panels.at(kLoadingHome), speed, fills);
    rewardBar = MakeBar<RadialProgressReward>("RewardBar", panels.at(kLoadingReward), speed, fills);
    playBar = MakeBar<RadialProgress>("PlayBar", panels.at(kLoadingPlay), speed, fills);
    // The menu must already be built, or these stay null. The play bar is given no menu.
    entryBar->Mainmenu = menu;
    garageBar->Mainmenu = menu;
    homeBar->Mainmenu = menu;
    rewardBar->Mainmenu = menu;
}

VehicleSelection* MenuFixture::BuildGarage(int vehicleCount, int nameCount) {
    Object* screen = panels.at(kGarage);
    // The controller is created under this screen, so the screen has to be active for it to wake.
    screen->SetActive(true);
    // A root of its own, so the vehicles do not depend on whether the garage screen is shown.
    Object* stage = Make("Stage");
    for (int i = 0; i < vehicleCount; ++i) {
        Object* v = Make("Vehicle" + std::to_string(i), stage);
        v->AddComponent<eng::Spinner>()->SetEnabled(false);
        vehicles.push_back(v);
    }
    // The number of names is separate from the number of vehicles, so a test can make the two
    // lists differ in length.
    for (int i = 0; i < nameCount; ++i) names.push_back(Make("Name" + std::to_string(i), screen));
    price = MakeLabel("Price", screen);
    lockImage = Make("Lock", screen);
    buyButton = Make("Unlock", screen);
    selectButton = Make("Select", screen);
    btnLeft = Make("Left", screen);
    btnRight = Make("Right", screen);
    noConnection = Make("NoInternet", screen, false);

    Object* controller = Make("Controller", screen);
    garage = controller->AddComponent<VehicleSelection>();
    garage->Main = menu;
    garage->Vehicle.Resize(vehicleCount);
    for (int i = 0; i < vehicleCount; ++i) garage->Vehicle[i] = vehicles[static_cast<size_t>(i)];
    garage->Names.Resize(nameCount);
    for (int i = 0; i < nameCount; ++i) garage->Names[i] = names[static_cast<size_t>(i)];
    garage->price = price;
    garage->lockImage = lockImage;
    garage->buyButton = buyButton;
    garage->selectButton = selectButton;
    garage->BtnLeft = btnLeft;
    garage->BtnRight = btnRight;
    garage->NoInteret_Panel = noConnection;
    return garage;
}

// Stands alone: it needs no panels or menu. The picture starts shown and the loading panel hidden,
// so the switch between them appears in the timeline.
Splash* MenuFixture::BuildSplash(bool withBar, float barSpeed) {
    splashPanel = MakeWatched("SplashPicture", "splash", nullptr, true);
    loadingPanel = MakeWatched("Loading", "loading", nullptr, false);
    splash = Make("SplashController")->AddComponent<Splash>();
    splash->Splash_panel = splashPanel;
    splash->Loading_Panel = loadingPanel;
    if (withBar) splashBar = MakeBar<RadialProgressSplash>("SplashBar", loadingPanel, barSpeed, false);
    return splash;
}

void MenuFixture::Activate() {
    // Has to come before the trees are activated, or their scripts would still be held back.
    world->suspendCallbacks = false;
    // Goes by index and reads the size again each time, because a waking script may add roots,
    // which would invalidate an iterator.
    for (size_t i = 0; i < world->Roots().size(); ++i) world->ActivateTree(world->Roots()[i].get());
    // Drops the entries made while the scene woke, so a test sees only what follows.
    timeline.clear();
}

void MenuFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
}

void MenuFixture::Run(double seconds) {
    // Adding a half rounds to the nearest frame, so 4.5 seconds gives 270 even if the product
    // lands slightly below it.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

std::string MenuFixture::LoadedScene() {
    return eng::SceneManager::Instance().ActiveScene();
}

std::vector<std::string> MenuFixture::Screens() const {
    std::vector<std::string> out;
    // The leading space matches the label after the verb: "hide avatar2" and "show pic1" are left
    // out, while "show 4" and advert calls stay in order.
    for (auto& entry : timeline)
        if (entry.find(" avatar") == std::string::npos && entry.find(" pic") == std::string::npos) out.push_back(entry);
    return out;
}

std::vector<std::string> MenuFixture::Warnings() const {
    std::vector<std::string> out;
    // Covers everything logged since the log was last cleared, errors included, so an expected
    // count of warnings also rules out errors.
    for (auto& [level, line] : log)
        if (level == eng::LogLevel::Warning || level == eng::LogLevel::Error) out.push_back(line);
    return out;
}

bool MenuFixture::HasLog(const std::string& line) const {
    for (auto& entry : log)
        if (entry.second == line) return true;
    return false;
}

std::vector<int> MenuFixture::ShownOf(const std::vector<Object*>& list) {
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->ActiveSelf()) out.push_back(static_cast<int>(i));
    return out;
}
