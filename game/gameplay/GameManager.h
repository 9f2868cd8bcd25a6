#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Sprite.h"

namespace eng {
class AudioSource;
class HelicopterFlight;
class Object;
class Slider;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

class VehicleEntry;

// Controller of the gameplay scene: places the chosen vehicle, thins the scenery on small
// devices, keeps the player marker on the current vehicle, serves the pause menu and the music
// buttons, and takes the player into and out of the car, the helicopter and the car rig (through
// the Boarding routines).
class GameManager : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    template <class T>
    using RefArray = eng::RefArray<T>;
    using Object = eng::Object;

    // The controller of the loaded gameplay scene; absent once that scene is gone.
    static inline Ref<GameManager> Instance;
    // Index of the current level, 0 to 4.
    static inline int LevelNo = 0;
    // Set when the player asks to board the helicopter; the reward hook boards it.
    static inline bool Chopperget = false;
    // Memory in megabytes at or below which the scenery is thinned.
    static constexpr int RAM_THRESHOLD_1 = 4096;
    // Called as an attempt at level 2 begins, before its start sequence; installed at start-up
    // (the death counter of the health hook starts again there).
    static inline void (*OnLevel2Attempt)() = nullptr;

    // The scene's vehicle entry system (DriveExitSys), through the part the controller reads.
    Ref<VehicleEntry> DriveExitSys;
    Ref<eng::Slider> HelicopterCanvas;  // the propeller slider of the helicopter's canvas
    Ref<Object> Thirdperson;
    Ref<Object> CarCam;
    Ref<Object> CarControls;
    Ref<Object> Thirdperson_Control;
    Ref<Object> CarCanvas;
    Ref<Object> ThirdpersonController_Cam;
    Ref<Object> Dive_Btn;
    Ref<Object> Exit_Btn;
    Ref<Object> CarRig;
    Ref<eng::Component> CarController;
    Ref<Object> Chopperbtn_Drive;
    Ref<Object> Chopperbtn_Exit;
    Ref<Object> Chopper_Controller;
    Ref<Object> Chopper_Cam;
    Ref<eng::HelicopterFlight> HelicopterFlight;
    Ref<Object> ENV;
    RefArray<Object> Players;
    Ref<Object> SirenON_Button;
    Ref<Object> SirenOFF_Button;
    Ref<eng::AudioSource> Police_Siren;
    Ref<eng::AudioSource> Indicator_Sound;
    Ref<Object> Helicoptermove_Joystick;
    eng::Sprite Race_ON, Brake_ON, Right_ON, Left_ON, Race_OFF, Brake_OFF, Left_OFF, Right_OFF;
    Ref<Object> Race_Btn, Brake_Btn, Left_Btn, Right_Btn;
    Ref<Object> LeftINd_OFF, RightINd_OFF, LeftINd_ON, RightINd_ON;
    Ref<Object> Player_Transform;
    RefArray<Object> Levels;
    RefArray<Object> LevelSart_Timelines;
    RefArray<Object> LevelEnd_Timelines;
    RefArray<Object> Player_Level_Position;
    RefArray<Object> Player_LevelEnd_Position;
    RefArray<Object> Player_in_Cutscene_Position;
    RefArray<Object> AI_Car;
    Ref<Object> Hud_Navigation_canvas;
    Ref<Object> Level_Cubes;
    Ref<Object> Minimap;
    Ref<Object> Complete_Panel;
    Ref<Object> fade_panel;
    Ref<eng::AudioSource> GamePlay_Bg;
    Ref<eng::AudioSource> Lvl1Chasing_Bg;
    Ref<eng::AudioSource> Traffic_Horn;
    Ref<Object> Mission_Panel;
    RefArray<Object> Mission_Text;
    Ref<Object> Black_Panel;
    Ref<Object> arrested_Text;
    Ref<Object> EnemiesL2;
    Ref<Object> ArrowsL2;
    RefArray<Object> PathArrowL2;
    Ref<eng::AudioSource> Scream_Sound;
    RefArray<Object> Police_Station_Door;
    Ref<Object> RobberBike_L3;
    Ref<eng::AudioSource> ManShout, GirlShout;
    RefArray<eng::AudioSource> Lvl_Instruction_Voice;
    Ref<Object> Arrow;
    Ref<Object> thief_Car;
    Ref<Object> NoInternet_Panel;
    Ref<Object> BgMusicON_Btn, BgMusicOFF_Btn;
    Ref<Object> LvlMusicON_Btn, LvlMusicOFF_Btn;
    Ref<eng::Text> Level_Score, Total_Score;
    Ref<Object> Trees;
    Ref<Object> Crow_Flock;
    RefArray<Object> Traffic_Component;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Places the garage's chosen vehicle at the spawn point (LevelData::Spawn).
    void InitializePlayer();
    // Thins the scenery when the device has RAM_THRESHOLD_1 megabytes or less.
    void SetQualitySettings(int systemMemorySize);
    // Shows the leave-helicopter button and the flight joystick as the helicopter allows.
    void UpdateHelicopterControls();
    // Moves the player marker onto the current car, quad bike or helicopter.
    void UpdatePlayerTransform();

    void Pause();
    void Resume();
    void Replay();
    void Home();
    void Next();
    void Music_ON();
    void Music_OFF();
    void LvlMusic_ON();
    void LvlMusic_OFF();

    // Seats the player in DriveExitSys::currentCar through the seating sequence.
    void Sitting_In_Car();
    eng::Sequence Waitfor_Sitting_Animation();
    // Asks for a rewarded advert to board the helicopter.
    void Drive_Chopper();
    // Boards the helicopter (after the reward).
    void ChopperDrive();
    void Exit_Chopper();
    // Enter and leave the fixed car rig.
    void Drive_Car();
    void Exit_Car();

    // ---- mission offer, level start and completion, pedals (GameManagerLevels.cpp) ----
    // Closes the offer and starts the level of LevelNo.
    void Mission_Accept();
    // Closes the offer and gives the free roam back.
    void Missin_Reject();
    // Activates the level of LevelNo and starts its start sequence.
    void Level_Start();
    eng::Sequence Start_Lvl1();
    eng::Sequence Start_Lvl2();
    eng::Sequence Start_Lvl3();
    eng::Sequence Start_Lvl4();
    eng::Sequence Start_Lvl5();
    // Starts the completion sequence of the level in LevelNo (none outside 0..4).
    void Complete();
    // Ends level 2 (the third death of the fight).
    void completeL2();
    eng::Sequence CompleteL1();
    eng::Sequence BeforeCompleteL2();
    eng::Sequence CompleteL2();
    eng::Sequence CompleteL3();
    eng::Sequence CompleteL4();
    eng::Sequence CompleteL5();
    // Shows the balance, adds 500 to "totalcash" and shows the award.
    void CashAward();
    void Race_DOWN();
    void Race_UP();
    void Brake_DOWN();
    void Brake_Up();
    void Left_DOWN();
    void Left_UP();
    void Right_DOWN();
    void Right_UP();
    // Touch buttons ("MobileControl" 0, mode 0) and steering wheel ("MobileControl" 1, mode 2).
    void Touch();
    void Steering();
    // Registers the handlers above.
    static void DescribeLevels(eng::FieldTable<GameManager>& t);

    static void Describe(eng::FieldTable<GameManager>& t);

private:
    // The shared start and completion sequences, timed by LevelData.
    eng::Sequence StartLevel(int k);
    eng::Sequence CompleteLevel(int k, int endMarker);
};
