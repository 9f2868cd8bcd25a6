/*
 * Puts a single shared recorder in front of the advert service in use. Watch swaps it in and out;
 * while it is in, each call is first reported by name and then forwarded to inner_, whose answer
 * is returned unchanged. inner_ is set only while watching, and the forwarding methods need it.
 */
#include "game/platform/RecordingAdService.h"

namespace {

RecordingAdService& Shared() {
    static RecordingAdService service;
    return service;
}

const char* CornerName(Corner c) {
    switch (c) {
        case Corner::TopLeft:
            return "TopLeft";
        case Corner::TopRight:
            return "TopRight";
        case Corner::BottomLeft:
            return "BottomLeft";
    }
    return "";
}

}  // namespace

void RecordingAdService::Watch(Recorder record) {
    RecordingAdService& self = Shared();
    const bool watching = self.inner_ != nullptr;
    // A new recorder given while watching only replaces record_. Taking Instance() again would
    // make inner_ this very object, and each call would then recurse without end.
    if (record && !watching) {
        // Must be read before SetInstance, for the same reason.
        self.inner_ = &AdService::Instance();
        AdService::SetInstance(&self);
    } else if (!record && watching) {
        AdService::SetInstance(self.inner_);  // the house network too: Instance() is the same either way
        self.inner_ = nullptr;
    }
    self.record_ = std::move(record);
}

// Kept by hand in step with the names passed to Report below.
std::vector<std::string> RecordingAdService::CallNames() {
    return {"ShowBanner",       "ShowRectangleBanner",          "HideBanner",
            "ShowInterstitial", "IsRewardedInterstitialLoaded", "ShowRewardedInterstitial",
            "ShowRewardedVideo"};
}

// Must match the texts CornerName returns.
std::vector<std::string> RecordingAdService::CornerNames() {
    return {"TopLeft", "TopRight", "BottomLeft"};
}

void RecordingAdService::Report(std::string_view call, std::string_view corner) const {
    if (record_) record_(call, corner);
}

void RecordingAdService::ShowBanner(Corner corner) {
    Report("ShowBanner", CornerName(corner));
    inner_->ShowBanner(corner);
}

void RecordingAdService::ShowRectangleBanner(Corner corner) {
    Report("ShowRectangleBanner", CornerName(corner));
    inner_->ShowRectangleBanner(corner);
}

void RecordingAdService::HideBanner(Corner corner) {
    Report("HideBanner", CornerName(corner));
    inner_->HideBanner(corner);
}

void RecordingAdService::ShowInterstitial() {
    Report("ShowInterstitial");
    inner_->ShowInterstitial();
}

bool RecordingAdService::IsRewardedInterstitialLoaded() {
    // The query is reported as well, so asking whether an advert is loaded counts as a call.
    Report("IsRewardedInterstitialLoaded");
    return inner_->IsRewardedInterstitialLoaded();
}

void RecordingAdService::ShowRewardedInterstitial() {
    Report("ShowRewardedInterstitial");
    inner_->ShowRewardedInterstitial();
}

void RecordingAdService::ShowRewardedVideo() {
    Report("ShowRewardedVideo");
    inner_->ShowRewardedVideo();
}
