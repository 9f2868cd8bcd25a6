#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Registry.h"

namespace eng {

class World;
class Object;
class Text;
class Image;
class Button;

// Screen corners banners can sit at.
enum class AdCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2 };

// The studio's own advert network, simulated in the game: small and medium-rectangle banners at
// the corners, full-screen interstitials with a close button, rewarded interstitials that count
// down and then report the reward, and rewarded videos. It lives on one persistent object for
// the whole run, draws on a top-most canvas and runs on real time, so it works while the game is
// paused. Whether adverts fill and how long they take to load are settings:
// "online" (fills after a short load), "offline" (never fills), "slow" (fills after seconds).
class AdNetwork : public Component {
public:
    // The run's network, or empty before Create.
    static inline Ref<AdNetwork> Instance;
    // Makes the persistent advert object with its canvas (or returns the one that exists).
    static AdNetwork* Create(World& world, const std::string& fill = "online");

    std::string fill = "online";
    float loadSeconds = 0.5f;          // load time online
    float slowLoadSeconds = 6.0f;      // load time when slow
    float retrySeconds = 5.0f;         // wait after a load that did not fill
    float interstitialCloseDelay = 2.0f;
    float rewardSeconds = 5.0f;        // countdown of rewarded adverts
    float autoCloseAfterReward = 1.0f; // negative: stays until closed

    // The player earned the reward of a rewarded interstitial (called once per advert, on the main thread).
    std::function<void()> onUserEarnedReward;
    // The player earned the reward of a rewarded video.
    std::function<void()> onUserEarnedVideoReward;

    // Shows the small banner at the corner, loading one first if needed.
    void ShowBanner(AdCorner corner);
    // Shows the medium-rectangle banner at the corner, loading one first if needed.
    void ShowRectangleBanner(AdCorner corner);
    // Hides every banner at the corner.
    void HideBanner(AdCorner corner);
    // Shows a full-screen interstitial if one is loaded; otherwise nothing happens.
    void ShowInterstitial();
    // True when a rewarded interstitial can be shown now.
    bool IsRewardedInterstitialLoaded() const;
    // Shows the loaded rewarded interstitial; with none loaded, starts loading one.
    void ShowRewardedInterstitial();
    // Shows a loaded rewarded video; with none loaded, starts loading one.
    void ShowRewardedVideo();

    // Scenario and test hooks: adverts fill or not from now on (off also drops loaded full-screen adverts).
    void SetFill(bool on);
    // Ends the rewarded advert on screen with its reward.
    void ForceReward();
    // Closes the full-screen advert on screen without a reward.
    void CloseAll();

    // State for tests and scenarios.
    enum class FullScreen { None, Interstitial, RewardedInterstitial, RewardedVideo };
    FullScreen Showing() const { return showing_; }
    bool IsBannerShowing(AdCorner c) const;
    bool IsRectangleBannerShowing(AdCorner c) const;
    bool IsInterstitialLoaded() const;
    bool IsRewardedVideoLoaded() const;
    bool FillOn() const { return fillOn_; }
    // Seconds left before the reward of the advert on screen (0 when none counts down).
    float RewardCountdown() const;
    // Whether the close button of the full-screen advert is up.
    bool CloseButtonShown() const;
    int RewardsGiven() const { return rewards_; }

    static bool ParseCorner(const std::string& name, AdCorner& out);
    void Awake() override;
    void Update() override;
    // The back keys (Pause, EnterExit: Esc, Enter, the gamepad's B and Start) close a full-screen
    // advert once its close button shows, after every script has seen this frame's keys.
    void LateUpdate() override;
    void OnDestroy() override;
    static void Describe(FieldTable<AdNetwork>& t);

private:
    struct Slot {
        enum State { Empty, Loading, Ready } state = Empty;
        float timer = 0.0f;     // load time left, or retry wait left when Empty
        bool wanted = false;    // banners: requested on screen
    };
    struct BannerView {
        Object* root = nullptr;
        Text* title = nullptr;
        Image* background = nullptr;
    };
    enum SlotIndex { kInterstitial, kRewarded, kVideo, kSmall0, kRect0 = kSmall0 + 3, kSlotCount = kRect0 + 3 };

    void Tick(Slot& s, float dt, bool autoLoad);
    void StartLoad(Slot& s);
    void Show(FullScreen kind, Slot& s);
    void Close(bool rewarded);
    void GiveReward();
    void Refresh();
    void BuildViews();
    void FillProduct(BannerView& v, int product, bool large);
    void ApplyFillSetting();
    Slot& SlotFor(FullScreen kind);

    std::array<Slot, kSlotCount> slots_{};
    std::array<BannerView, 6> banners_{};
    Object* fullScreen_ = nullptr;
    Object* closeButton_ = nullptr;
    Text* fullTitle_ = nullptr;
    Text* fullTagline_ = nullptr;
    Text* countdown_ = nullptr;
    Image* fullArt_ = nullptr;
    Text* fullLetter_ = nullptr;
    FullScreen showing_ = FullScreen::None;
    float shownFor_ = 0.0f;
    float sinceReward_ = -1.0f;
    bool rewarded_ = false;
    bool fillOn_ = true;
    bool slow_ = false;
    int rewards_ = 0;
    int nextProduct_ = 0;
    int shownSecond_ = -1;
};

}  // namespace eng
