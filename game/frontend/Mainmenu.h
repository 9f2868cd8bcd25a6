#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
class Object;
template <class T>
class FieldTable;
}  // namespace eng

// Controller of the main menu scene: owns its twelve screens, the menu's sounds and the objects
// the daily reward screen needs, and serves the menu buttons (screen changes, links, music and
// sound switches, control mode, quitting, and the adverts that go with each screen).
//
// Screens (Panels index): 0 profile, 1 daily reward, 2 home, 3 mode selection, 4 settings,
// 5 exit confirmation, 6 loading before gameplay, 7 garage, 8 loading before the first daily
// reward, 9 loading back home after a profile change, 10 loading before the garage,
// 11 loading at scene entry.
//
// Opening settings also rings the city density levels in force (the saved traffic and
// pedestrian choices, or the device's default).
class Mainmenu : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    eng::RefArray<Object> Panels;
    eng::RefArray<Object> ProfileImages;  // home screen avatars, one per profile index
    Ref<eng::AudioSource> Music;
    Ref<eng::AudioSource> Sound;
    Ref<eng::AudioSource> PrivacyUISound;
    Ref<eng::AudioSource> CarDriftSounds;
    Ref<eng::AudioSource> ButtonClickSound;
    Ref<eng::AudioSource> RewardSound;  // played by the daily reward calendar on a claim
    Ref<Object> rewardCam;              // camera of the daily reward screen
    Ref<Object> canvas;                 // carries the menu canvas (overlay 0 / camera 1)
    Ref<Object> Privacy_Panel;          // privacy notice of the first run
    // Settings: the "Selected" rings of the LOW, MEDIUM and HIGH options of traffic and of
    // pedestrians, by level.
    eng::RefArray<Object> TrafficRings;
    eng::RefArray<Object> CrowdRings;

    void Awake() override;
    void Start() override;

    // Shows the home screen avatar of the stored profile.
    void Profileset();
    // Shows profiles[index] and hides the others.
    void SetActiveProfile(int index, eng::RefArray<Object>& profiles);
    // Shows or hides Panels[panelIndex]; an index outside Panels does nothing.
    void TogglePanel(int panelIndex, bool isActive);

    void Play();
    void ProfileButton();
    void GarageBack();
    void RewardButton();
    void PoliceChaseMode();
    void Settings();
    void SaveSettings();
    void GameExit();
    void ExitGame();
    void StayGame();
    void ExitNo();
    void ExitYes();
    void QuitGame();
    void CallAd();
    void MoreGame();
    void Privacy();
    void RateUs();
    void AD();
    void OpenURL(const std::string& url);
    void MusicOn();
    void MusicOff();
    void SoundOn();
    void SoundOff();
    void PrivacySound();
    void CarDriftSound();
    void ButtonClick();
    void Touch();
    void Steering();
    // Stores the choice under "MobileControl" and gives the car controller its mode.
    void SetMobileControl(int controlValue, int controller);
    // Saves how busy the city is, 0 low to 2 high (clamped), under "TrafficDensity" /
    // "CrowdDensity" and rings that option; the city reads it when the gameplay scene starts.
    void SetTrafficDensity(int level);
    void SetCrowdDensity(int level);
    // Rings the traffic and pedestrian levels in force: the saved ones (clamped), else the
    // level the device's memory gets.
    void ShowCityDensity();

    static void Describe(eng::FieldTable<Mainmenu>& t);
};
