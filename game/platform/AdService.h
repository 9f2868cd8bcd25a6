#pragma once

// The corners at which banners are shown.
enum class Corner { TopLeft, TopRight, BottomLeft };

// What the game needs of the advert service: banners, interstitials and rewarded adverts.
// One instance serves the whole run, across scene loads.
class AdService {
public:
    virtual ~AdService() = default;

    // Shows the small banner at the corner (TopLeft or TopRight), loading one first if needed.
    virtual void ShowBanner(Corner corner) = 0;
    // Shows the medium-rectangle banner at the corner (TopLeft or BottomLeft).
    virtual void ShowRectangleBanner(Corner corner) = 0;
    // Hides every banner at that corner, small or rectangle.
    virtual void HideBanner(Corner corner) = 0;
    // Shows a full-screen interstitial if one is ready; otherwise nothing happens.
    virtual void ShowInterstitial() = 0;
    // True when a rewarded interstitial can be shown now.
    virtual bool IsRewardedInterstitialLoaded() = 0;
    // Shows the rewarded interstitial; an earned reward calls the game's reward hook once.
    virtual void ShowRewardedInterstitial() = 0;
    // Shows a rewarded video if one is ready; its reward has no effect in the game.
    virtual void ShowRewardedVideo() = 0;

    // The service of this run: the house network unless another one is installed.
    static AdService& Instance();
    // Installs a service (not owned; nullptr goes back to the house network).
    static void SetInstance(AdService* service);
};
