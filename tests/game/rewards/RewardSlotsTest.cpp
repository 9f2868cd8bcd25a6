#include <optional>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SavedTime.h"
#include "engine/ui/Button.h"
#include "game/rewards/DailyRewardManager.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace {

// The fixture's sprites: locked (and waiting), claimed, open.
constexpr const char* kLocked = "ring";
constexpr const char* kClaimed = "knob";
constexpr const char* kReward = "round";

TEST(RewardSlotsWaitText, HoursWithinTheDayMinutesSeconds) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {{86399.9, "23:59:59"},
                 {82799.5, "22:59:59"},
                 {59.0, "00:00:59"},
                 {90000.0, "01:00:00"},  // 25 hours: whole days are not shown
                 {0.4, "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(DailyRewardManager::FormatWait(c.seconds), c.shown) << c.seconds;
}

class RewardSlotsTest : public RewardsFixture {
protected:
    void ExpectSlot(int i, const char* text, const char* sprite, bool usable) {
        SCOPED_TRACE("slot " + std::to_string(i + 1));
        EXPECT_EQ(SlotText(i), text);
        EXPECT_EQ(SlotSprite(i), sprite);
        EXPECT_EQ(SlotUsable(i), usable);
    }
};

TEST_F(RewardSlotsTest, FreshInstallOpensSlotOneOnly) {
    BuildScene();
    OpenSlots();
    ExpectSlot(0, "Available", kReward, true);
    for (int i = 1; i < kSlots; ++i) ExpectSlot(i, "Locked", kLocked, false);
    EXPECT_TRUE(Tappable(Slot(0)));
    EXPECT_FALSE(Tappable(Slot(1)));
}

TEST_F(RewardSlotsTest, ClaimIsStoredAtOnceAndTheNextSlotWaitsADay) {
    BuildScene();
    OpenSlots();
    Tap(Slot(0));
    ExpectSlot(0, "Claimed", kClaimed, false);
    // The next slot takes up its wait at once, so it cannot be claimed in the same second.
    ExpectSlot(1, "23:59:59", kLocked, false);
    ExpectSlot(2, "Locked", kLocked, false);
    Tap(Slot(1));
    EXPECT_EQ(SlotText(1), "23:59:59");

    // Flushed with the claim: a kill now cannot let slot 1 be claimed again.
    EXPECT_EQ(OnDisk("RewardClaimed0"), "1");
    EXPECT_EQ(OnDisk("RewardTime0"), SavedTimeIn(0));
    EXPECT_EQ(OnDisk("RewardClaimed1"), "0");
    EXPECT_EQ(OnDisk("RewardTime1"), std::string(eng::kEarliestSavedTimeText));
    EXPECT_EQ(OnDisk("RewardClaimed4"), "0");

    // The claim time is kept to the whole second (half a second before the tap): under a second
    // left shows 00:00:00.
    eng::WallClock::Advance(86398.0);
    Run(1.05);
    EXPECT_EQ(SlotText(1), "00:00:00");
    eng::WallClock::Advance(1.0);
    Run(1.0);
    ExpectSlot(1, "Available", kReward, true);
    Tap(Slot(1));
    ExpectSlot(1, "Claimed", kClaimed, false);
    ExpectSlot(2, "23:59:59", kLocked, false);
}

TEST_F(RewardSlotsTest, StoredClaimsDecideTheSlotsAtStart) {
    struct Case {
        const char* name;
        std::optional<int> claimed0;
        std::string time0;
        const char* slot0;
        const char* slot1;
        bool slot1Usable;
        int warnings;
    } cases[] = {
        {"waiting", 1, SavedTimeIn(-3600), "Claimed", "22:59:59", false, 0},
        {"a day has passed", 1, SavedTimeIn(-86400), "Claimed", "Available", true, 0},
        // The clock went back: 25 hours left show as the hours within the day.
        {"clock set back", 1, SavedTimeIn(3601), "Claimed", "01:00:00", false, 0},
        // Unreadable: never claimed, the earliest date, so the next slot is open.
        {"claim time unreadable", 1, "24/12/2025 10:00:00", "Claimed", "Available", true, 1},
        {"claimed flag not exactly 1", 2, SavedTimeIn(-3600), "Available", "Locked", false, 0},
        {"never claimed", std::nullopt, std::string(eng::kEarliestSavedTimeText), "Available", "Locked", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        if (c.claimed0) Store().SetInt("RewardClaimed0", *c.claimed0);
        Store().SetString("RewardTime0", c.time0);
        BuildScene();
        OpenSlots();
        EXPECT_EQ(SlotText(0), c.slot0);
        EXPECT_EQ(SlotText(1), c.slot1);
        EXPECT_EQ(SlotUsable(1), c.slot1Usable);
        EXPECT_EQ(SlotSprite(1), c.slot1Usable ? kReward : kLocked);
        EXPECT_EQ(SlotText(2), "Locked");
        EXPECT_EQ(WarningsContaining("is not a date"), c.warnings);
    }
}

TEST_F(RewardSlotsTest, ClaimsSurviveAKillAndTheWaitResumesFromTheClaimTime) {
    BuildScene();
    OpenSlots();
    Tap(Slot(0));
    eng::WallClock::Advance(3600.0);
    RestartAfterKill();
    OpenSlots();
    ExpectSlot(0, "Claimed", kClaimed, false);
    ExpectSlot(1, "22:59:59", kLocked, false);
    // A claimed slot takes no second tap, which would restart the next slot's wait.
    Tap(Slot(0));
    EXPECT_EQ(SlotText(1), "22:59:59");
    eng::WallClock::Advance(82800.0);
    Run(1.05);
    ExpectSlot(1, "Available", kReward, true);
}

TEST_F(RewardSlotsTest, RefreshStandsStillWhileTimeIsStopped) {
    BuildScene();
    OpenSlots();
    Tap(Slot(0));
    eng::Time::timeScale = 0.0f;
    eng::WallClock::Advance(86400.0);
    Run(2.0);
    EXPECT_EQ(SlotText(1), "23:59:59");
    eng::Time::timeScale = 1.0f;
    Run(1.05);
    ExpectSlot(1, "Available", kReward, true);
}

TEST_F(RewardSlotsTest, TapListenerKeepsWhatTheButtonAlreadyDid) {
    BuildScene();
    int before = 0;
    slotButtons[0]->clicked = [&before] { ++before; };
    OpenSlots();
    Tap(Slot(0));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(SlotText(0), "Claimed");
}

}  // namespace
