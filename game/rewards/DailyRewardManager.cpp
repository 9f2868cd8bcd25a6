#include "game/rewards/DailyRewardManager.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SavedTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/rewards/PrefKeys.h"

namespace {

using Seconds = std::chrono::duration<double>;

// Seconds from `from` to `to`, in doubles: the earliest date lies further back than the clock's
// own range, so the plain difference of the two time points could overflow.
double SecondsBetween(eng::WallClock::TimePoint from, eng::WallClock::TimePoint to) {
    return Seconds(to.time_since_epoch()).count() - Seconds(from.time_since_epoch()).count();
}

}  // namespace

void DailyRewardManager::Start() {
    const int slots = rewardButtons.Length();
    rewardTimes.assign(static_cast<size_t>(slots), eng::EarliestSavedTime());
    claimedRewards.assign(static_cast<size_t>(slots), false);
    LoadRewardData();
    const eng::Ref<DailyRewardManager> self(this);
    for (int index = 0; index < slots; ++index) {
        eng::Button& button = *rewardButtons[index];
        // Added to whatever the button already does in code.
        button.clicked = [self, index, before = std::move(button.clicked)] {
            if (before) before();
            if (DailyRewardManager* m = self.Get())
                eng::World::Guard(m, "ClaimReward", [m, index] { m->ClaimReward(index); });
        };
        UpdateRewardUI(index);
    }
    StartSequence(RefreshEverySecond());
}

eng::Sequence DailyRewardManager::RefreshEverySecond() {
    for (;;) {
        co_await eng::Wait(1.0);
        // Each refresh on its own: a missing text ends that refresh, not the ones after it.
        eng::World::Guard(this, "UpdateAllTimers", [this] { UpdateAllTimers(); });
    }
}

void DailyRewardManager::ClaimReward(int index) {
    eng::Button& button = *rewardButtons[index];
    if (!button.Interactable()) return;
    button.SetInteractable(false);
    ImageOf(index).sprite = claimedSprite;
    claimedRewards[static_cast<size_t>(index)] = true;
    // Kept to the whole second, as the store keeps it, so the wait reads the same before and
    // after a restart (and a full day left never shows as "00:00:00" for the claim's frame).
    rewardTimes[static_cast<size_t>(index)] = std::chrono::floor<std::chrono::seconds>(eng::WallClock::Now());
    SaveRewardData();
    UpdateRewardUI(index);
    // The next slot takes up its wait at once: left usable until the next refresh, it could be
    // claimed straight after this one.
    if (index + 1 < rewardButtons.Length()) UpdateRewardUI(index + 1);
}

void DailyRewardManager::UpdateRewardUI(int index) {
    eng::Button& button = *rewardButtons[index];
    eng::Text& label = *timerTexts[index];
    if (claimedRewards[static_cast<size_t>(index)]) {
        // Not usable again, after a restart too: a second tap would move its claim time and so
        // restart the wait of the slot after it.
        button.SetInteractable(false);
        ImageOf(index).sprite = claimedSprite;
        label.text = "Claimed";
        return;
    }
    if (index == 0 || claimedRewards[static_cast<size_t>(index - 1)]) {
        bool open = index == 0;
        double remaining = 0.0;
        if (!open) {
            const TimePoint reference = rewardTimes[static_cast<size_t>(index - 1)];
            const double waited = SecondsBetween(reference, eng::WallClock::Now());
            open = waited / 3600.0 >= rewardIntervalHours;
            remaining = rewardIntervalHours * 3600.0 - waited;
        }
        if (open) {
            button.SetInteractable(true);
            ImageOf(index).sprite = rewardSprite;
            label.text = "Available";
        } else {
            button.SetInteractable(false);
            ImageOf(index).sprite = lockedSprite;
            label.text = FormatWait(remaining);
        }
        return;
    }
    button.SetInteractable(false);
    ImageOf(index).sprite = lockedSprite;
    label.text = "Locked";
}

void DailyRewardManager::UpdateAllTimers() {
    for (int index = 0; index < rewardButtons.Length(); ++index)
        if (!claimedRewards[static_cast<size_t>(index)]) UpdateRewardUI(index);
}

void DailyRewardManager::LoadRewardData() {
    const eng::PrefStore& store = eng::PrefStore::Instance();
    for (size_t index = 0; index < rewardTimes.size(); ++index) {
        const int i = static_cast<int>(index);
        const auto timeKey = PrefKeys::Family(PrefKeys::RewardTime, i);
        rewardTimes[index] = eng::EarliestSavedTime();
        if (store.HasKey(timeKey)) {
            const std::string text = store.GetString(timeKey);
            // A time that no longer reads as a date (the device's format changed) counts as never
            // claimed: the slot after it opens rather than waiting on a time nobody can tell.
            if (const auto parsed = eng::ParseSavedTime(text))
                rewardTimes[index] = *parsed;
            else
                eng::LogWarning("reward slots: the stored " + std::string(std::string_view(timeKey)) + " '" + text +
                                "' is not a date; counting the slot as never claimed");
        }
        const auto claimedKey = PrefKeys::Family(PrefKeys::RewardClaimed, i);
        claimedRewards[index] = store.HasKey(claimedKey) && store.GetInt(claimedKey) == 1;
    }
}

void DailyRewardManager::SaveRewardData() {
    eng::PrefStore& store = eng::PrefStore::Instance();
    for (size_t index = 0; index < rewardTimes.size(); ++index) {
        const int i = static_cast<int>(index);
        store.SetString(PrefKeys::Family(PrefKeys::RewardTime, i), eng::FormatSavedTimeText(rewardTimes[index]));
        store.SetInt(PrefKeys::Family(PrefKeys::RewardClaimed, i), claimedRewards[index] ? 1 : 0);
    }
    // Written out at once: a claim lost to a crash could be claimed again.
    store.Flush();
}

std::string DailyRewardManager::FormatWait(double seconds) {
    const auto whole = static_cast<long long>(seconds);  // towards zero, as the wait's components
    const long long hours = whole / 3600 % 24, minutes = whole / 60 % 60, secs = whole % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return text;
}

eng::Image& DailyRewardManager::ImageOf(int index) {
    return rewardButtons[index]->GetObject().Require<eng::Image>();
}

void DailyRewardManager::Describe(eng::FieldTable<DailyRewardManager>& t) {
    t.Field("rewardButtons", &DailyRewardManager::rewardButtons);
    t.Field("timerTexts", &DailyRewardManager::timerTexts);
    t.Field("lockedSprite", &DailyRewardManager::lockedSprite);
    t.Field("claimedSprite", &DailyRewardManager::claimedSprite);
    t.Field("rewardSprite", &DailyRewardManager::rewardSprite);
    t.Method("ClaimReward", &DailyRewardManager::ClaimReward);
    t.Method("UpdateRewardUI", &DailyRewardManager::UpdateRewardUI);
    t.Method("UpdateAllTimers", &DailyRewardManager::UpdateAllTimers);
}
