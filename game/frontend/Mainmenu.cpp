/*
 * Turns menu button presses into screen changes, adverts, links, sounds and saved choices. Awake()
 * restores normal time and Start() shows the stored avatar; after that the handlers do the work on
 * demand. Screen changes go through TogglePanel() with fixed indexes, so the order of Panels in
 * the scene must match the numbers used here. Adverts and control mode are delegated to
 * MenuActions, while density choices go straight to the preference store and are read back by
 * ShowCityDensity().
 */
#include "game/frontend/Mainmenu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "game/GameManifest.h"
#include "game/frontend/CityDensity.h"
#include "game/frontend/MenuActions.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/StoreLinks.h"
#include "game/platform/AdService.h"
#include "game/rewards/PrefKeys.h"

namespace {
// Exactly one ring stays lit when level is a valid index: level 2 of three rings gives off, off,
// on. With fewer rings than levels, all of them may end up off.
void RingLevel(eng::RefArray<eng::Object>& rings, int level) {
    for (int i = 0; i < rings.Length(); ++i) rings[i]->SetActive(i == level);
}

// Saved before the rings are touched: a broken ring costs the look, not the choice.
void SaveDensity(const char* key, eng::RefArray<eng::Object>& rings, int level) {
    // Clamped before both uses, so the stored value and the lit ring agree: a level of 5 is saved
    // as 2 and lights ring 2.
    level = std::clamp(level, CityDensity::kLow, CityDensity::kHigh);
    eng::PrefStore::Instance().SetInt(key, level);
    RingLevel(rings, level);
}
}  // namespace

void Mainmenu::Awake() {
    // The pause menu leaves the time scale at 0 when it sends the player home; every loading bar
    // and timed step of the menu runs on scaled time, so the menu always starts at normal speed.
    eng::Time::timeScale = 1.0f;
}

void Mainmenu::Start() {
    Profileset();
}

void Mainmenu::Profileset() {
    SetActiveProfile(PrefKeys::ReadInt(PrefKeys::Profile), ProfileImages);
}

// An index with no matching entry, such as -1, hides every picture and is not an error.
void Mainmenu::SetActiveProfile(int index, eng::RefArray<Object>& profiles) {
    for (int i = 0; i < profiles.Length(); ++i) profiles[i]->SetActive(i == index);
}

// The bounds check lets the handlers use their fixed indexes even when a scene has a shorter
// Panels array; that half of the screen change is then skipped.
void Mainmenu::TogglePanel(int panelIndex, bool isActive) {
    if (panelIndex >= 0 && panelIndex < Panels.Length()) Panels[panelIndex]->SetActive(isActive);
}

void Mainmenu::Play() {
    TogglePanel(10, true);
    TogglePanel(2, false);
}

// The bar's value is static and outlives the screen, so it is rewound before the next run. A bar
// still at 100 would report done on its first step.
void Mainmenu::ProfileButton() {
    RadialProgressMainmenu::currentValue = 0.0f;
    TogglePanel(0, true);
    TogglePanel(2, false);
}

// Only rewinds the garage bar; no panel is switched here.
void Mainmenu::GarageBack() {
    RadialProgressGarage::currentValue = 0.0f;
}

void Mainmenu::RewardButton() {
    TogglePanel(2, false);
    TogglePanel(1, true);
}

void Mainmenu::PoliceChaseMode() {
    TogglePanel(6, true);
    TogglePanel(3, false);
}

// The rings are refreshed on each opening, so they follow the store and not whatever state the
// scene left them in.
void Mainmenu::Settings() {
    MenuActions::SettingsAdverts();
    TogglePanel(2, false);
    TogglePanel(4, true);
    ShowCityDensity();
}

// Writes no setting itself: density choices are stored at the moment they are tapped. What happens
// here is the advert step for going home.
void Mainmenu::SaveSettings() {
    MenuActions::HomeAdverts();
}

void Mainmenu::GameExit() {
    TogglePanel(2, false);
    TogglePanel(5, true);
}

// Runs the exit adverts and does not quit by itself; ExitYes() and QuitGame() are the handlers
// that end the program directly.
void Mainmenu::ExitGame() {
    MenuActions::ExitAdverts();
}

void Mainmenu::StayGame() {
    SaveSettings();
}

// Reverses GameExit(): the confirmation goes away and home returns.
void Mainmenu::ExitNo() {
    TogglePanel(5, false);
    TogglePanel(2, true);
}

void Mainmenu::ExitYes() {
    eng::Device::Quit();
}
void Mainmenu::QuitGame() {
    eng::Device::Quit();
}

void Mainmenu::CallAd() {
    AdService::Instance().ShowRewardedVideo();
}

void Mainmenu::MoreGame() {
    OpenURL(GameManifest::Instance().moreGamesUrl);
}
void Mainmenu::Privacy() {
    OpenURL(GameManifest::Instance().privacyUrl);
}
void Mainmenu::RateUs() {
    OpenURL(GameManifest::Instance().rateUsUrl);
}
void Mainmenu::AD() {
    OpenURL(GameManifest::Instance().otherGameUrl);
}
void Mainmenu::OpenURL(const std::string& url) {
    StoreLinks::Open(url);
}

void Mainmenu::MusicOn() {
    Music->Play();
}
void Mainmenu::MusicOff() {
    Music->Pause();
}
void Mainmenu::SoundOn() {
    Sound->Play();
}
void Mainmenu::SoundOff() {
    Sound->Pause();
}

void Mainmenu::PrivacySound() {
    eng::Log("Music play");
    PrivacyUISound->Play();
}

void Mainmenu::CarDriftSound() {
    CarDriftSounds->Play();
}
void Mainmenu::ButtonClick() {
    ButtonClickSound->Play();
}

// Touch and Steering differ only in the pair they pass on: 0 and 0 here, 1 and 2 for steering. The
// first number is the stored choice, the second the car controller's mode, so the two need not be
// equal.
void Mainmenu::Touch() {
    SetMobileControl(0, 0);
}
void Mainmenu::Steering() {
    SetMobileControl(1, 2);
}

void Mainmenu::SetMobileControl(int controlValue, int controller) {
    MenuActions::SetMobileControl(controlValue, controller);
}

void Mainmenu::SetTrafficDensity(int level) {
    SaveDensity(CityDensity::kTrafficKey, TrafficRings, level);
}

void Mainmenu::SetCrowdDensity(int level) {
    SaveDensity(CityDensity::kCrowdKey, CrowdRings, level);
}

// Memory is read once and passed to both lookups, but each key falls back on its own: with only
// traffic saved, pedestrians still get the device's level.
void Mainmenu::ShowCityDensity() {
    const int memoryMB = eng::Device::SystemMemoryMB();
    RingLevel(TrafficRings, CityDensity::Traffic(memoryMB));
    RingLevel(CrowdRings, CityDensity::Crowd(memoryMB));
}

// Names here must match those the scene uses for fields and button handlers. SetActiveProfile,
// TogglePanel and SetMobileControl are not listed; in this class they are reached through the
// handlers that call them.
void Mainmenu::Describe(eng::FieldTable<Mainmenu>& t) {
    t.Field("Panels", &Mainmenu::Panels);
    t.Field("ProfileImages", &Mainmenu::ProfileImages);
    t.Field("Music", &Mainmenu::Music);
    t.Field("Sound", &Mainmenu::Sound);
    t.Field("PrivacyUISound", &Mainmenu::PrivacyUISound);
    t.Field("CarDriftSounds", &Mainmenu::CarDriftSounds);
    t.Field("ButtonClickSound", &Mainmenu::ButtonClickSound);
    t.Field("RewardSound", &Mainmenu::RewardSound);
    t.Field("rewardCam", &Mainmenu::rewardCam);
    t.Field("canvas", &Mainmenu::canvas);
    t.Field("Privacy_Panel", &Mainmenu::Privacy_Panel);
    t.Field("TrafficRings", &Mainmenu::TrafficRings);
    t.Field("CrowdRings", &Mainmenu::CrowdRings);

    t.Method("Profileset", &Mainmenu::Profileset);
    t.Method("Play", &Mainmenu::Play);
    t.Method("ProfileButton", &Mainmenu::ProfileButton);
    t.Method("GarageBack", &Mainmenu::GarageBack);
    t.Method("RewardButton", &Mainmenu::RewardButton);
    t.Method("PoliceChaseMode", &Mainmenu::PoliceChaseMode);
    t.Method("Settings", &Mainmenu::Settings);
    t.Method("SaveSettings", &Mainmenu::SaveSettings);
    t.Method("GameExit", &Mainmenu::GameExit);
    t.Method("ExitGame", &Mainmenu::ExitGame);
    t.Method("StayGame", &Mainmenu::StayGame);
    t.Method("ExitNo", &Mainmenu::ExitNo);
    t.Method("ExitYes", &Mainmenu::ExitYes);
    t.Method("QuitGame", &Mainmenu::QuitGame);
    t.Method("CallAd", &Mainmenu::CallAd);
    t.Method("MoreGame", &Mainmenu::MoreGame);
    t.Method("Privacy", &Mainmenu::Privacy);
    t.Method("RateUs", &Mainmenu::RateUs);
    t.Method("AD", &Mainmenu::AD);
    t.Method("OpenURL", &Mainmenu::OpenURL);
    t.Method("MusicOn", &Mainmenu::MusicOn);
    t.Method("MusicOff", &Mainmenu::MusicOff);
    t.Method("SoundOn", &Mainmenu::SoundOn);
    t.Method("SoundOff", &Mainmenu::SoundOff);
    t.Method("PrivacySound", &Mainmenu::PrivacySound);
    t.Method("CarDriftSound", &Mainmenu::CarDriftSound);
    t.Method("ButtonClick", &Mainmenu::ButtonClick);
    t.Method("Touch", &Mainmenu::Touch);
    t.Method("Steering", &Mainmenu::Steering);
    t.Method("SetTrafficDensity", &Mainmenu::SetTrafficDensity);
    t.Method("SetCrowdDensity", &Mainmenu::SetCrowdDensity);
    t.Method("ShowCityDensity", &Mainmenu::ShowCityDensity);
}
