#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Sprite.h"

namespace eng {
class Button;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

// A panel of reward slots claimed strictly in order, one button per slot. Slot 1 is open at
// once; every later slot opens `rewardIntervalHours` after the slot before it was claimed and
// shows a countdown until then. Each button shows its state with a sprite and a text: "Claimed",
// "Available", the countdown, or "Locked". The view is refreshed once a second of scaled time.
// Claims and their times are stored ("RewardTime" + index, "RewardClaimed" + index).
class DailyRewardManager : public eng::Component {
public:
    using TimePoint = eng::WallClock::TimePoint;

    // Hours between a slot's claim and the opening of the next one.
    static constexpr double rewardIntervalHours = 24.0;

    eng::RefArray<eng::Button> rewardButtons;  // slot 1 at index 0
    eng::RefArray<eng::Text> timerTexts;       // one per slot, in the same order
    eng::Sprite lockedSprite;                  // a locked or waiting slot
    eng::Sprite claimedSprite;
    eng::Sprite rewardSprite;  // an open slot
    // Per slot, made at start: the claim time (the earliest date while never claimed) and
    // whether it has been claimed.
    std::vector<TimePoint> rewardTimes;
    std::vector<bool> claimedRewards;

    void Start() override;

    // Claims slot `index` when its button is usable (the slot buttons' tap listeners call it).
    void ClaimReward(int index);
    // Shows slot `index` by the slot rule.
    void UpdateRewardUI(int index);
    // Refreshes every slot not yet claimed (once a second).
    void UpdateAllTimers();
    // Reads and writes every slot's stored claim and claim time.
    void LoadRewardData();
    void SaveRewardData();

    // The countdown text of a wait: hours within the day, minutes and seconds, "HH:MM:SS".
    static std::string FormatWait(double seconds);

    static void Describe(eng::FieldTable<DailyRewardManager>& t);

private:
    eng::Sequence RefreshEverySecond();
    eng::Image& ImageOf(int index);
};
