/*
 * Drives a main menu by turning entries of Panels on and off, with Panels[2] as the screen that
 * several handlers leave and Exit_No returns to. No field records which screen is open, so a
 * handler that shows one panel also has to hide the one before it. Loading bars make their own
 * next switch when full; this code only sets two of their static values back to 0. Advert layouts
 * go through MenuActions and outside links through StoreLinks.
 */
#include "game/frontend/MainmenuUnoptimized.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/GameManifest.h"
#include "game/frontend/MenuActions.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/StoreLinks.h"
#include "game/platform/AdService.h"
#include "game/rewards/PrefKeys.h"

void MainmenuUnoptimized::Awake() {
    // The time scale is global and the loading bars count scaled time, so a scale of 0 left by an
    // earlier scene would hold them still.
    eng::Time::timeScale = 1.0f;
}

void MainmenuUnoptimized::Update() {
    Profileset();
}

void MainmenuUnoptimized::Profileset() {
    SetActiveProfile(PrefKeys::ReadInt(PrefKeys::Profile), Profile_Images);
}

// Clearing first leaves at most one picture on. With four pictures, index 3 shows the last one,
// while 4 or -1 leaves all of them hidden. The loop has no null test, so the entries must be set.
void MainmenuUnoptimized::SetActiveProfile(int index, eng::RefArray<Object>& profiles) {
    for (auto& p : profiles) p->SetActive(false);
    if (index >= 0 && index < profiles.Length()) profiles[index]->SetActive(true);
}

// Panels[10] holds the garage loading bar, which swaps itself for Panels[7] when full. The bar's
// value is not reset here but in GarageBack.
void MainmenuUnoptimized::Play() {
    Panels[10]->SetActive(true);
    Panels[2]->SetActive(false);
}

void MainmenuUnoptimized::Profile_Buttton() {
    // Panels[0] leads through Profile::Save to Panels[9], whose bar counts this static value.
    // Without the reset a second visit would start from the old progress.
    RadialProgressMainmenu::currentValue = 0.0f;
    Panels[0]->SetActive(true);
    Panels[2]->SetActive(false);
}

void MainmenuUnoptimized::GarageBack() {
    RadialProgressGarage::currentValue = 0.0f;
}

void MainmenuUnoptimized::Reward_Button() {
    Panels[2]->SetActive(false);
    Panels[1]->SetActive(true);
}

void MainmenuUnoptimized::PoliceChaseMode() {
    Panels[6]->SetActive(true);
    Panels[3]->SetActive(false);
}

void MainmenuUnoptimized::Settings() {
    MenuActions::SettingsAdverts();
    Panels[2]->SetActive(false);
    Panels[4]->SetActive(true);
}

// Changes adverts only: no panel is switched and no setting is stored here.
void MainmenuUnoptimized::Save_Settings() {
    MenuActions::HomeAdverts();
}

void MainmenuUnoptimized::GameExit() {
    Panels[2]->SetActive(false);
    Panels[5]->SetActive(true);
}

void MainmenuUnoptimized::Exit_Game() {
    MenuActions::ExitAdverts();
}

void MainmenuUnoptimized::Stay_Game() {
    Save_Settings();
}

void MainmenuUnoptimized::Exit_No() {
    Panels[5]->SetActive(false);
    Panels[2]->SetActive(true);
}

void MainmenuUnoptimized::Exit_Yes() {
    eng::Device::Quit();
}
void MainmenuUnoptimized::QuitGame() {
    eng::Device::Quit();
}
void MainmenuUnoptimized::CallAd() {
    AdService::Instance().ShowRewardedVideo();
}

// The result of Open is dropped in the link handlers, so a refused address leaves just a log line
// and the menu stays as it is.
void MainmenuUnoptimized::MoreGame() {
    StoreLinks::Open(GameManifest::Instance().moreGamesUrl);
}
void MainmenuUnoptimized::privacy() {
    StoreLinks::Open(GameManifest::Instance().privacyUrl);
}
void MainmenuUnoptimized::Rate_Us() {
    StoreLinks::Open(GameManifest::Instance().rateUsUrl);
}
void MainmenuUnoptimized::AD() {
    StoreLinks::Open(GameManifest::Instance().otherGameUrl);
}

void MainmenuUnoptimized::Musicon() {
    Music->Play();
}
void MainmenuUnoptimized::MusicOff() {
    Music->Pause();
}
void MainmenuUnoptimized::Soundon() {
    Sound->Play();
}
void MainmenuUnoptimized::Soundoff() {
    Sound->Pause();
}

void MainmenuUnoptimized::Privacy_Sound() {
    eng::Log("Music play");
    PrivacyUI_Sound->Play();
}

void MainmenuUnoptimized::Cardrift_Sound() {
    Car_Drift->Play();
}
void MainmenuUnoptimized::BUtton_Click() {
    ButtonCLick_Sound->Play();
}

void MainmenuUnoptimized::Touch() {
    MenuActions::SetMobileControl(0, 0);
}

// The stored number and the controller mode differ here: 1 goes to the preferences and 2 to the
// car controller, while Touch uses 0 for both.
void MainmenuUnoptimized::Steering() {
    MenuActions::SetMobileControl(1, 2);
}

// The strings repeat the member names letter by letter, odd spellings included. SetActiveProfile
// is not registered; it is reached through Profileset.
void MainmenuUnoptimized::Describe(eng::FieldTable<MainmenuUnoptimized>& t) {
    using M = MainmenuUnoptimized;
    t.Field("Panels", &M::Panels);
    t.Field("Profile_Images", &M::Profile_Images);
    t.Field("Music", &M::Music);
    t.Field("Sound", &M::Sound);
    t.Field("PrivacyUI_Sound", &M::PrivacyUI_Sound);
    t.Field("Car_Drift", &M::Car_Drift);
    t.Field("ButtonCLick_Sound", &M::ButtonCLick_Sound);

    t.Method("Profileset", &M::Profileset);
    t.Method("Play", &M::Play);
    t.Method("Profile_Buttton", &M::Profile_Buttton);
    t.Method("GarageBack", &M::GarageBack);
    t.Method("Reward_Button", &M::Reward_Button);
    t.Method("PoliceChaseMode", &M::PoliceChaseMode);
    t.Method("Settings", &M::Settings);
    t.Method("Save_Settings", &M::Save_Settings);
    t.Method("GameExit", &M::GameExit);
    t.Method("Exit_Game", &M::Exit_Game);
    t.Method("Stay_Game", &M::Stay_Game);
    t.Method("Exit_No", &M::Exit_No);
    t.Method("Exit_Yes", &M::Exit_Yes);
    t.Method("QuitGame", &M::QuitGame);
    t.Method("CallAd", &M::CallAd);
    t.Method("MoreGame", &M::MoreGame);
    t.Method("privacy", &M::privacy);
    t.Method("Rate_Us", &M::Rate_Us);
    t.Method("AD", &M::AD);
    t.Method("Musicon", &M::Musicon);
    t.Method("MusicOff", &M::MusicOff);
    t.Method("Soundon", &M::Soundon);
    t.Method("Soundoff", &M::Soundoff);
    t.Method("Privacy_Sound", &M::Privacy_Sound);
    t.Method("Cardrift_Sound", &M::Cardrift_Sound);
    t.Method("BUtton_Click", &M::BUtton_Click);
    t.Method("Touch", &M::Touch);
    t.Method("Steering", &M::Steering);
}
