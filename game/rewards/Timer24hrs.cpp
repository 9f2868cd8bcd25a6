#include "game/rewards/Timer24hrs.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SavedTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"
#include "game/rewards/PrefKeys.h"

namespace {

// Real seconds from the saved time under `key` to now. An absent time counts as now, and so does
// one that no longer reads as a date (the device's format changed): the wait stored with it is
// then resumed in full rather than lost or skipped. A clock set back gives a negative figure.
float SecondsSince(const PrefKeys::Key& key) {
    const eng::PrefStore& store = eng::PrefStore::Instance();
    if (!store.HasKey(key.name)) return 0.0f;
    const std::string text = store.GetString(key.name);
    const auto saved = eng::ParseSavedTime(text);
    if (!saved) {
        eng::LogWarning(std::string("calendar: the stored ") + key.name + " '" + text +
                        "' is not a date; counting it as now");
        return 0.0f;
    }
    using Seconds = std::chrono::duration<double>;
    // In doubles: the earliest date lies further back than the clock's own range.
    const double elapsed =
        Seconds(eng::WallClock::Now().time_since_epoch()).count() - Seconds(saved->time_since_epoch()).count();
    return static_cast<float>(elapsed);
}

}  // namespace

void Timer24hrs::Start() {
    LoadState();
    UpdateUI();
}

void Timer24hrs::LoadState() {
    const eng::PrefStore& store = eng::PrefStore::Instance();
    currentDay = PrefKeys::ReadInt(PrefKeys::CurrentDay);
    extraUsable_ = PrefKeys::ReadInt(PrefKeys::ExtraButtonInteractable) == 1;

    hasClaimWait_ = store.HasKey(PrefKeys::CooldownTimer.name);
    if (hasClaimWait_)
        claimRemaining_ = store.GetFloat(PrefKeys::CooldownTimer.name) - SecondsSince(PrefKeys::LastSavedTime);
    // Stored as usable at the last save: the day had opened (its wait was over then).
    dayWasOpen_ = store.GetInt(PrefKeys::Family(PrefKeys::ButtonState, currentDay), 0) == 1;

    hasExtraWait_ = store.HasKey(PrefKeys::ExtraButtonCooldownTimer.name);
    if (hasExtraWait_)
        extraRemaining_ =
            store.GetFloat(PrefKeys::ExtraButtonCooldownTimer.name) - SecondsSince(PrefKeys::ExtraButtonLastSavedTime);
}

void Timer24hrs::UpdateUI() {
    extraButton->SetInteractable(extraUsable_);
    for (int i = 0; i < rewardButtons.Length(); ++i) {
        rewardButtons[i]->SetInteractable(false);
        if (i < timerTexts.Length()) timerTexts[i]->text.clear();
    }
    // Days already claimed show their mark after a restart too.
    for (int i = 0; i < currentDay && i < rewardButtons.Length(); ++i) {
        SetDayChild(i, 0, true);
        SetDayChild(i, 1, false);
        SetDayChild(i, 2, false);
    }
    if (currentDay == 0) OpenDay(0);
    ShowTotal();

    if (hasClaimWait_) {
        // A day that was already open stays open even when the clock has since been set back.
        if (claimRemaining_ > 0.0f && !dayWasOpen_)
            claimCooldownSequence = StartSequence(StartClaimCooldown(currentDay, claimRemaining_));
        else if (currentDay >= 0 && currentDay < rewardButtons.Length())
            OpenDay(currentDay);
    }

    if (hasExtraWait_) {
        if (extraRemaining_ > 0.0f && !extraUsable_) {
            extraButtonCooldownSequence = StartSequence(StartExtraButtonCooldown(extraRemaining_));
        } else {
            extraButton->SetInteractable(true);
            extraButtonTimerText->text.clear();
        }
    }
}

void Timer24hrs::SelectDay(int dayIndex) {
    StopSequence(claimCooldownSequence);
    claimCooldownSequence = {};
    currentDay = dayIndex;
}

void Timer24hrs::ClaimSelectedReward() {
    if (currentDay >= static_cast<int>(dailyRewards.size())) {
        eng::Log("All rewards claimed.");
    } else {
        const int day = currentDay;
        const int amount = RewardOf(day);
        eng::Log("Claimed reward for day " + std::to_string(day + 1) + ": " + std::to_string(amount));
        rewardButtons[day]->SetInteractable(false);
        SetDayChild(day, 0, true);
        // A claim countdown already running goes on; the new one shows its first value at once.
        claimCooldownSequence = StartSequence(StartClaimCooldown(day + 1, claimCooldownDuration));
        extraButton->SetInteractable(false);
        StopSequence(extraButtonCooldownSequence);
        extraButtonCooldownSequence = StartSequence(StartExtraButtonCooldown(claimCooldownDuration));

        // The claim is stored whole, in one flush: the total, the day claimed next, its wait and
        // the time, with the extra button's new wait. A restart at any moment finds the claim
        // either made and paid or not made at all, never the day reopened after its payment.
        currentDay = day + 1;
        WriteState(claimCooldownDuration);
        PrefKeys::AddToTotal(PrefKeys::totalscore, amount);
        WriteExtraButtonState(claimCooldownDuration);
        eng::PrefStore::Instance().Flush();
        ShowTotal();
    }
    Coins->SetActive(true);
    mainMenu->RewardSound->Play();
    returnSequence_ = StartSequence(MainmenuOn());
}

void Timer24hrs::ClaimExtraButtonReward() {
    extraButton->SetInteractable(false);
    StopSequence(extraButtonCooldownSequence);
    extraButtonCooldownSequence = StartSequence(StartExtraButtonCooldown(claimCooldownDuration));
    // Stored at once rather than at the first tick, so a restart in that second keeps the wait.
    if (!extraButton->Interactable()) SaveExtraButtonState(claimCooldownDuration);
}

void Timer24hrs::CloseCalendar() {
    // The pending return after a claim would otherwise come later, over whatever is shown then.
    StopSequence(returnSequence_);
    returnSequence_ = {};
    ReturnToMenu();
}

eng::Sequence Timer24hrs::StartClaimCooldown(int nextDayIndex, float startValue) {
    float remaining = startValue;
    while (remaining > 0.0f) {
        if (nextDayIndex >= 0 && nextDayIndex < timerTexts.Length())
            timerTexts[nextDayIndex]->text = FormatRemaining(remaining);
        co_await eng::Wait(1.0);
        remaining -= 1.0f;
        SaveState(remaining);
    }
    // The day after the last one has no button and no text: the wait ends without opening one.
    if (nextDayIndex >= 0 && nextDayIndex < rewardButtons.Length()) OpenDay(nextDayIndex);
    if (nextDayIndex >= 0 && nextDayIndex < timerTexts.Length()) timerTexts[nextDayIndex]->text.clear();
    SaveState(-1.0f);
}

eng::Sequence Timer24hrs::StartExtraButtonCooldown(float startValue) {
    float remaining = startValue;
    while (remaining > 0.0f) {
        extraButtonTimerText->text = FormatRemaining(remaining);
        co_await eng::Wait(1.0);
        remaining -= 1.0f;
        SaveExtraButtonState(remaining);
    }
    extraButton->SetInteractable(true);
    extraButtonTimerText->text.clear();
    SaveExtraButtonState(-1.0f);
}

eng::Sequence Timer24hrs::MainmenuOn() {
    co_await eng::Wait(kReturnDelay);
    ReturnToMenu();
}

void Timer24hrs::ReturnToMenu() {
    // The coin burst belongs to the claim just made, not to the next visit.
    if (Coins) Coins->SetActive(false);
    mainMenu->canvas->Require<eng::Canvas>().renderMode = eng::Canvas::ScreenSpaceOverlay;
    mainMenu->rewardCam->SetActive(false);
    mainMenu->Panels[1]->SetActive(false);
    mainMenu->Panels[2]->SetActive(true);
    AdService::Instance().HideBanner(Corner::TopLeft);
}

void Timer24hrs::SaveState(float remaining) {
    WriteState(remaining);
    eng::PrefStore::Instance().Flush();
}

void Timer24hrs::SaveExtraButtonState(float remaining) {
    WriteExtraButtonState(remaining);
    eng::PrefStore::Instance().Flush();
}

void Timer24hrs::WriteState(float remaining) {
    // Every button is reached before anything is written: a missing one leaves the store as it was.
    for (const auto& button : rewardButtons) button.Checked();
    eng::PrefStore& store = eng::PrefStore::Instance();
    for (int i = 0; i < rewardButtons.Length(); ++i)
        store.SetInt(PrefKeys::Family(PrefKeys::ButtonState, i), rewardButtons[i]->Interactable() ? 1 : 0);
    PrefKeys::WriteInt(PrefKeys::CurrentDay, currentDay);
    if (remaining >= 0.0f) store.SetFloat(PrefKeys::CooldownTimer.name, remaining);
    store.SetString(PrefKeys::LastSavedTime.name, eng::FormatSavedTimeText(eng::WallClock::Now()));
}

void Timer24hrs::WriteExtraButtonState(float remaining) {
    const bool usable = extraButton->Interactable();
    eng::PrefStore& store = eng::PrefStore::Instance();
    PrefKeys::WriteInt(PrefKeys::ExtraButtonInteractable, usable ? 1 : 0);
    if (remaining >= 0.0f) store.SetFloat(PrefKeys::ExtraButtonCooldownTimer.name, remaining);
    store.SetString(PrefKeys::ExtraButtonLastSavedTime.name, eng::FormatSavedTimeText(eng::WallClock::Now()));
}

std::string Timer24hrs::FormatRemaining(float remaining) {
    // 32-bit float arithmetic throughout; mod is the floating remainder.
    const float hours = std::floor(remaining / 3600.0f);
    const float minutes = std::floor(std::fmod(remaining, 3600.0f) / 60.0f);
    const float seconds = std::floor(std::fmod(remaining, 60.0f));
    char text[64];
    std::snprintf(text, sizeof text, "%02.0f:%02d:%02d", static_cast<double>(hours), static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return text;
}

void Timer24hrs::ShowTotal() {
    if (!totalScoreText) return;
    totalScoreText->text = std::to_string(PrefKeys::ReadInt(PrefKeys::totalscore));
}

void Timer24hrs::SetDayChild(int day, int index, bool on) {
    rewardButtons[day]->GetObject().Child(index).SetActive(on);
}

void Timer24hrs::OpenDay(int day) {
    rewardButtons[day]->SetInteractable(true);
    SetDayChild(day, 1, false);
    SetDayChild(day, 2, false);
}

int Timer24hrs::RewardOf(int day) const {
    if (day < 0 || day >= static_cast<int>(dailyRewards.size()))
        throw eng::MissingReference("dailyRewards[" + std::to_string(day) + "]");
    return dailyRewards[static_cast<size_t>(day)];
}

void Timer24hrs::Describe(eng::FieldTable<Timer24hrs>& t) {
    t.Field("mainMenu", &Timer24hrs::mainMenu);
    t.Field("timerTexts", &Timer24hrs::timerTexts);
    t.Field("rewardButtons", &Timer24hrs::rewardButtons);
    t.Field("claimCooldownDuration", &Timer24hrs::claimCooldownDuration);
    t.Field("dailyRewards", &Timer24hrs::dailyRewards);
    t.Field("extraButton", &Timer24hrs::extraButton);
    t.Field("extraButtonTimerText", &Timer24hrs::extraButtonTimerText);
    t.Field("currentDay", &Timer24hrs::currentDay);
    t.Field("Coins", &Timer24hrs::Coins);
    t.Field("totalScoreText", &Timer24hrs::totalScoreText);
    t.Method("SelectDay", &Timer24hrs::SelectDay);
    t.Method("ClaimSelectedReward", &Timer24hrs::ClaimSelectedReward);
    t.Method("ClaimExtraButtonReward", &Timer24hrs::ClaimExtraButtonReward);
    t.Method("CloseCalendar", &Timer24hrs::CloseCalendar);
}
