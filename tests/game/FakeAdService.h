/*
 * Stands in for the advert service and writes each call into one list, so tests can check both
 * what was called and in which order. Tests steer it through rewardedLoaded and onShowRewarded.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/platform/AdService.h"

// Records every advert call in order ("ShowBanner TopLeft", "ShowRewardedInterstitial"...).
class FakeAdService : public AdService {
public:
    std::vector<std::string> calls;
    bool rewardedLoaded = false;
    // Runs when a rewarded interstitial is shown (tests earn the reward from here or later).
    std::function<void()> onShowRewarded;

    static const char* Name(Corner c) {
        switch (c) {
            case Corner::TopLeft: return "TopLeft";
            case Corner::TopRight: return "TopRight";
            case Corner::BottomLeft: return "BottomLeft";
        }
        // Reached for a value outside the three corners above.
        return "?";
    }
    void ShowBanner(Corner c) override { Record("ShowBanner ", c); }
    void ShowRectangleBanner(Corner c) override { Record("ShowRectangleBanner ", c); }
    void HideBanner(Corner c) override { Record("HideBanner ", c); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    bool IsRewardedInterstitialLoaded() override {
        // The query is recorded too, so it counts when a test compares the whole list.
        calls.push_back("IsRewardedInterstitialLoaded");
        return rewardedLoaded;
    }
    void ShowRewardedInterstitial() override {
        // Recorded before the callback runs, so calls made by the callback come after this entry.
        calls.push_back("ShowRewardedInterstitial");
        if (onShowRewarded) onShowRewarded();
    }
    void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }
    void Record(const char* call, Corner c) {
        std::string line(call);
        line.append(Name(c));
        calls.push_back(std::move(line));
    }
    // How often a call was made.
    int Count(const std::string& call) const {
        int n = 0;
        // Matches whole entries: "ShowBanner" does not count "ShowBanner TopLeft".
        for (auto& c : calls) n += c == call;
        return n;
    }
};
