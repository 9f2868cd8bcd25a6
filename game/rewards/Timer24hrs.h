#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class Button;
class Object;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

class Mainmenu;

// The main menu's daily reward calendar: a row of day buttons claimed one day at a time, each
// claim adding its amount to "totalscore" and starting a wait of `claimCooldownDuration` before
// the next day opens, shown as a countdown under that day. Beside the row an extra reward button
// has its own wait of the same length, which every claim restarts. After a claim the coins show,
// the reward sound plays and three seconds later the menu returns to the home screen.
//
// A day is locked (unusable, before its turn or while its wait runs), open (usable) or claimed
// (unusable, child 0 shown). Day buttons keep their children at fixed indices: 0 the claimed
// mark, 1 and 2 the lock overlays that go when the day opens.
//
// State lives in the preference store and survives restarts: the day claimed next, the waits
// with the time they were stored, the extra button's state and the total.
class Timer24hrs : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    template <class T>
    using RefArray = eng::RefArray<T>;

    // Length of both waits by default: one day.
    static constexpr float kDefaultCooldown = 86400.0f;
    // Seconds between a claim and the return to the home screen.
    static constexpr double kReturnDelay = 3.0;

    Ref<Mainmenu> mainMenu;               // canvas, rewardCam, Panels[1] and [2], RewardSound
    RefArray<eng::Text> timerTexts;       // one under each day button
    RefArray<eng::Button> rewardButtons;  // day 1 at index 0
    float claimCooldownDuration = kDefaultCooldown;
    std::vector<int> dailyRewards;  // amount of each day
    Ref<eng::Button> extraButton;
    Ref<eng::Text> extraButtonTimerText;
    int currentDay = 0;                               // the day claimed next; the number of days once all are claimed
    eng::SequenceHandle claimCooldownSequence;        // the running claim countdown, if any
    eng::SequenceHandle extraButtonCooldownSequence;  // the running extra countdown, if any
    Ref<eng::Object> Coins;                           // the coin burst shown after a claim
    // Optional: shows the running total of the calendar (left alone when unset).
    Ref<eng::Text> totalScoreText;

    void Start() override;

    // Reads the stored calendar state: the day claimed next, the extra button and what remains
    // of each stored wait at this moment.
    void LoadState();
    // Shows the state LoadState read and resumes the waits that are still running.
    void UpdateUI();

    // Bound to the day buttons: stops the running claim countdown and makes `dayIndex` the day
    // claimed next.
    void SelectDay(int dayIndex);
    // Claims day `currentDay` (the scene reaches it only through an open day button).
    void ClaimSelectedReward();
    // Bound to the extra button: starts its wait.
    void ClaimExtraButtonReward();
    // Bound to the close button: back to the home screen at once, as after a claim.
    void CloseCalendar();

    // Waits `startValue` seconds, showing them under day `nextDayIndex` and storing them each
    // second, then opens that day.
    eng::Sequence StartClaimCooldown(int nextDayIndex, float startValue);
    // The extra button's wait of `startValue` seconds, then it is usable again.
    eng::Sequence StartExtraButtonCooldown(float startValue);
    // Three seconds after a claim: back from the calendar to the home screen.
    eng::Sequence MainmenuOn();

    // Stores the day buttons, the day claimed next, the claim wait (when `remaining` >= 0) and
    // the time, then flushes.
    void SaveState(float remaining);
    // Stores the extra button's state, its wait (when `remaining` >= 0) and the time, then flushes.
    void SaveExtraButtonState(float remaining);

    // The countdown text of `remaining` seconds: "HH:MM:SS", hours not capped at 24.
    static std::string FormatRemaining(float remaining);

    static void Describe(eng::FieldTable<Timer24hrs>& t);

private:
    void WriteState(float remaining);
    void WriteExtraButtonState(float remaining);
    void ReturnToMenu();
    void ShowTotal();
    // The day button's child `index` shown or hidden.
    void SetDayChild(int day, int index, bool on);
    // A day that opens: usable, lock overlays gone.
    void OpenDay(int day);
    int RewardOf(int day) const;

    // Read by LoadState for UpdateUI.
    bool hasClaimWait_ = false;
    float claimRemaining_ = 0.0f;
    bool dayWasOpen_ = false;  // the stored state had day `currentDay` open
    bool extraUsable_ = true;
    bool hasExtraWait_ = false;
    float extraRemaining_ = 0.0f;
    eng::SequenceHandle returnSequence_;
};
