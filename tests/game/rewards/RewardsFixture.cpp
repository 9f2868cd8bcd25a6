/*
 * Builds the menu scene for the reward tests and controls what would make them vary: the clock,
 * the advert service, the log and the preferences directory. The constructor sets up these globals
 * and opens the store but builds no scene, so a test can store values first and then call
 * BuildScene, whose scripts start from them. Frames steps the world, the input and the wall clock
 * together, and taps go through the real UI system. The restarts destroy the world, close the
 * store, reopen it and build the scene again, in that order.
 */
#include "tests/game/rewards/RewardsFixture.h"

#include <chrono>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SavedTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/frontend/Mainmenu.h"
#include "game/rewards/DailyRewardManager.h"
#include "game/rewards/Timer24hrs.h"

using eng::Object;

namespace {

// Both anchors sit on one point, so the size is given outright and does not depend on the
// parent's.
Object* MakeRect(eng::World& w, Object* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    Object* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<eng::UIRect>();
    r->anchorMin = r->anchorMax = eng::Vec2(0.0f);
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

Object* MakePanel(eng::World& w, Object* parent, const std::string& name) {
    Object* o = w.CreateObject(name, parent);
    o->AddComponent<eng::UIRect>()->Stretch();
    return o;
}

// The Image goes on the button's own object, where SlotSprite looks it up.
eng::Button* MakeButton(eng::World& w, Object* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    Object* o = MakeRect(w, parent, name, pos, size);
    o->AddComponent<eng::Image>();
    return o->AddComponent<eng::Button>();
}

eng::Text* MakeText(eng::World& w, Object* parent, const std::string& name, eng::Vec2 pos) {
    return MakeRect(w, parent, name, pos, {140.0f, 40.0f})->AddComponent<eng::Text>();
}

// A scene binding of a handler of the calendar, as the scene file makes it.
void Bind(eng::Button* b, Timer24hrs* target, const char* method, eng::Value arg = {}) {
    // Looks the method up by name, so RegisterGameTypes must have run; the constructor does that.
    const eng::MethodInfo* m = eng::Registry::FindMethod(eng::Registry::Find("Timer24hrs"), method);
    // On a misspelled name this fails the test and leaves Bind, so no null method is bound.
    ASSERT_NE(m, nullptr) << method;
    b->onClick.actions.push_back({target->GetHandle(), m, arg});
}

}  // namespace

RewardsFixture::RewardsFixture() {
    RegisterGameTypes();
    eng::Time::Reset();
    eng::Input::Reset();
    eng::Screen::width = 1280;
    eng::Screen::height = 720;
    // Now sits half way into a second, so whole-second saved times have room either side. The
    // clock stands still and moves with the frames only (1/60 s each), whatever the machine's load.
    const auto whole = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // A claim saved now loses the half second, so a one-day wait has at most 86399.5 s left and
    // shows 23:59:59. A full 86400 s would show 00:00:00, as whole days are left out.
    eng::WallClock::Freeze(whole + std::chrono::milliseconds(500));
    AdService::SetInstance(&ads);
    // Warnings go to one list and all other levels to the other, so HasLog does not find a
    // warning.
    logSink = eng::LogSink::Add([this](eng::LogLevel level, std::string_view line) {
        (level == eng::LogLevel::Warning ? warnings : log).emplace_back(line);
    });
    dataDir = dir.Path();
    Store().Open(dataDir);
}

RewardsFixture::~RewardsFixture() {
    // The world goes first, while the store, the log sink and the advert service its scripts may
    // use are still in place. The sink captures this fixture and must be removed before the lists
    // it fills are destroyed.
    world.reset();
    Store().Close();
    eng::LogSink::Remove(logSink);
    AdService::SetInstance(nullptr);
    eng::WallClock::Reset();
    eng::Input::Reset();
    eng::Time::Reset();
}

eng::PrefStore& RewardsFixture::Store() const {
    return eng::PrefStore::Instance();
}

void RewardsFixture::BuildScene() {
    world = std::make_unique<eng::World>();
    world->AddSystem(&ui);
    eng::World& w = *world;
    // Held back until the wiring is complete, so no script wakes with references half set.
    w.suspendCallbacks = true;
    // These point into the previous world and would dangle after a rebuild.
    days.clear();
    dayTexts.clear();
    panels.clear();
    slotButtons.clear();
    slotTexts.clear();

    Object* menuObject = w.CreateObject("Menu");
    menu = menuObject->AddComponent<Mainmenu>();
    rewardSound = w.CreateObject("RewardSound", menuObject)->AddComponent<eng::AudioSource>();
    rewardSound->clip = "click";
    rewardCam = w.CreateObject("RewardCam");
    rewardCam->SetActive(false);
    Object* canvasObject = w.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<eng::Canvas>();
    // The order fixes the indices used elsewhere: panels[1] holds the calendar and panels[2] is
    // the one OpenSlots hides.
    for (const char* name : {"Profile", "DailyReward", "Home"}) {
        panels.push_back(MakePanel(w, canvasObject, name));
        panels.back()->SetActive(std::string(name) == "Home");
    }
    menu->Panels.Resize(3);
    for (int i = 0; i < 3; ++i) menu->Panels[i] = panels[static_cast<size_t>(i)];
    menu->canvas = canvasObject;
    menu->rewardCam = rewardCam;
    menu->RewardSound = rewardSound;

    // The calendar: the cards in a row, each countdown under its card.
    Object* panel = panels[1];
    calendar = panel->AddComponent<Timer24hrs>();
    calendar->mainMenu = menu;
    calendar->claimCooldownDuration = cooldown;
    calendar->dailyRewards = kAmounts;
    calendar->rewardButtons.Resize(kDays);
    calendar->timerTexts.Resize(kDays);
    for (int i = 0; i < kDays; ++i) {
        const std::string n = std::to_string(i + 1);
        // Cards 140 wide on a step of 160 leave a gap of 20, so a tap on one cannot land on its
        // neighbour. The seventh stands at 120 + 160 * 6 = 1080.
        eng::Button* card = MakeButton(w, panel, "Day" + n, {120.0f + 160.0f * i, 300.0f}, {140.0f, 180.0f});
        // Creation order matters, because DayChild picks children by index: 0 Claimed, 1 Lock, 2
        // LockShade, 3 Amount.
        w.CreateObject("Claimed", &card->GetObject())->SetActive(false);
        w.CreateObject("Lock", &card->GetObject());
        w.CreateObject("LockShade", &card->GetObject());
        w.CreateObject("Amount", &card->GetObject())->AddComponent<eng::Text>()->text = std::to_string(kAmounts[i]);
        // ClaimSelectedReward is given no day of its own, so SelectDay has to be bound ahead of
        // it.
        Bind(card, calendar, "SelectDay", i);
        Bind(card, calendar, "ClaimSelectedReward");
        days.push_back(card);
        dayTexts.push_back(MakeText(w, panel, "Timer" + n, {120.0f + 160.0f * i, 420.0f}));
        calendar->rewardButtons[i] = card;
        calendar->timerTexts[i] = dayTexts.back();
    }
    extra = MakeButton(w, panel, "Extra", {640.0f, 540.0f}, {300.0f, 90.0f});
    Bind(extra, calendar, "ClaimExtraButtonReward");
    extraText = MakeText(w, panel, "ExtraTimer", {640.0f, 610.0f});
    totalText = MakeText(w, panel, "Total", {1100.0f, 80.0f});
    coins = MakeRect(w, panel, "Coins", {640.0f, 360.0f}, {400.0f, 400.0f});
    coins->SetActive(false);
    eng::Button* closeButton = MakeButton(w, panel, "Close", {60.0f, 60.0f}, {80.0f, 80.0f});
    Bind(closeButton, calendar, "CloseCalendar");
    close = &closeButton->GetObject();
    calendar->extraButton = extra;
    calendar->extraButtonTimerText = extraText;
    calendar->Coins = coins;
    calendar->totalScoreText = totalText;

    // The reward slots.
    slotsPanel = MakePanel(w, canvasObject, "RewardSlots");
    slotsPanel->SetActive(false);
    slots = slotsPanel->AddComponent<DailyRewardManager>();
    // Three different sprites, so that the name SlotSprite returns tells the slot's state.
    slots->lockedSprite = eng::Sprite::Load("ring");
    slots->claimedSprite = eng::Sprite::Load("knob");
    slots->rewardSprite = eng::Sprite::Load("round");
    slots->rewardButtons.Resize(kSlots);
    slots->timerTexts.Resize(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const std::string n = std::to_string(i + 1);
        slotButtons.push_back(MakeButton(w, slotsPanel, "Slot" + n, {200.0f + 220.0f * i, 300.0f}, {180.0f, 180.0f}));
        slotTexts.push_back(MakeText(w, slotsPanel, "SlotText" + n, {200.0f + 220.0f * i, 420.0f}));
        slots->rewardButtons[i] = slotButtons.back();
        slots->timerTexts[i] = slotTexts.back();
    }

    w.suspendCallbacks = false;
    // The size is read again on each pass, so a root added by a waking script is reached too.
    for (size_t i = 0; i < w.Roots().size(); ++i) w.ActivateTree(w.Roots()[i].get());
    Frames(1);
}

void RewardsFixture::ReloadScene() {
    // Destroyed here because the assignment in BuildScene would create the new world while the old
    // one still existed.
    world.reset();
    BuildScene();
}

void RewardsFixture::Restart() {
    world.reset();
    Store().Close();
    // Neither the directory nor the wall clock changes, so waits go on across the restart.
    Store().Open(dataDir);
    eng::Time::Reset();
    BuildScene();
}

void RewardsFixture::RestartAfterKill() {
    // What the writer has committed is all a killed process leaves; copy it before anything else
    // can be written, then start from the copy.
    Store().WaitForWriter();
    namespace fs = std::filesystem;
    // Committed values may still be only in SQLite's write-ahead log, so that file is copied along
    // with the database.
    for (const char* file : {"prefs.db", "prefs.db-wal"})
        if (fs::exists(fs::path(dataDir) / file))
            fs::copy_file(fs::path(dataDir) / file, fs::path(killCopy.Path()) / file,
                          fs::copy_options::overwrite_existing);
    // From here on, whatever the unloading scene or the closing store writes lands in the old
    // directory and not in the copy.
    world.reset();
    Store().Close();
    dataDir = killCopy.Path();
    Store().Open(dataDir);
    eng::Time::Reset();
    BuildScene();
}

void RewardsFixture::FreshInstall() {
    world.reset();
    Store().Close();
    // Kept until the fixture is destroyed, since the store stays open on this directory.
    freshDirs.push_back(std::make_unique<prefs_test::TempDir>());
    dataDir = freshDirs.back()->Path();
    Store().Open(dataDir);
    eng::Time::Reset();
    // Warning counts then belong to one installation. The scene is left unbuilt so the test can
    // store values first.
    log.clear();
    warnings.clear();
}

void RewardsFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        world->Frame(1.0f / 60.0f);
        eng::Input::EndFrame();
        // Moved after the frame, so scripts see the time at which the frame began.
        eng::WallClock::Advance(1.0 / 60.0);
    }
}

void RewardsFixture::Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.05 s gives 63.5, cut to 63. Without it, a product
    // just under 63 would lose a frame.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
}

void RewardsFixture::Tap(Object* o) {
    // Positions may be out of date if a panel was shown since the last frame.
    ui.Layout();
    eng::Vec2 p;
    if (!ui.ScreenPointOf(o, p)) {
        ADD_FAILURE() << o->Path() << " has no place on the screen";
        return;
    }
    eng::Input::PointerDown(7, p);
    // Press and release each get a frame, so a tap also moves the clock by 1/30 s.
    Frames(1);
    eng::Input::PointerUp(7, p);
    Frames(1);
}

bool RewardsFixture::Tappable(Object* o) {
    ui.Layout();
    std::string why;
    return ui.IsClickable(o, why);
}

void RewardsFixture::OpenCalendar() {
    menu->RewardButton();
    Frames(1);
}

void RewardsFixture::OpenSlots() {
    // Switches the panels directly and not through the menu. The frame that follows lets the slots
    // script start and fill in its texts.
    panels[2]->SetActive(false);
    slotsPanel->SetActive(true);
    Frames(1);
}

Object* RewardsFixture::Day(int i) const {
    return &days[static_cast<size_t>(i)]->GetObject();
}
bool RewardsFixture::DayUsable(int i) const {
    return days[static_cast<size_t>(i)]->Interactable();
}
bool RewardsFixture::DayChild(int i, int child) const {
    return Day(i)->Child(child).ActiveSelf();
}
const std::string& RewardsFixture::DayText(int i) const {
    return dayTexts[static_cast<size_t>(i)]->text;
}
const std::string& RewardsFixture::ExtraText() const {
    return extraText->text;
}
bool RewardsFixture::ExtraUsable() const {
    return extra->Interactable();
}
Object* RewardsFixture::Slot(int i) const {
    return &slotButtons[static_cast<size_t>(i)]->GetObject();
}
bool RewardsFixture::SlotUsable(int i) const {
    return slotButtons[static_cast<size_t>(i)]->Interactable();
}
const std::string& RewardsFixture::SlotText(int i) const {
    return slotTexts[static_cast<size_t>(i)]->text;
}
std::string RewardsFixture::SlotSprite(int i) const {
    return Slot(i)->GetComponent<eng::Image>()->sprite.Name();
}

std::string RewardsFixture::SavedTimeIn(double seconds) {
    // The saved text keeps whole seconds. With the clock at half a second, -3600 is stored as
    // 3600.5 s ago, which leaves 82799.5 s of a day and shows 22:59:59.
    return eng::FormatSavedTime(eng::WallClock::Now() + std::chrono::duration_cast<eng::WallClock::TimePoint::duration>(
                                                            std::chrono::duration<double>(seconds)));
}

bool RewardsFixture::HasLog(const std::string& line) const {
    for (auto& l : log)
        if (l == line) return true;
    return false;
}

int RewardsFixture::WarningsContaining(const std::string& part) const {
    int n = 0;
    // Adds one for each line that contains the text, however often it occurs there.
    for (auto& w : warnings) n += w.find(part) != std::string::npos;
    return n;
}

std::optional<std::string> RewardsFixture::OnDisk(const std::string& key) {
    // Lets pending writes reach the file, which is then read in place of the open store, so a
    // value held only in memory does not pass as saved.
    Store().WaitForWriter();
    return prefs_test::DiskValue(dataDir + "/prefs.db", key);
}
