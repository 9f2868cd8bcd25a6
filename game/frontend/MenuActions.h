#pragma once
#include "game/platform/AdService.h"
#include "game/platform/CarControllerService.h"
#include "game/rewards/PrefKeys.h"

// What both menu controllers (Mainmenu and its older variant) do the same way: the advert swaps
// that go with the settings and exit screens, and the choice of driving controls.
namespace MenuActions {

// Settings open: the top-left banner and a rectangle at the bottom left replace the top-right one.
inline void SettingsAdverts() {
    AdService& ads = AdService::Instance();
    ads.ShowBanner(Corner::TopLeft);
    ads.HideBanner(Corner::TopRight);
    ads.ShowRectangleBanner(Corner::BottomLeft);
}

// The exit confirmation opens: the same swap, top-right banner hidden first.
inline void ExitAdverts() {
    AdService& ads = AdService::Instance();
    ads.HideBanner(Corner::TopRight);
    ads.ShowBanner(Corner::TopLeft);
    ads.ShowRectangleBanner(Corner::BottomLeft);
}

// Back on the home screen (settings saved, or staying in the game): only the top-right banner.
inline void HomeAdverts() {
    AdService& ads = AdService::Instance();
    ads.ShowBanner(Corner::TopRight);
    ads.HideBanner(Corner::TopLeft);
    ads.HideBanner(Corner::BottomLeft);
}

// Stores the choice under "MobileControl" first, then gives the car controller its mode.
inline void SetMobileControl(int controlValue, int controller) {
    PrefKeys::WriteInt(PrefKeys::MobileControl, controlValue);
    CarControllerService::Instance().SetTouchControlMode(controller);
}

}  // namespace MenuActions
