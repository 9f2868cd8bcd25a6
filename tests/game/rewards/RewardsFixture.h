#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/ui/UISystem.h"
#include "tests/game/FakeAdService.h"

namespace eng {
class AudioSource;
class Button;
class Canvas;
class Object;
class PrefStore;
class Text;
}  // namespace eng

class DailyRewardManager;
class Mainmenu;
class Timer24hrs;

// A small main menu built in code, with a real UI system for taps and a store on disk in a
// scratch directory: the menu controller with its canvas, reward camera, panels and reward
// sound; the calendar panel (seven day cards, their countdowns, the extra button, the coins and
// the total); the reward slots panel (five slots). Both reward panels start hidden, as in the
// game, so their scripts start when the panel is first shown.
class RewardsFixture : public ::testing::Test {
protected:
    static constexpr int kDays = 7;
    static constexpr int kSlots = 5;
    static inline const std::vector<int> kAmounts{100, 150, 200, 250, 300, 400, 1000};

    RewardsFixture();
    ~RewardsFixture() override;

    // Builds the menu scene (again after a restart).
    void BuildScene();
    // Leaves the scene as a scene change does and builds it again; the store stays open.
    void ReloadScene();
    // Quits (the store commits and closes) and starts again on the same data directory.
    void Restart();
    // Starts again on what a kill at this moment leaves on disk: only what was flushed.
    void RestartAfterKill();
    // Leaves the scene and starts over on an empty data directory, as a fresh installation.
    void FreshInstall();

    void Frames(int n);
    // Runs frames of 1/60 s until `seconds` have passed.
    void Run(double seconds);
    // A touch down and up on the object's place on the screen, as a finger would.
    void Tap(eng::Object* o);
    // Whether a tap would reach the object.
    bool Tappable(eng::Object* o);

    void OpenCalendar();
    void OpenSlots();

    eng::Object* Day(int i) const;
    bool DayUsable(int i) const;
    bool DayChild(int i, int child) const;
    const std::string& DayText(int i) const;
    const std::string& ExtraText() const;
    bool ExtraUsable() const;
    eng::Object* Slot(int i) const;
    bool SlotUsable(int i) const;
    const std::string& SlotText(int i) const;
    std::string SlotSprite(int i) const;

    eng::PrefStore& Store() const;
    // The saved-time text of now moved by `seconds`.
    static std::string SavedTimeIn(double seconds);
    bool HasLog(const std::string& line) const;
    int WarningsContaining(const std::string& part) const;

    // The value of `key` in the store file as another process would read it now.
    std::optional<std::string> OnDisk(const std::string& key);

    prefs_test::TempDir dir;
    prefs_test::TempDir killCopy;  // what a simulated kill leaves, restarted from
    std::string dataDir;           // the directory the store is open on
    std::vector<std::unique_ptr<prefs_test::TempDir>> freshDirs;
    FakeAdService ads;
    eng::UISystem ui;  // outlives the world, which calls it while it unloads
    std::unique_ptr<eng::World> world;
    std::vector<std::string> log, warnings;
    int logSink = 0;

    float cooldown = 86400.0f;  // the calendar's claimCooldownDuration for the next build

    Mainmenu* menu = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::Object* rewardCam = nullptr;
    std::vector<eng::Object*> panels;  // 0 profile, 1 calendar, 2 home
    eng::AudioSource* rewardSound = nullptr;
    Timer24hrs* calendar = nullptr;
    std::vector<eng::Button*> days;
    std::vector<eng::Text*> dayTexts;
    eng::Button* extra = nullptr;
    eng::Text* extraText = nullptr;
    eng::Text* totalText = nullptr;
    eng::Object* coins = nullptr;
    eng::Object* close = nullptr;
    eng::Object* slotsPanel = nullptr;
    DailyRewardManager* slots = nullptr;
    std::vector<eng::Button*> slotButtons;
    std::vector<eng::Text*> slotTexts;
};
