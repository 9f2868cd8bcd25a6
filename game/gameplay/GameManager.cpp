/*
 * Runs the gameplay scene from start to exit and hands the player over between walking and
 * vehicles. Start publishes the controller through Instance, places the chosen player object and
 * trims the scenery by device memory; after that, Update refreshes the helicopter buttons and
 * copies the current vehicle's pose to the player marker. The menu handlers work on state that
 * outlasts a single call: the advert banners and the time scale. Boarding is passed on to the
 * Boarding routines, which receive this controller and, for the seating, the vehicle entry system.
 * Describe registers the fields and handlers by name, so it has to follow changes in the header.
 */
#include "game/gameplay/GameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/Boarding.h"
#include "game/frontend/CityDensity.h"
#include "game/gameplay/LevelData.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/platform/AdService.h"

using eng::Object;

void GameManager::OnEnable() {
    ENV->SetActive(true);
}

void GameManager::Start() {
    Instance = this;
    AdService& ads = AdService::Instance();
    // The banner pair is the mirror image of the one in Home: play shows the top left and hides
    // the top right, and leaving for the menu swaps them.
    ads.ShowBanner(Corner::TopLeft);
    ads.HideBanner(Corner::TopRight);
    GamePlay_Bg->Play();
    Level_Cubes->SetActive(true);
    eng::Time::targetFrameRate = 60;
    InitializePlayer();
    SetQualitySettings(eng::Device::SystemMemoryMB());
}

void GameManager::Update() {
    UpdateHelicopterControls();
    UpdatePlayerTransform();
}

void GameManager::InitializePlayer() {
    // The garage's choice is used as an index as it stands, so it must lie within Players, which
    // Describe registers with at least five entries. Only the chosen object is switched on here;
    // the others keep whatever state the scene gave them.
    Object& player = *Players[VehicleSelection::_index];
    player.SetActive(true);
    player.SetPosition(eng::Vec3(LevelData::Spawn[0], LevelData::Spawn[1], LevelData::Spawn[2]));
    player.SetEulerAngles(eng::Vec3(0.0f));
}

void GameManager::SetQualitySettings(int systemMemorySize) {
    // The limit itself counts as small: 4096 goes on to the thinning, 4097 returns at once.
    // Nothing below is ever switched back on by this method, so a second call with a larger size
    // does not restore the scenery.
    if (systemMemorySize > RAM_THRESHOLD_1) return;
    Trees->SetActive(false);
    Traffic_Component[0]->SetActive(false);
    Traffic_Component[1]->SetActive(false);
    Traffic_Component[2]->SetActive(false);
    Crow_Flock->SetActive(false);
    // The pavements' crowds thinned too (the traffic groups are off already).
    CityDensity::ThinForSmallDevice();
}

void GameManager::UpdateHelicopterControls() {
    // With the flight component off, both controls keep their last state.
    if (!HelicopterFlight->Enabled()) return;
    // The slider must stand at exactly zero before the player may get out; a value of 0.1 still
    // hides the button.
    Chopperbtn_Exit->SetActive(HelicopterCanvas->Value() == 0.0f);
    // The bound is exclusive: at a height of 20 the joystick is hidden, at 20.5 it shows.
    Helicoptermove_Joystick->SetActive(HelicopterFlight->EffectiveHeight() > 20.0f);
}

namespace {
// Copies position and rotation only; scale and parent stay those of the target, so the marker
// follows without being attached to the vehicle.
void CopyPose(const Object& from, Object& to) {
    to.SetPosition(from.Position());
    to.SetRotation(from.Rotation());
}
}  // namespace

// The three tests are independent and run in order, so the last vehicle that is set wins: with
// both a car and a helicopter current, the marker ends on the helicopter. With none set it stays
// where it was.
void GameManager::UpdatePlayerTransform() {
    if (VehicleEntry::currentCar) CopyPose(*VehicleEntry::currentCar, *Player_Transform);
    if (VehicleEntry::CurrentQaurd) CopyPose(*VehicleEntry::CurrentQaurd, *Player_Transform);
    if (DriveExitSys->CurrentHelicopter) CopyPose(*DriveExitSys->CurrentHelicopter, *Player_Transform);
}

// ---- pause and navigation ----

void GameManager::Pause() {
    // Stays at zero until Resume or Replay sets it back to 1.
    eng::Time::timeScale = 0.0f;
    Minimap->SetActive(false);
    AdService::Instance().ShowInterstitial();
    AdService::Instance().ShowRectangleBanner(Corner::BottomLeft);
}

void GameManager::Resume() {
    eng::Time::timeScale = 1.0f;
    Minimap->SetActive(true);
    AdService::Instance().HideBanner(Corner::BottomLeft);
}

void GameManager::Replay() {
    // Replay can be chosen while Pause holds the time scale at 0, so the scale is set back before
    // the scene is loaded again.
    eng::Time::timeScale = 1.0f;
    AdService::Instance().HideBanner(Corner::BottomLeft);
    eng::SceneManager::LoadScene("GamePlay");
}

void GameManager::Home() {
    AdService& ads = AdService::Instance();
    ads.HideBanner(Corner::BottomLeft);
    ads.HideBanner(Corner::TopLeft);
    ads.ShowBanner(Corner::TopRight);
    eng::SceneManager::LoadScene("Mainmenu");
}

void GameManager::Next() {
    // This corner's banner is shown by the level completion sequences as well as by Pause, so it
    // must also be taken down on the way to the next level. LevelNo is not changed here.
    AdService::Instance().HideBanner(Corner::BottomLeft);
    eng::SceneManager::LoadScene("GamePlay");
}

void GameManager::Music_ON() {
    GamePlay_Bg->Play();
}
void GameManager::Music_OFF() {
    GamePlay_Bg->Pause();
}
void GameManager::LvlMusic_ON() {
    Lvl1Chasing_Bg->Play();
}
void GameManager::LvlMusic_OFF() {
    Lvl1Chasing_Bg->Pause();
}

// ---- boarding ----

void GameManager::Sitting_In_Car() {
    // Returns at once; the boarding itself happens later, inside the sequence.
    StartSequence(Waitfor_Sitting_Animation());
}

// Takes two steps: BeginSeating after a wait of 1, SeatInCar after 5 more, so the player has the
// wheel at 6. The current car is looked up by the Boarding routines at each step, so it must stay
// set throughout. As a member coroutine it holds only a pointer to the controller, which must
// outlive the waits.
eng::Sequence GameManager::Waitfor_Sitting_Animation() {
    co_await eng::Wait(1);
    eng::Log("Cars_rewardGet");
    Boarding::BeginSeating(*this, *DriveExitSys);
    co_await eng::Wait(5);
    Boarding::SeatInCar(*this, *DriveExitSys);
}

void GameManager::Drive_Chopper() {
    // Raised before the advert is asked for, so the request is already on record when a reward
    // arrives. Nothing is boarded here; that is left to ChopperDrive.
    Chopperget = true;
    AdService& ads = AdService::Instance();
    if (ads.IsRewardedInterstitialLoaded())
        ads.ShowRewardedInterstitial();
    else
        NoInternet_Panel->SetActive(true);
}

void GameManager::ChopperDrive() {
    eng::Log("Chopper_rewardGet");
    // Boards straight away, without a seating wait and without testing Chopperget itself.
    Boarding::BoardHelicopter(*this);
}

void GameManager::Exit_Chopper() {
    Boarding::LeaveHelicopter(*this);
}

void GameManager::Drive_Car() {
    Boarding::EnterRig(*this);
}

void GameManager::Exit_Car() {
    Boarding::LeaveRig(*this);
}

// ---- registration ----

void GameManager::Describe(eng::FieldTable<GameManager>& t) {
    t.Static("Instance", &Instance);
    t.Static("LevelNo", &LevelNo);
    t.Static("Chopperget", &Chopperget);

    t.Field("DriveExitSys", &GameManager::DriveExitSys);
    t.Field("HelicopterCanvas", &GameManager::HelicopterCanvas);
    t.Field("Thirdperson", &GameManager::Thirdperson);
    t.Field("CarCam", &GameManager::CarCam);
    t.Field("CarControls", &GameManager::CarControls);
    t.Field("Thirdperson_Control", &GameManager::Thirdperson_Control);
    t.Field("CarCanvas", &GameManager::CarCanvas);
    t.Field("ThirdpersonController_Cam", &GameManager::ThirdpersonController_Cam);
    t.Field("Dive_Btn", &GameManager::Dive_Btn);
    t.Field("Exit_Btn", &GameManager::Exit_Btn);
    t.Field("CarRig", &GameManager::CarRig);
    t.Field("CarController", &GameManager::CarController);
    t.Field("Chopperbtn_Drive", &GameManager::Chopperbtn_Drive);
    t.Field("Chopperbtn_Exit", &GameManager::Chopperbtn_Exit);
    t.Field("Chopper_Controller", &GameManager::Chopper_Controller);
    t.Field("Chopper_Cam", &GameManager::Chopper_Cam);
    t.Field("HelicopterFlight", &GameManager::HelicopterFlight);
    t.Field("ENV", &GameManager::ENV);
    // The minimum lengths match the indices used in code. The level arrays ask for five because
    // LevelNo runs from 0 to 4.
    t.Field("Players", &GameManager::Players).MinLength(5);
    t.Field("SirenON_Button", &GameManager::SirenON_Button);
    t.Field("SirenOFF_Button", &GameManager::SirenOFF_Button);
    t.Field("Police_Siren", &GameManager::Police_Siren);
    t.Field("Indicator_Sound", &GameManager::Indicator_Sound);
    t.Field("Helicoptermove_Joystick", &GameManager::Helicoptermove_Joystick);
    t.Field("Race_ON", &GameManager::Race_ON);
    t.Field("Brake_ON", &GameManager::Brake_ON);
    t.Field("Right_ON", &GameManager::Right_ON);
    t.Field("Left_ON", &GameManager::Left_ON);
    t.Field("Race_OFF", &GameManager::Race_OFF);
    t.Field("Brake_OFF", &GameManager::Brake_OFF);
    t.Field("Left_OFF", &GameManager::Left_OFF);
    t.Field("Right_OFF", &GameManager::Right_OFF);
    t.Field("Race_Btn", &GameManager::Race_Btn);
    t.Field("Brake_Btn", &GameManager::Brake_Btn);
    t.Field("Left_Btn", &GameManager::Left_Btn);
    t.Field("Right_Btn", &GameManager::Right_Btn);
    t.Field("LeftINd_OFF", &GameManager::LeftINd_OFF);
    t.Field("RightINd_OFF", &GameManager::RightINd_OFF);
    t.Field("LeftINd_ON", &GameManager::LeftINd_ON);
    t.Field("RightINd_ON", &GameManager::RightINd_ON);
    t.Field("Player_Transform", &GameManager::Player_Transform);
    t.Field("Levels", &GameManager::Levels).MinLength(5);
    t.Field("LevelSart_Timelines", &GameManager::LevelSart_Timelines).MinLength(5);
    t.Field("LevelEnd_Timelines", &GameManager::LevelEnd_Timelines).MinLength(5);
    t.Field("Player_Level_Position", &GameManager::Player_Level_Position).MinLength(5);
    // Four are enough for five levels: level 2 ends on foot and uses no end marker, so levels 1,
    // 3, 4 and 5 take entries 0 to 3.
    t.Field("Player_LevelEnd_Position", &GameManager::Player_LevelEnd_Position).MinLength(4);
    t.Field("Player_in_Cutscene_Position", &GameManager::Player_in_Cutscene_Position).MinLength(1);
    // Entry 0 is switched on for level 1 and entry 2 for level 5, hence three.
    t.Field("AI_Car", &GameManager::AI_Car).MinLength(3);
    t.Field("Hud_Navigation_canvas", &GameManager::Hud_Navigation_canvas);
    t.Field("Level_Cubes", &GameManager::Level_Cubes);
    t.Field("Minimap", &GameManager::Minimap);
    t.Field("Complete_Panel", &GameManager::Complete_Panel);
    t.Field("fade_panel", &GameManager::fade_panel);
    t.Field("GamePlay_Bg", &GameManager::GamePlay_Bg);
    t.Field("Lvl1Chasing_Bg", &GameManager::Lvl1Chasing_Bg);
    t.Field("Traffic_Horn", &GameManager::Traffic_Horn);
    t.Field("Mission_Panel", &GameManager::Mission_Panel);
    t.Field("Mission_Text", &GameManager::Mission_Text).MinLength(5);
    t.Field("Black_Panel", &GameManager::Black_Panel);
    t.Field("arrested_Text", &GameManager::arrested_Text);
    t.Field("EnemiesL2", &GameManager::EnemiesL2);
    t.Field("ArrowsL2", &GameManager::ArrowsL2);
    t.Field("PathArrowL2", &GameManager::PathArrowL2).MinLength(2);
    t.Field("Scream_Sound", &GameManager::Scream_Sound);
    t.Field("Police_Station_Door", &GameManager::Police_Station_Door).MinLength(2);
    t.Field("RobberBike_L3", &GameManager::RobberBike_L3);
    t.Field("ManShout", &GameManager::ManShout);
    t.Field("GirlShout", &GameManager::GirlShout);
    t.Field("Lvl_Instruction_Voice", &GameManager::Lvl_Instruction_Voice).MinLength(5);
    t.Field("Arrow", &GameManager::Arrow);
    t.Field("thief_Car", &GameManager::thief_Car);
    t.Field("NoInternet_Panel", &GameManager::NoInternet_Panel);
    t.Field("BgMusicON_Btn", &GameManager::BgMusicON_Btn);
    t.Field("BgMusicOFF_Btn", &GameManager::BgMusicOFF_Btn);
    t.Field("LvlMusicON_Btn", &GameManager::LvlMusicON_Btn);
    t.Field("LvlMusicOFF_Btn", &GameManager::LvlMusicOFF_Btn);
    t.Field("Level_Score", &GameManager::Level_Score);
    t.Field("Total_Score", &GameManager::Total_Score);
    t.Field("Trees", &GameManager::Trees);
    t.Field("Crow_Flock", &GameManager::Crow_Flock);
    t.Field("Traffic_Component", &GameManager::Traffic_Component).MinLength(3);

    // The sequences are not registered; the handlers that start them are, such as Sitting_In_Car
    // for the seating.
    t.Method("Pause", &GameManager::Pause);
    t.Method("Resume", &GameManager::Resume);
    t.Method("Replay", &GameManager::Replay);
    t.Method("Home", &GameManager::Home);
    t.Method("Next", &GameManager::Next);
    t.Method("Music_ON", &GameManager::Music_ON);
    t.Method("Music_OFF", &GameManager::Music_OFF);
    t.Method("LvlMusic_ON", &GameManager::LvlMusic_ON);
    t.Method("LvlMusic_OFF", &GameManager::LvlMusic_OFF);
    t.Method("InitializePlayer", &GameManager::InitializePlayer);
    t.Method("SetQualitySettings", &GameManager::SetQualitySettings);
    t.Method("Sitting_In_Car", &GameManager::Sitting_In_Car);
    t.Method("Drive_Chopper", &GameManager::Drive_Chopper);
    t.Method("ChopperDrive", &GameManager::ChopperDrive);
    t.Method("Exit_Chopper", &GameManager::Exit_Chopper);
    t.Method("Drive_Car", &GameManager::Drive_Car);
    t.Method("Exit_Car", &GameManager::Exit_Car);
    // Adds the mission and pedal handlers to the same table; without this call their names would
    // not be registered.
    DescribeLevels(t);
}
