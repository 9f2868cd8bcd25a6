/*
 * Checks the daily reward calendar from the player's taps through to the values in the preference
 * database. A test seeds the store or leaves it empty, builds the scene, opens the calendar, then
 * taps and runs time forward. Seeding has to come before BuildScene, because the stored day, wait
 * and button states decide what the calendar shows. Waits count down in one-second ticks while the
 * game runs, and after a restart the wall-clock time since the last save is taken off. Many
 * expected texts therefore depend on both the tick count and the half second that lies between a
 * saved time and the present.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/rewards/Timer24hrs.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace {

// Fractions are cut off, not rounded: 86399.7 shows 23:59:59, and 3661.5 is one hour, one minute
// and one second. Two digits are the minimum width, so 100 hours takes three.
TEST(CalendarDisplayRule, HoursMinutesSecondsOfTheRemainingWait) {
    struct Case {
        float remaining;
        const char* shown;
    } cases[] = {
        {86400.0f, "24:00:00"}, {86399.7f, "23:59:59"},   {3661.5f, "01:01:01"},
        {0.5f, "00:00:00"},     {90000.0f, "25:00:00"},  // hours are not capped at a day
        {59.99f, "00:00:59"},   {360000.0f, "100:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Timer24hrs::FormatRemaining(c.remaining), c.shown) << c.remaining;
}

// Tells the three looks of a day card apart by its children: claimed shows child 0, locked shows
// children 1 and 2, and open shows none of them and takes taps. Days are counted from 0 here,
// while traces and logs count from 1.
class CalendarTest : public RewardsFixture {
protected:
    // A calendar left at `day` with a stored wait of `stored` seconds saved at `savedTime`
    // (nullopt: no saved time), every day button stored as unusable.
    void SeedWait(int day, float stored, std::optional<std::string> savedTime) {
        Store().SetInt("CurrentDay", day);
        for (int i = 0; i < kDays; ++i) Store().SetInt("ButtonState" + std::to_string(i), 0);
        Store().SetFloat("CooldownTimer", stored);
        if (savedTime) Store().SetString("LastSavedTime", *savedTime);
    }
    // A calendar at `day`, that day open since the last save.
    void SeedOpenDay(int day) {
        SeedWait(day, 0.0f, SavedTimeIn(0));
        // Has to follow SeedWait, which stores 0 for every button, this day's included.
        Store().SetInt("ButtonState" + std::to_string(day), 1);
    }
    std::optional<double> DiskFloat(const std::string& key) {
        // Writes reach the database through a separate writer, so reading without this wait could
        // return an older value.
        Store().WaitForWriter();
        return prefs_test::DiskDouble(dataDir + "/prefs.db", key);
    }
    void ExpectMarkedClaimed(int day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        EXPECT_FALSE(DayUsable(day));
        EXPECT_TRUE(DayChild(day, 0));
        EXPECT_FALSE(DayChild(day, 1));
        EXPECT_FALSE(DayChild(day, 2));
    }
    void ExpectLocked(int day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        EXPECT_FALSE(DayUsable(day));
        EXPECT_FALSE(DayChild(day, 0));
        EXPECT_TRUE(DayChild(day, 1));
        EXPECT_TRUE(DayChild(day, 2));
    }
    void ExpectOpen(int day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        EXPECT_TRUE(DayUsable(day));
        EXPECT_FALSE(DayChild(day, 0));
        EXPECT_FALSE(DayChild(day, 1));
        EXPECT_FALSE(DayChild(day, 2));
        EXPECT_EQ(DayText(day), "");
        EXPECT_TRUE(Tappable(Day(day)));
    }
};

TEST_F(CalendarTest, FreshInstallOpensDayOneAndTheExtraButton) {
    BuildScene();
    OpenCalendar();
    ExpectOpen(0);
    for (int i = 1; i < kDays; ++i) {
        ExpectLocked(i);
        EXPECT_EQ(DayText(i), "");
        EXPECT_FALSE(Tappable(Day(i)));
    }
    EXPECT_TRUE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "");
    EXPECT_EQ(totalText->text, "0");
    EXPECT_FALSE(coins->ActiveSelf());
}

// A saved time lies half a second further back than its offset says. Saved 30 s ago, 30.5 s come
// off the 100 and 69.5 s remain, shown as 00:01:09. With the clock an hour back, the elapsed time
// is -3599.5 s and the wait becomes 3699.5 s, or 01:01:39.
TEST_F(CalendarTest, ResumeTakesTheTimeSinceTheLastSaveOffTheStoredWait) {
    struct Case {
        const char* name;
        std::optional<std::string> savedTime;
        bool open;
        const char* shown;  // under day 3 while it waits
    } cases[] = {
        {"wait over while away", SavedTimeIn(-150), true, ""},
        {"wait still running", SavedTimeIn(-30), false, "00:01:09"},
        // The clock went back an hour: the elapsed time is negative and the wait grows by it.
        {"clock set back", SavedTimeIn(3600), false, "01:01:39"},
        // Unreadable or absent: counts as now, so the whole stored wait is still to come.
        {"saved time unreadable", std::string("24/12/2025 10:00:00"), false, "00:01:40"},
        {"saved time absent", std::nullopt, false, "00:01:40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored; a saved time left over would spoil the case that
        // has none.
        FreshInstall();
        SeedWait(2, 100.0f, c.savedTime);
        BuildScene();
        OpenCalendar();
        ExpectMarkedClaimed(0);
        ExpectMarkedClaimed(1);
        if (c.open) {
            ExpectOpen(2);
        } else {
            ExpectLocked(2);
            EXPECT_EQ(DayText(2), c.shown);
        }
        for (int i = 3; i < kDays; ++i) ExpectLocked(i);
        // Only a saved time that is present but unreadable is warned about; a missing one is
        // accepted silently.
        EXPECT_EQ(WarningsContaining("is not a date"), std::string(c.name) == "saved time unreadable" ? 1 : 0);
    }
}

// The first tick takes 69.5 s to 68.5 s, on screen and on disk. By 70.15 s of running, tick 69 has
// left 0.5 s and tick 70 has gone below zero, which opens the day.
TEST_F(CalendarTest, ResumedWaitOpensTheDayWhenItEnds) {
    SeedWait(2, 100.0f, SavedTimeIn(-30));  // 69.5 s left
    BuildScene();
    OpenCalendar();
    Run(1.05);
    EXPECT_EQ(DayText(2), "00:01:08");
    EXPECT_NEAR(*DiskFloat("CooldownTimer"), 68.5, 0.25);  // less the test's own real time
    Run(69.1);
    ExpectOpen(2);
    EXPECT_EQ(OnDisk("ButtonState2"), "1");
    EXPECT_EQ(OnDisk("CurrentDay"), "2");
    // The last remaining value of 0 or more stays stored.
    EXPECT_NEAR(*DiskFloat("CooldownTimer"), 0.5, 0.25);
}

// Reaching 00:00:00 on screen does not open the day. The 0.5 s left is used up only by the next
// whole tick, so the day is still shut at 0.9 s and open at 1.05 s.
TEST_F(CalendarTest, HalfASecondLeftShowsZeroAndOpensOneTickLater) {
    SeedWait(1, 1.0f, SavedTimeIn(0));  // saved half a second ago: 0.5 s left
    BuildScene();
    OpenCalendar();
    ExpectLocked(1);
    EXPECT_EQ(DayText(1), "00:00:00");
    Run(0.9);
    EXPECT_FALSE(DayUsable(1));
    Run(0.15);
    ExpectOpen(1);
}

// A claim does its work at two moments: payment, card changes and both waits happen at once, while
// the return to the menu follows three seconds later. The checks at 2.8 s and 3.1 s sit on either
// side of that return.
TEST_F(CalendarTest, ClaimPaysMarksTheDayStartsBothWaitsAndReturnsHome) {
    Store().SetInt("totalscore", 50);
    BuildScene();
    // The first run reaches the calendar in the reward view: camera canvas, reward camera on.
    canvas->renderMode = eng::Canvas::ScreenSpaceCamera;
    rewardCam->SetActive(true);
    OpenCalendar();
    Tap(Day(0));

    EXPECT_TRUE(HasLog("Claimed reward for day 1: 100"));
    EXPECT_EQ(Store().GetInt("totalscore"), 150);
    EXPECT_EQ(totalText->text, "150");
    EXPECT_EQ(calendar->currentDay, 1);
    ExpectMarkedClaimed(0);
    ExpectLocked(1);
    EXPECT_EQ(DayText(1), "24:00:00");
    EXPECT_FALSE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "24:00:00");
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_TRUE(rewardSound->IsPlaying());

    Run(2.8);
    EXPECT_TRUE(panels[1]->ActiveSelf());
    EXPECT_EQ(ads.Count("HideBanner TopLeft"), 0);
    Run(0.3);
    EXPECT_FALSE(panels[1]->ActiveSelf());
    EXPECT_TRUE(panels[2]->ActiveSelf());
    EXPECT_FALSE(rewardCam->ActiveSelf());
    EXPECT_EQ(canvas->renderMode, eng::Canvas::ScreenSpaceOverlay);
    // Compares the whole call list, so the return may hide this one banner and make no other
    // advert call.
    EXPECT_EQ(ads.calls, std::vector<std::string>{"HideBanner TopLeft"});
    EXPECT_FALSE(coins->ActiveSelf());
    // The waits run on with the calendar hidden.
    EXPECT_EQ(DayText(1), "23:59:57");
    EXPECT_EQ(ExtraText(), "23:59:57");
}

TEST_F(CalendarTest, ClaimOfALaterDayNamesItAndAddsItsAmount) {
    SeedOpenDay(2);
    Store().SetInt("totalscore", 250);
    BuildScene();
    OpenCalendar();
    ExpectOpen(2);
    Tap(Day(2));
    EXPECT_TRUE(HasLog("Claimed reward for day 3: 200"));
    EXPECT_EQ(Store().GetInt("totalscore"), 450);
    // The new wait appears under the following card, not under the one just claimed.
    EXPECT_EQ(DayText(3), "24:00:00");
}

TEST_F(CalendarTest, LockedDayTakesNoTap) {
    BuildScene();
    OpenCalendar();
    Tap(Day(0));
    // Lets the return to the menu finish, so the calendar is reopened with the claim settled and
    // the next wait running.
    Run(3.5);
    OpenCalendar();
    EXPECT_FALSE(Tappable(Day(1)));
    EXPECT_FALSE(Tappable(Day(0)));
    Tap(Day(1));  // a finger on its place anyway
    Tap(Day(0));
    EXPECT_EQ(Store().GetInt("totalscore"), 100);
    EXPECT_EQ(calendar->currentDay, 1);
    EXPECT_FALSE(HasLog("Claimed reward for day 2: 150"));
}

// After index 6 the current day becomes 7, which has no card, so no text can show the wait. It
// still runs: one tick in 1.5 s takes 86400 to 86399 on disk.
TEST_F(CalendarTest, ClaimingTheLastDayStartsAWaitThatShowsNothing) {
    SeedOpenDay(6);
    BuildScene();
    OpenCalendar();
    Tap(Day(6));
    EXPECT_TRUE(HasLog("Claimed reward for day 7: 1000"));
    Run(1.5);
    for (int i = 0; i < kDays; ++i) EXPECT_EQ(DayText(i), "") << i;
    EXPECT_EQ(OnDisk("CurrentDay"), "7");
    EXPECT_NEAR(*DiskFloat("CooldownTimer"), 86399.0, 1e-3);
}

TEST_F(CalendarTest, ClaimWithEveryDayClaimedPaysNothingButStillCelebrates) {
    // kDays is one past the last index, so every card counts as claimed. The stored wait of 5000 s
    // must not lock any of them again.
    SeedWait(kDays, 5000.0f, SavedTimeIn(0));
    Store().SetInt("totalscore", 2600);
    BuildScene();
    OpenCalendar();
    for (int i = 0; i < kDays; ++i) ExpectMarkedClaimed(i);
    calendar->ClaimSelectedReward();  // no control of the calendar reaches it now
    EXPECT_TRUE(HasLog("All rewards claimed."));
    EXPECT_EQ(Store().GetInt("totalscore"), 2600);
    EXPECT_EQ(calendar->currentDay, kDays);
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_TRUE(rewardSound->IsPlaying());
    Run(3.1);
    EXPECT_FALSE(panels[1]->ActiveSelf());
    EXPECT_TRUE(panels[2]->ActiveSelf());
}

TEST_F(CalendarTest, ClaimIsOnDiskWholeBeforeAnotherFrameRuns) {
    BuildScene();
    OpenCalendar();
    // Invoking the handlers directly leaves no frame in which a later save could happen, so
    // whatever is on disk was written by the claim itself.
    days[0]->onClick.Invoke();  // the day card's handlers, with no frame after them
    EXPECT_EQ(OnDisk("totalscore"), "100");
    EXPECT_EQ(OnDisk("CurrentDay"), "1");
    EXPECT_EQ(DiskFloat("CooldownTimer"), 86400.0);
    EXPECT_EQ(OnDisk("LastSavedTime"), SavedTimeIn(0));
    EXPECT_EQ(OnDisk("ButtonState0"), "0");
    EXPECT_EQ(OnDisk("ExtraButtonInteractable"), "0");
    EXPECT_EQ(DiskFloat("ExtraButtonCooldownTimer"), 86400.0);

    // Killed at this moment: the next run shows the claim made and the wait running.
    RestartAfterKill();
    OpenCalendar();
    ExpectMarkedClaimed(0);
    ExpectLocked(1);
    EXPECT_EQ(DayText(1), "23:59:59");
    EXPECT_FALSE(ExtraUsable());
    EXPECT_EQ(totalText->text, "100");
    Tap(Day(0));
    EXPECT_EQ(Store().GetInt("totalscore"), 100);
}

TEST_F(CalendarTest, ClaimIsStoredEvenWhenAStepAfterItFails) {
    BuildScene();
    // The missing object makes the celebration fail part-way. Day and score must already be stored
    // by then, or the player would lose a claim that was made.
    calendar->Coins = nullptr;
    OpenCalendar();
    Tap(Day(0));
    EXPECT_EQ(WarningsContaining("Coins"), 1);
    EXPECT_EQ(OnDisk("CurrentDay"), "1");
    EXPECT_EQ(OnDisk("totalscore"), "100");
    EXPECT_TRUE(panels[1]->ActiveSelf());  // the return was never started
}

TEST_F(CalendarTest, RestartShowsClaimedDaysAndTheOpenDay) {
    // A 5 s wait lets two claims fit in one test. Each run of 5.5 s outlasts both the wait and the
    // three-second return, which is why the calendar is opened again.
    cooldown = 5.0f;
    BuildScene();
    OpenCalendar();
    Tap(Day(0));
    Run(5.5);
    OpenCalendar();
    ExpectOpen(1);
    Tap(Day(1));
    Run(5.5);

    Restart();
    OpenCalendar();
    ExpectMarkedClaimed(0);
    ExpectMarkedClaimed(1);
    ExpectOpen(2);
    for (int i = 3; i < kDays; ++i) ExpectLocked(i);
    // Day one pays 100 and day two 150.
    EXPECT_EQ(totalText->text, "250");

    EXPECT_TRUE(ExtraUsable());

    // A day (and a check-in) already open stays open when the clock has since been set back.
    eng::WallClock::Advance(-7200.0);
    Restart();
    OpenCalendar();
    ExpectOpen(2);
    EXPECT_TRUE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "");
}

// With 99.5 s left the card shows 00:01:39. Two more seconds would bring it to 00:01:37 if the
// countdown still ran; the unchanged text shows that selecting a day stopped it.
TEST_F(CalendarTest, SelectDayStopsTheRunningWait) {
    SeedWait(1, 100.0f, SavedTimeIn(0));
    BuildScene();
    OpenCalendar();
    EXPECT_EQ(DayText(1), "00:01:39");
    calendar->SelectDay(1);
    Run(2.0);
    EXPECT_EQ(DayText(1), "00:01:39");
    EXPECT_EQ(calendar->currentDay, 1);
}

// The extra button shares the length of the wait but not the payment: no score is stored, and the
// days stay as they were. After the kill, 10.5 s have passed, so 86389.5 s is left, shown as
// 23:59:49.
TEST_F(CalendarTest, ExtraButtonWaitIsStoredAtOnceAndSurvivesAKill) {
    BuildScene();
    OpenCalendar();
    Tap(&extra->GetObject());
    EXPECT_FALSE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "24:00:00");
    EXPECT_FALSE(Store().HasKey("totalscore"));
    EXPECT_TRUE(panels[1]->ActiveSelf());  // no return to the menu for the extra button
    EXPECT_EQ(OnDisk("ExtraButtonInteractable"), "0");
    EXPECT_EQ(DiskFloat("ExtraButtonCooldownTimer"), 86400.0);

    eng::WallClock::Advance(10.0);
    RestartAfterKill();
    OpenCalendar();
    EXPECT_FALSE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "23:59:49");
    ExpectOpen(0);  // the days are not touched
}

// Three ticks take the wait from 3 to 0. At 2.9 s only two have passed and one second is left; the
// third makes the button usable and stores the zero.
TEST_F(CalendarTest, ExtraButtonIsUsableAgainWhenItsWaitEnds) {
    cooldown = 3.0f;
    BuildScene();
    OpenCalendar();
    Tap(&extra->GetObject());
    Run(2.9);
    EXPECT_FALSE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "00:00:01");
    Run(0.2);
    EXPECT_TRUE(ExtraUsable());
    EXPECT_EQ(ExtraText(), "");
    EXPECT_EQ(OnDisk("ExtraButtonInteractable"), "1");
    EXPECT_EQ(DiskFloat("ExtraButtonCooldownTimer"), 0.0);
}

// The claim restarts a wait that is already running. If the old countdown went on beside the new
// one, the text would switch between two values about five seconds apart.
TEST_F(CalendarTest, ClaimReplacesTheExtraWaitWithOneNewWait) {
    BuildScene();
    OpenCalendar();
    Tap(&extra->GetObject());
    Run(5.5);
    EXPECT_EQ(ExtraText(), "23:59:55");
    Tap(Day(0));
    EXPECT_EQ(ExtraText(), "24:00:00");
    // One countdown only: the text counts down and never jumps back to another one's value.
    std::string before = ExtraText();
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        // Comparing the texts as strings orders them by time, because both have the same width
        // with leading zeros.
        EXPECT_LE(ExtraText(), before) << "frame " << frame;
        before = ExtraText();
    }
    // 150 frames are 2.5 s, which is two ticks.
    EXPECT_EQ(ExtraText(), "23:59:58");
}

TEST_F(CalendarTest, CloseLeavesWithoutClaimingAndUndoesTheRewardView) {
    BuildScene();
    canvas->renderMode = eng::Canvas::ScreenSpaceCamera;
    rewardCam->SetActive(true);
    OpenCalendar();
    Tap(close);
    EXPECT_FALSE(panels[1]->ActiveSelf());
    EXPECT_TRUE(panels[2]->ActiveSelf());
    EXPECT_FALSE(rewardCam->ActiveSelf());
    EXPECT_EQ(canvas->renderMode, eng::Canvas::ScreenSpaceOverlay);
    EXPECT_FALSE(Store().HasKey("totalscore"));
    OpenCalendar();
    ExpectOpen(0);
}

// Close leaves at once and must also drop the return that the claim has scheduled. If that still
// ran, it would bring the menu back over the panel the player has moved to, and the banner would
// be hidden a second time.
TEST_F(CalendarTest, CloseAfterAClaimCancelsTheReturnStillToCome) {
    BuildScene();
    OpenCalendar();
    Tap(Day(0));
    Tap(close);
    EXPECT_TRUE(panels[2]->ActiveSelf());
    // The player moves on before the three seconds are up.
    panels[2]->SetActive(false);
    panels[0]->SetActive(true);
    Run(3.5);
    EXPECT_FALSE(panels[2]->ActiveSelf());
    EXPECT_TRUE(panels[0]->ActiveSelf());
    EXPECT_EQ(ads.Count("HideBanner TopLeft"), 1);
}

}  // namespace
