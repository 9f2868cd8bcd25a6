#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/AdService.h"

// Reports every call the game makes to the advert service, then passes it on to the service in
// use: scenarios check the advert calls through it (`expect ads call ShowBanner TopLeft`).
class RecordingAdService final : public AdService {
public:
    // Told each call's operation name and its corner ("" for none).
    using Recorder = std::function<void(std::string_view call, std::string_view corner)>;

    // From now on reports every call to `record`; nullptr stops and puts back the service that was
    // in use before.
    static void Watch(Recorder record);
    // The operation names and corners it reports.
    static std::vector<std::string> CallNames();
    static std::vector<std::string> CornerNames();

    void ShowBanner(Corner corner) override;
    void ShowRectangleBanner(Corner corner) override;
    void HideBanner(Corner corner) override;
    void ShowInterstitial() override;
    bool IsRewardedInterstitialLoaded() override;
    void ShowRewardedInterstitial() override;
    void ShowRewardedVideo() override;

private:
    void Report(std::string_view call, std::string_view corner = {}) const;

    AdService* inner_ = nullptr;  // the service calls go on to, while watching
    Recorder record_;
};
