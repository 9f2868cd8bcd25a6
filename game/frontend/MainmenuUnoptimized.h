#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
class Object;
template <class T>
class FieldTable;
}  // namespace eng

// An older controller of the main menu with the same screens, adverts and links as Mainmenu but
// its own handler names. It re-reads the profile and re-sets every avatar on every frame, and
// indexes Panels directly (a missing entry ends the handler where it is met). The shipped menu
// uses Mainmenu.
class MainmenuUnoptimized : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    eng::RefArray<Object> Panels;
    eng::RefArray<Object> Profile_Images;
    Ref<eng::AudioSource> Music;
    Ref<eng::AudioSource> Sound;
    Ref<eng::AudioSource> PrivacyUI_Sound;
    Ref<eng::AudioSource> Car_Drift;
    Ref<eng::AudioSource> ButtonCLick_Sound;

    void Awake() override;
    void Update() override;

    void Profileset();
    // Hides every picture, then shows profiles[index] when it exists.
    void SetActiveProfile(int index, eng::RefArray<Object>& profiles);

    void Play();
    void Profile_Buttton();
    void GarageBack();
    void Reward_Button();
    void PoliceChaseMode();
    void Settings();
    void Save_Settings();
    void GameExit();
    void Exit_Game();
    void Stay_Game();
    void Exit_No();
    void Exit_Yes();
    void QuitGame();
    void CallAd();
    void MoreGame();
    void privacy();
    void Rate_Us();
    void AD();
    void Musicon();
    void MusicOff();
    void Soundon();
    void Soundoff();
    void Privacy_Sound();
    void Cardrift_Sound();
    void BUtton_Click();
    void Touch();
    void Steering();

    static void Describe(eng::FieldTable<MainmenuUnoptimized>& t);
};
