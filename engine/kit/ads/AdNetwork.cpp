/*
 * Simulates an advert service with built-in house adverts: corner banners in two sizes and one
 * full-screen advert at a time. Each advert has a slot that moves between empty, loading and ready
 * on timers, which Update advances in unscaled time. Show calls only mark a banner as wanted or
 * open a ready full-screen advert, and Refresh then makes the prebuilt views match the slots and
 * showing_. Closing a full-screen advert empties its slot, so it loads again, and moves on to the
 * next product. Rewards are given at most once per showing, through the two hook functions.
 */
#include "engine/kit/ads/AdNetwork.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace eng {

namespace {

// The studio's own games, advertised in its house adverts.
struct Product {
    // The title, tagline and letter are drawn on the views, and page is the last part of the
    // product's web address. The colour fills the advert's background and tints the letter, while
    // accent fills the round logo behind that letter.
    const char* title;
    const char* tagline;
    const char* letter;
    const char* page;
    Vec4 colour;
    Vec4 accent;
};
const Product kProducts[] = {
    {"Turbo Tow Trucks", "Hook it, haul it, win the wildest tow races in town.", "T", "turbo-tow-trucks",
     {0.93f, 0.45f, 0.12f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}},
    {"Harbour Heli Rescue", "Fly night rescues over a storm-lashed harbour.", "H", "harbour-heli-rescue",
     {0.12f, 0.35f, 0.75f, 1.0f}, {0.55f, 0.85f, 1.0f, 1.0f}},
    {"Donut Dash Deluxe", "Deliver hot donuts before the glaze goes cold!", "D", "donut-dash-deluxe",
     {0.85f, 0.3f, 0.55f, 1.0f}, {1.0f, 0.8f, 0.9f, 1.0f}},
    {"Pocket Parking Pro", "Tight spots, tiny cars, big brain puzzles.", "P", "pocket-parking-pro",
     {0.15f, 0.6f, 0.3f, 1.0f}, {0.75f, 1.0f, 0.6f, 1.0f}},
};
constexpr int kProductCount = static_cast<int>(sizeof(kProducts) / sizeof(kProducts[0]));
// The order must match the AdCorner values: ParseCorner casts the index, and BuildViews uses the
// same index for names and anchors.
const char* const kCornerNames[] = {"TopLeft", "TopRight", "BottomLeft"};

Object* MakeRect(World& w, Object* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                 Vec2 size) {
    Object* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

Image* AddImage(Object* o, const char* sprite, Vec4 colour) {
    auto* img = o->AddComponent<Image>();
    img->sprite = Sprite::Load(sprite);
    // A sprite with a border is drawn sliced so that its corners keep their shape at any size;
    // without a border the image keeps its default type.
    if (!img->sprite.Empty() && img->sprite.Border() != Vec4(0.0f)) img->type = Image::Sliced;
    img->color = colour;
    return img;
}

Text* AddText(Object* o, const char* text, float size, Vec4 colour, int alignment, const char* font = "regular") {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = colour;
    t->alignment = alignment;
    t->font = font;
    return t;
}

void OpenProductPage(int product) {
    // The index is not checked, so callers must pass 0 to kProductCount - 1.
    std::string url = std::string("https://example.com/bluelight-games/") + kProducts[product].page;
    Device::OpenURL(url);
}

}  // namespace

// Returns the existing instance with the new fill setting if there is one. Otherwise it builds a
// persistent object, which World::Clear leaves alone, so adverts carry on across scene loads.
AdNetwork* AdNetwork::Create(World& world, const std::string& fill) {
    if (AdNetwork* existing = Instance.Get()) {
        existing->fill = fill;
        existing->ApplyFillSetting();
        return existing;
    }
    Object* o = world.CreateObject("AdNetwork");
    o->persistent = true;
    // Added before the AdNetwork component, so Awake finds a canvas and does not add another.
    o->AddComponent<Canvas>()->sortOrder = 32000;
    auto* ads = o->AddComponent<AdNetwork>();
    // Awake may already have run inside AddComponent with the default setting, so the requested
    // one is applied again here.
    ads->fill = fill;
    ads->ApplyFillSetting();
    return ads;
}

void AdNetwork::ApplyFillSetting() {
    if (fill != "online" && fill != "offline" && fill != "slow") {
        // An unknown word falls back to online and is written back to the field, so the warning is
        // not repeated.
        LogWarning("adverts: unknown fill setting '" + fill + "' (online, offline or slow); using online");
        fill = "online";
    }
    // A slow network still fills its adverts; the flag only makes StartLoad choose the longer
    // time, so a load already under way keeps its timer.
    slow_ = fill == "slow";
    SetFill(fill != "offline");
}

bool AdNetwork::ParseCorner(const std::string& name, AdCorner& out) {
    // For an unknown name the result is false and out is left unchanged.
    for (int i = 0; i < 3; ++i)
        if (name == kCornerNames[i]) return out = static_cast<AdCorner>(i), true;
    return false;
}

void AdNetwork::Awake() {
    // A second instance does not replace a live first one.
    if (!Instance || Instance.Get() == this) Instance = this;
    if (!GetObject().GetComponent<Canvas>()) GetObject().AddComponent<Canvas>()->sortOrder = 32000;
    // The views must exist before Refresh, which returns early without them.
    BuildViews();
    ApplyFillSetting();
    Refresh();
}

void AdNetwork::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the first
    // one reachable.
    if (Instance.Get() == this) Instance = nullptr;
}

// Builds every view once, hidden, and later calls only switch them on and fill in the product.
// FillProduct looks up "Logo", "Letter" and "Tagline" by name, so those names must stay the same
// in both places.
void AdNetwork::BuildViews() {
    World& w = GetObject().GetWorld();
    Object* root = &GetObject();
    const Vec4 white(1.0f), dark(0.08f, 0.08f, 0.1f, 1.0f);
    for (int c = 0; c < 3; ++c) {
        // The corner is also the pivot, so each banner sits inside its own corner. The y axis runs
        // downwards: (0, 0) is the top left and (0, 1) the bottom left.
        Vec2 anchor = c == 0 ? Vec2(0, 0) : c == 1 ? Vec2(1, 0) : Vec2(0, 1);
        for (int large = 0; large < 2; ++large) {
            std::string name = std::string(large ? "Rectangle_" : "Banner_") + kCornerNames[c];
            Vec2 size = large ? Vec2(300, 250) : Vec2(320, 50);
            Object* b = MakeRect(w, root, name.c_str(), anchor, anchor, anchor, Vec2(0.0f), size);
            // Small banners take indices 0 to 2 and rectangles 3 to 5; the top right rectangle is
            // 1 * 3 + 1 = 4.
            BannerView& v = banners_[static_cast<size_t>(large * 3 + c)];
            v.root = b;
            v.background = AddImage(b, "rounded", white);
            auto* btn = b->AddComponent<Button>();
            btn->clicked = [this, large, c] { OpenProductPage((nextProduct_ + large * 3 + c) % kProductCount); };
            Object* badge = MakeRect(w, b, "AdBadge", {0, 0}, {0, 0}, {0, 0}, {6, 4}, {34, 18});
            AddImage(badge, "rounded", Vec4(1.0f, 0.8f, 0.1f, 1.0f));
            AddText(MakeRect(w, badge, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "Ad", 13, dark, 4, "bold");
            if (large) {
                Object* logo = MakeRect(w, b, "Logo", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 28}, {96, 96});
                AddImage(logo, "round", white);
                AddText(MakeRect(w, logo, "Letter", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "", 56, white, 4, "bold");
                v.title = AddText(MakeRect(w, b, "Title", {0, 0}, {1, 0}, {0.5f, 0}, {0, 132}, {-20, 34}), "", 24, white, 4,
                                  "bold");
                AddText(MakeRect(w, b, "Tagline", {0, 0}, {1, 0}, {0.5f, 0}, {0, 168}, {-28, 70}), "", 16, white, 1);
            } else {
                v.title = AddText(MakeRect(w, b, "Title", {0, 0}, {1, 1}, {0.5f, 0.5f}, {22, 0}, {-56, 0}), "", 20, white, 4,
                                  "bold");
            }
            b->SetActive(false);
        }
    }

    fullScreen_ = MakeRect(w, root, "FullScreen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddImage(fullScreen_, "white", Vec4(0.02f, 0.02f, 0.05f, 0.92f));  // takes every touch under it
    Object* card = MakeRect(w, fullScreen_, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 540});
    fullArt_ = AddImage(card, "rounded", white);
    auto* install = MakeRect(w, card, "Install", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36}, {280, 76});
    AddImage(install, "rounded", Vec4(1.0f, 0.85f, 0.15f, 1.0f));
    // nextProduct_ moves on only in Close, after the advert has gone, so the button opens the same
    // product that Show put on the card.
    install->AddComponent<Button>()->clicked = [this] { OpenProductPage(nextProduct_); };
    AddText(MakeRect(w, install, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "INSTALL", 34, dark, 4, "bold");
    Object* logo = MakeRect(w, card, "Logo", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {170, 170});
    AddImage(logo, "round", white);
    fullLetter_ = AddText(MakeRect(w, logo, "Letter", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "", 100, white, 4, "bold");
    fullTitle_ = AddText(MakeRect(w, card, "Title", {0, 0}, {1, 0}, {0.5f, 0}, {0, 230}, {-40, 64}), "", 52, white, 4, "bold");
    fullTagline_ = AddText(MakeRect(w, card, "Tagline", {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {-80, 100}), "", 30, white, 1);
    AddText(MakeRect(w, fullScreen_, "AdLabel", {0, 0}, {0, 0}, {0, 0}, {24, 18}, {420, 36}), "Ad \xC2\xB7 Bluelight Games", 24,
            Vec4(0.8f, 0.8f, 0.85f, 1.0f), 3);
    countdown_ = AddText(MakeRect(w, fullScreen_, "Countdown", {1, 0}, {1, 0}, {1, 0}, {-110, 22}, {360, 44}), "", 28, white, 5);
    closeButton_ = MakeRect(w, fullScreen_, "Close", {1, 0}, {1, 0}, {1, 0}, {-24, 16}, {64, 64});
    AddImage(closeButton_, "close", white)->alphaHitTestMinimumThreshold = 0.0f;
    // Closing by hand passes no reward, so leaving a rewarded advert before its time is up gives
    // nothing.
    closeButton_->AddComponent<Button>()->clicked = [this] { Close(false); };
    closeButton_->SetActive(false);
    fullScreen_->SetActive(false);
}

// Small banners have only a background and a title; the logo, letter and tagline exist on
// rectangles alone.
void AdNetwork::FillProduct(BannerView& v, int product, bool large) {
    const Product& p = kProducts[product];
    v.background->color = p.colour;
    if (v.title) v.title->text = p.title;
    if (!large) return;
    if (Object* logo = v.root->FindChild("Logo")) {
        if (auto* img = logo->GetComponent<Image>()) img->color = p.accent;
        if (Object* letter = logo->FindChild("Letter"))
            if (auto* t = letter->GetComponent<Text>()) {
                t->text = p.letter;
                t->color = p.colour;
            }
    }
    if (Object* tag = v.root->FindChild("Tagline"))
        if (auto* t = tag->GetComponent<Text>()) t->text = p.tagline;
}

// ---- loading ----

void AdNetwork::StartLoad(Slot& s) {
    // The timer counts down to the end of the load. The duration is copied here, so changing the
    // load settings affects only later loads.
    s.state = Slot::Loading;
    s.timer = slow_ ? slowLoadSeconds : loadSeconds;
}

// Advances one slot. The same timer serves as load time while loading and as retry wait while
// empty. With 1.2 s left and frames of 0.5 s it reads 0.7, 0.2 and then -0.3, so the step happens
// on the third frame.
void AdNetwork::Tick(Slot& s, float dt, bool autoLoad) {
    if (s.state == Slot::Loading) {
        s.timer -= dt;
        if (s.timer > 0.0f) return;
        // The connection is tested when the load ends, not when it starts, so switching it off
        // during a load makes that load fail.
        if (fillOn_) {
            s.state = Slot::Ready;
        } else {
            s.state = Slot::Empty;
            s.timer = retrySeconds;
        }
        return;
    }
    // Full-screen slots pass autoLoad and refill by themselves; a banner slot loads only while
    // someone wants it, and its retry timer stands still otherwise.
    if (s.state == Slot::Empty && (autoLoad || s.wanted)) {
        s.timer -= dt;
        if (s.timer <= 0.0f) StartLoad(s);
    }
}

// Going offline throws away ready full-screen adverts, except the one on screen, and leaves ready
// banners alone. Going online cuts the retry wait to zero, so empty slots that load by themselves
// or are wanted start on the next Tick.
void AdNetwork::SetFill(bool on) {
    fillOn_ = on;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // Relies on the full-screen slots standing before kSmall0 in the array.
        bool fullScreen = i < kSmall0;
        if (on) {
            // Connection back: try again now.
            if (s.state == Slot::Empty) s.timer = 0.0f;
        } else if (fullScreen && s.state == Slot::Ready && &s != &SlotFor(showing_)) {
            s.state = Slot::Empty;
            s.timer = retrySeconds;
        }
    }
}

AdNetwork::Slot& AdNetwork::SlotFor(FullScreen kind) {
    // A stand-alone slot returned when nothing is showing. Its address matches no entry of slots_,
    // so SetFill's comparison then spares none of them.
    static Slot none;
    switch (kind) {
        case FullScreen::Interstitial: return slots_[kInterstitial];
        case FullScreen::RewardedInterstitial: return slots_[kRewarded];
        case FullScreen::RewardedVideo: return slots_[kVideo];
        default: return none;
    }
}

// ---- banners ----

void AdNetwork::ShowBanner(AdCorner corner) {
    // Skips any remaining retry wait by starting the load at once. A slot that is already ready
    // appears through Refresh in this same call.
    Slot& s = slots_[kSmall0 + static_cast<int>(corner)];
    s.wanted = true;
    if (s.state == Slot::Empty) StartLoad(s);
    Refresh();
}

void AdNetwork::ShowRectangleBanner(AdCorner corner) {
    Slot& s = slots_[kRect0 + static_cast<int>(corner)];
    s.wanted = true;
    if (s.state == Slot::Empty) StartLoad(s);
    Refresh();
}

void AdNetwork::HideBanner(AdCorner corner) {
    // Hides both sizes at the corner. The slots keep their state, so a ready banner comes back
    // without loading when it is asked for again.
    slots_[kSmall0 + static_cast<int>(corner)].wanted = false;
    slots_[kRect0 + static_cast<int>(corner)].wanted = false;
    Refresh();
}

bool AdNetwork::IsBannerShowing(AdCorner c) const {
    const Slot& s = slots_[kSmall0 + static_cast<int>(c)];
    return s.wanted && s.state == Slot::Ready;
}

bool AdNetwork::IsRectangleBannerShowing(AdCorner c) const {
    const Slot& s = slots_[kRect0 + static_cast<int>(c)];
    return s.wanted && s.state == Slot::Ready;
}

// ---- full-screen adverts ----

bool AdNetwork::IsInterstitialLoaded() const { return slots_[kInterstitial].state == Slot::Ready; }
bool AdNetwork::IsRewardedInterstitialLoaded() const {
    // Show leaves the slot ready while the advert is on screen, so the one being watched has to be
    // excluded here.
    return slots_[kRewarded].state == Slot::Ready && showing_ != FullScreen::RewardedInterstitial;
}
bool AdNetwork::IsRewardedVideoLoaded() const { return slots_[kVideo].state == Slot::Ready && showing_ != FullScreen::RewardedVideo; }

void AdNetwork::ShowInterstitial() {
    // A request while another advert is up, or before this one has loaded, is dropped and not
    // remembered.
    if (showing_ == FullScreen::None && IsInterstitialLoaded()) Show(FullScreen::Interstitial, slots_[kInterstitial]);
}

void AdNetwork::ShowRewardedInterstitial() {
    Slot& s = slots_[kRewarded];
    // If the advert is not ready, this at most starts a load; it does not open by itself
    // afterwards, so the caller has to ask again.
    if (showing_ != FullScreen::None) return;
    if (s.state == Slot::Ready) Show(FullScreen::RewardedInterstitial, s);
    else if (s.state == Slot::Empty) StartLoad(s);
}

void AdNetwork::ShowRewardedVideo() {
    Slot& s = slots_[kVideo];
    if (showing_ != FullScreen::None) return;
    if (s.state == Slot::Ready) Show(FullScreen::RewardedVideo, s);
    else if (s.state == Slot::Empty) StartLoad(s);
}

// The callers make sure that nothing else is showing and that the slot is ready. All per-showing
// state is reset here, so nothing from the previous advert carries over.
void AdNetwork::Show(FullScreen kind, Slot&) {
    showing_ = kind;
    shownFor_ = 0.0f;
    sinceReward_ = -1.0f;
    rewarded_ = false;
    // No real countdown value is negative, so -1 forces the first Update to write the text.
    shownSecond_ = -1;
    const Product& p = kProducts[nextProduct_];
    fullArt_->color = p.colour;
    fullTitle_->text = p.title;
    fullTagline_->text = p.tagline;
    fullLetter_->text = p.letter;
    fullLetter_->color = p.colour;
    if (Object* logo = fullLetter_->GetObject().Parent())
        if (auto* img = logo->GetComponent<Image>()) img->color = p.accent;
    Log(kind == FullScreen::Interstitial ? "adverts: interstitial shown"
        : kind == FullScreen::RewardedInterstitial ? "adverts: rewarded interstitial shown"
                                                    : "adverts: rewarded video shown");
    Refresh();
}

void AdNetwork::GiveReward() {
    if (rewarded_) return;
    // Set before the hook runs, so a hook that calls ForceReward closes the advert without earning
    // a second reward.
    rewarded_ = true;
    sinceReward_ = 0.0f;
    ++rewards_;
    FullScreen kind = showing_;
    Log(kind == FullScreen::RewardedVideo ? "adverts: video reward earned" : "adverts: reward earned");
    const std::function<void()>& hook = kind == FullScreen::RewardedVideo ? onUserEarnedVideoReward : onUserEarnedReward;
    // Guard turns a missing reference in the hook into a warning, so the advert's own bookkeeping
    // still completes.
    if (hook) World::Guard(this, "onUserEarnedReward", [&] { hook(); });
}

// Does nothing when no advert is showing. An interstitial gives no reward even when one is asked
// for.
void AdNetwork::Close(bool reward) {
    if (showing_ == FullScreen::None) return;
    if (reward && showing_ != FullScreen::Interstitial) GiveReward();
    Slot& s = SlotFor(showing_);
    // The next one loads by itself.
    s.state = Slot::Empty;
    // A zero timer makes the next Tick start loading, without the retry wait.
    s.timer = 0.0f;
    showing_ = FullScreen::None;
    // Wraps around: with four products, 3 is followed by 0.
    nextProduct_ = (nextProduct_ + 1) % kProductCount;
    Refresh();
}

void AdNetwork::ForceReward() {
    // Ends a rewarded advert early with its reward, as if it had been watched; other states are
    // left alone.
    if (showing_ == FullScreen::RewardedInterstitial || showing_ == FullScreen::RewardedVideo) Close(true);
}

// Closes the full-screen advert without a reward; banners stay up.
void AdNetwork::CloseAll() { Close(false); }

float AdNetwork::RewardCountdown() const {
    if (showing_ != FullScreen::RewardedInterstitial && showing_ != FullScreen::RewardedVideo) return 0.0f;
    // With rewardSeconds at 5 and the advert up for 3.2 s this gives 1.8; it is 0 once the reward
    // has been given.
    return rewarded_ ? 0.0f : std::max(0.0f, rewardSeconds - shownFor_);
}

bool AdNetwork::CloseButtonShown() const { return closeButton_ && closeButton_->ActiveSelf() && showing_ != FullScreen::None; }

void AdNetwork::Update() {
    // Unscaled time keeps loads and countdowns going while the game's own clock is slowed or
    // stopped.
    float dt = Time::unscaledDeltaTime;
    Tick(slots_[kInterstitial], dt, true);
    Tick(slots_[kRewarded], dt, true);
    Tick(slots_[kVideo], dt, true);
    bool bannersBefore[6], bannersAfter[6];
    // Treats the six slots from kSmall0 on as the banners, so small and rectangle slots must be
    // consecutive. The states before and after ticking are compared so that Refresh runs only when
    // a banner appears or goes.
    for (int i = 0; i < 6; ++i) bannersBefore[i] = slots_[static_cast<size_t>(kSmall0 + i)].wanted && slots_[static_cast<size_t>(kSmall0 + i)].state == Slot::Ready;
    for (int i = 0; i < 6; ++i) Tick(slots_[static_cast<size_t>(kSmall0 + i)], dt, false);
    bool changed = false;
    for (int i = 0; i < 6; ++i) {
        bannersAfter[i] = slots_[static_cast<size_t>(kSmall0 + i)].wanted && slots_[static_cast<size_t>(kSmall0 + i)].state == Slot::Ready;
        changed = changed || bannersAfter[i] != bannersBefore[i];
    }

    if (showing_ != FullScreen::None) {
        shownFor_ += dt;
        bool rewardedKind = showing_ != FullScreen::Interstitial;
        if (rewardedKind && !rewarded_ && shownFor_ >= rewardSeconds) GiveReward();
        // The reward hook may have closed the advert, so showing_ is tested again here and once
        // more below, after the automatic close.
        if (rewarded_ && showing_ != FullScreen::None) {
            sinceReward_ += dt;
            // A negative autoCloseAfterReward turns the automatic close off, and the advert then
            // waits for the player.
            if (autoCloseAfterReward >= 0.0f && sinceReward_ >= autoCloseAfterReward) Close(false);
        }
        if (showing_ != FullScreen::None) {
            // Rounded up, so 1.8 s left reads as 2 and the text does not show 0 before the reward
            // comes. The text is rewritten only when this number changes. Once the reward is
            // earned, and for interstitials, it is 0, which writes the final or empty text a
            // single time.
            int second = rewardedKind && !rewarded_ ? static_cast<int>(std::ceil(rewardSeconds - shownFor_)) : 0;
            if (second != shownSecond_) {
                shownSecond_ = second;
                char buf[24];
                if (rewardedKind && !rewarded_) std::snprintf(buf, sizeof buf, "Reward in %d s", second);
                else if (rewardedKind) std::snprintf(buf, sizeof buf, "Reward earned");
                else buf[0] = 0;
                countdown_->text.assign(buf);
            }
            // Rewarded adverts can be closed from the start, at the price of the reward; an
            // interstitial holds the player until its delay has passed.
            bool closeUp = rewardedKind ? true : shownFor_ >= interstitialCloseDelay;
            if (closeButton_->ActiveSelf() != closeUp) closeButton_->SetActive(closeUp);
        }
    }
    if (changed) Refresh();
}

void AdNetwork::LateUpdate() {
    // The keys work only while the close button is up, so they cannot skip an interstitial's
    // delay.
    if (CloseButtonShown() && (Input::Pressed(Action::Pause) || Input::Pressed(Action::EnterExit))) Close(false);
}

void AdNetwork::Refresh() {
    // Banner calls may arrive before Awake has built the views; the wanted flags are kept and
    // Awake's own Refresh applies them.
    if (!fullScreen_) return;
    for (int large = 0; large < 2; ++large)
        for (int c = 0; c < 3; ++c) {
            BannerView& v = banners_[static_cast<size_t>(large * 3 + c)];
            bool on = large ? IsRectangleBannerShowing(static_cast<AdCorner>(c)) : IsBannerShowing(static_cast<AdCorner>(c));
            // Filled only as the view goes from hidden to shown, so a visible banner keeps its
            // product. The offset gives the three corners of one size different products: with
            // nextProduct_ at 2, the small banners show 2, 3 and 0.
            if (on && !v.root->ActiveSelf()) FillProduct(v, (nextProduct_ + large * 3 + c) % kProductCount, large != 0);
            if (v.root->ActiveSelf() != on) v.root->SetActive(on);
        }
    bool full = showing_ != FullScreen::None;
    if (fullScreen_->ActiveSelf() != full) fullScreen_->SetActive(full);
    // Hidden between adverts, so the next interstitial starts without a close button.
    if (!full) closeButton_->SetActive(false);
}

// Registers the settings and calls under text names. Calling SetFill switches the connection at
// once but leaves the fill text and the slow setting as they are; a changed fill text takes effect
// only when ApplyFillSetting runs.
void AdNetwork::Describe(FieldTable<AdNetwork>& t) {
    t.Field("fill", &AdNetwork::fill);
    t.Field("loadSeconds", &AdNetwork::loadSeconds);
    t.Field("slowLoadSeconds", &AdNetwork::slowLoadSeconds);
    t.Field("retrySeconds", &AdNetwork::retrySeconds);
    t.Field("interstitialCloseDelay", &AdNetwork::interstitialCloseDelay);
    t.Field("rewardSeconds", &AdNetwork::rewardSeconds);
    t.Field("autoCloseAfterReward", &AdNetwork::autoCloseAfterReward);
    t.Method("SetFill", &AdNetwork::SetFill);
    t.Method("ForceReward", &AdNetwork::ForceReward);
    t.Method("CloseAll", &AdNetwork::CloseAll);
    t.Method("ShowInterstitial", &AdNetwork::ShowInterstitial);
    t.Method("ShowRewardedInterstitial", &AdNetwork::ShowRewardedInterstitial);
    t.Method("ShowRewardedVideo", &AdNetwork::ShowRewardedVideo);
}

}  // namespace eng
