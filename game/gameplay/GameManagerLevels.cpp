// The mission half of the gameplay controller: the offer on the mission panel, the five level
// start sequences, the completion sequences with the cash award, the pedal images and the
// on-screen control mode.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"
#include "game/rewards/PrefKeys.h"
#include "game/world/DeathCounter.h"
#include "game/world/DriveExitSys.h"

using eng::Object;
using eng::Wait;

namespace {

// Gives `o` the position, then the rotation, of `marker`.
void PlaceAt(Object& o, const Object& marker) {
    o.SetPosition(marker.Position());
    o.SetRotation(marker.Rotation());
}

eng::Typewriter& TypewriterOf(Object& o) {
    auto* t = o.GetComponent<eng::Typewriter>();
    if (!t) throw eng::MissingReference(o.name + "#Typewriter");
    return *t;
}

// The image on child 0 of a pedal button.
void ShowPedal(const eng::Ref<Object>& button, const eng::Sprite& sprite) {
    Object& face = button->Child(0);
    auto* image = face.GetComponent<eng::Image>();
    if (!image) throw eng::MissingReference(face.name + "#Image");
    image->sprite = sprite;
}

// Cash a level completion pays.
constexpr int kLevelAward = 500;

}  // namespace

// ---- mission offer ----

void GameManager::Mission_Accept() {
    Hud_Navigation_canvas->SetActive(false);
    Mission_Panel->SetActive(false);
    CarControls->SetActive(false);
    Black_Panel->SetActive(true);
    Level_Start();
}

void GameManager::Level_Start() {
    Levels[LevelNo]->SetActive(true);
    const int k = LevelNo;
    if (k < 0 || k > 4) return;
    Lvl_Instruction_Voice[k]->Pause();
    switch (k) {
        case 0: StartSequence(Start_Lvl1()); break;
        case 1:
            // A new attempt at level 2: only the deaths of this fight bring its finale.
            DeathCounter::Death = 0;
            StartSequence(Start_Lvl2());
            break;
        case 2: StartSequence(Start_Lvl3()); break;
        case 3: StartSequence(Start_Lvl4()); break;
        case 4: StartSequence(Start_Lvl5()); break;
    }
}

void GameManager::Missin_Reject() {
    Minimap->SetActive(true);
    DriveExitSys->exitButton->SetActive(true);
    fade_panel->SetActive(false);
    if (::DriveExitSys::Character_Mission)
        Thirdperson_Control->SetActive(true);
    else
        CarControls->SetActive(true);
    Mission_Panel->SetActive(false);
    if (::DriveExitSys::currentCar) Bodies::SetDrag(*::DriveExitSys::currentCar, Bodies::DrivenDrag);
    if (::DriveExitSys::CurrentQaurd) Bodies::SetDrag(*::DriveExitSys::CurrentQaurd, Bodies::DrivenDrag);
    const int k = LevelNo;
    Object& text = *Mission_Text[k];
    text.SetActive(false);
    TypewriterOf(text).SetEnabled(false);
    Lvl_Instruction_Voice[k]->Pause();
}

// ---- level start ----

eng::Sequence GameManager::Start_Lvl1() { return StartLevel(0, 30.0); }
eng::Sequence GameManager::Start_Lvl2() { return StartLevel(1, 44.0); }
eng::Sequence GameManager::Start_Lvl3() { return StartLevel(2, 41.0); }
eng::Sequence GameManager::Start_Lvl4() { return StartLevel(3, 64.43); }
eng::Sequence GameManager::Start_Lvl5() { return StartLevel(4, 38.0); }

eng::Sequence GameManager::StartLevel(int k, double cutSceneWait) {
    auto& car = ::DriveExitSys::currentCar;
    auto& quad = ::DriveExitSys::CurrentQaurd;

    GamePlay_Bg->Pause();
    Minimap->SetActive(false);
    if (DriveExitSys->exitButton->ActiveInHierarchy()) Exit_Btn->SetActive(false);
    co_await Wait(3);

    Black_Panel->SetActive(false);
    CarCam->SetActive(false);
    LevelSart_Timelines[k]->SetActive(true);
    co_await Wait(cutSceneWait);

    if (k == 0) {
        if (car) {
            PlaceAt(*car, *Player_in_Cutscene_Position[0]);
            car->Child(5).SetActive(true);
        }
        if (quad) {
            PlaceAt(*quad, *Player_in_Cutscene_Position[0]);
            quad->Child(3).SetActive(true);
        }
        co_await Wait(9);
    }

    LevelSart_Timelines[k]->SetActive(false);
    fade_panel->SetActive(false);

    if (car) {
        PlaceAt(*car, *Player_Level_Position[LevelNo]);
        Bodies::SetDrag(*car, Bodies::DrivenDrag);
        if (k == 0) car->Child(5).SetActive(false);
    }
    if (quad) {
        PlaceAt(*quad, *Player_Level_Position[LevelNo]);
        Bodies::SetDrag(*quad, Bodies::DrivenDrag);
        if (k == 0) quad->Child(3).SetActive(false);
    }

    if (k == 0) AI_Car[LevelNo]->SetActive(true);

    Hud_Navigation_canvas->SetActive(true);
    Level_Cubes->SetActive(false);
    CarCam->SetActive(true);
    CarControls->SetActive(true);

    if (BgMusicOFF_Btn->ActiveInHierarchy()) {
        LvlMusicOFF_Btn->SetActive(true);
        Lvl1Chasing_Bg->Play();
    }
    if (BgMusicON_Btn->ActiveInHierarchy()) {
        LvlMusicON_Btn->SetActive(true);
        Lvl1Chasing_Bg->Pause();
    }

    Minimap->SetActive(true);

    switch (k) {
        case 1:
            EnemiesL2->SetActive(true);
            ArrowsL2->SetActive(true);
            break;
        case 2: RobberBike_L3->SetActive(true); break;
        case 3: thief_Car->SetActive(true); break;
        case 4: AI_Car[2]->SetActive(true); break;
        default: break;
    }
}

// ---- completion ----

void GameManager::Complete() {
    switch (LevelNo) {
        case 0: StartSequence(CompleteL1()); break;
        case 1: StartSequence(BeforeCompleteL2()); break;
        case 2: StartSequence(CompleteL3()); break;
        case 3: StartSequence(CompleteL4()); break;
        case 4: StartSequence(CompleteL5()); break;
        default: break;
    }
}

void GameManager::completeL2() { StartSequence(CompleteL2()); }

void GameManager::CashAward() {
    Total_Score->text = std::to_string(PrefKeys::ReadInt(PrefKeys::totalcash));
    PrefKeys::AddToTotal(PrefKeys::totalcash, kLevelAward);
    Level_Score->text = std::to_string(kLevelAward);
}

eng::Sequence GameManager::CompleteL1() { return CompleteLevel(0, 0, 13.0); }
eng::Sequence GameManager::CompleteL3() { return CompleteLevel(2, 1, 5.0); }
eng::Sequence GameManager::CompleteL4() { return CompleteLevel(3, 2, 4.0); }
eng::Sequence GameManager::CompleteL5() { return CompleteLevel(4, 3, 4.0); }

eng::Sequence GameManager::CompleteLevel(int k, int endMarker, double cutSceneWait) {
    auto& car = ::DriveExitSys::currentCar;
    auto& quad = ::DriveExitSys::CurrentQaurd;

    CarControls->SetActive(false);
    co_await Wait(1.5);

    Black_Panel->SetActive(true);
    co_await Wait(2.5);

    Black_Panel->SetActive(false);
    CarCam->SetActive(false);
    Lvl1Chasing_Bg->Pause();

    if (quad) {
        PlaceAt(*quad, *Player_LevelEnd_Position[endMarker]);
        quad->Child(0).SetActive(false);
        quad->Child(2).SetActive(true);
    }
    if (car) {
        PlaceAt(*car, *Player_LevelEnd_Position[endMarker]);
        car->Child(0).SetActive(false);
        car->Child(2).SetActive(true);
    }

    LevelEnd_Timelines[k]->SetActive(true);
    co_await Wait(cutSceneWait);

    LevelEnd_Timelines[k]->SetActive(false);
    Complete_Panel->SetActive(true);
    CashAward();

    AdService::Instance().ShowRectangleBanner(Corner::BottomLeft);
    AdService::Instance().ShowInterstitial();

    fade_panel->SetActive(false);
    Minimap->SetActive(false);
}

eng::Sequence GameManager::BeforeCompleteL2() {
    auto& car = ::DriveExitSys::currentCar;
    auto& quad = ::DriveExitSys::CurrentQaurd;
    CarControllerService& cars = CarControllerService::Instance();

    co_await Wait(2);

    if (car && ::DriveExitSys::isDriving) {
        Object& c = *car;
        DriveExitSys->exitButton->SetActive(false);
        DriveExitSys->driveButton->SetActive(true);
        ::DriveExitSys::isDriving = false;
        Bodies::SetDrag(c, Bodies::ParkedDrag);
        Thirdperson->SetActive(true);
        Thirdperson_Control->SetActive(true);
        ThirdpersonController_Cam->SetActive(true);
        CarControls->SetActive(false);
        CarCam->SetActive(false);
        Thirdperson->SetParent(nullptr, true);
        Exit_Btn->SetActive(false);
        cars.EngineOff(c);
        cars.SetControllerEnabled(c, false);
        c.Child(0).SetActive(false);
        c.Child(2).SetActive(false);
        Police_Siren->Pause();
        Indicator_Sound->Pause();
        c.Child(3).Child(0).SetActive(false);
        c.Child(3).Child(1).SetActive(false);
        LeftINd_OFF->SetActive(false);
        LeftINd_ON->SetActive(true);
        RightINd_OFF->SetActive(false);
        RightINd_ON->SetActive(true);
    }

    if (quad && ::DriveExitSys::isDrivingBike) {
        Object& q = *quad;
        DriveExitSys->exitButton->SetActive(false);
        DriveExitSys->driveButton->SetActive(true);
        ::DriveExitSys::isDrivingBike = false;
        Bodies::SetDrag(q, Bodies::ParkedDrag);
        Thirdperson->SetActive(true);
        Thirdperson_Control->SetActive(true);
        CarControls->SetActive(false);
        CarCam->SetActive(false);
        Thirdperson->SetParent(nullptr, true);
        ThirdpersonController_Cam->SetActive(true);
        Exit_Btn->SetActive(false);
        cars.EngineOff(q);
        cars.SetControllerEnabled(q, false);
        Bodies::SetKinematic(q, true);
        q.Child(0).SetActive(false);
        cars.SetEngineSoundVolumes(q, 0.0f, 0.0f, 0.0f);
        q.Child(2).SetActive(false);
        Police_Siren->Pause();
    }

    Arrow->SetActive(true);
}

eng::Sequence GameManager::CompleteL2() {
    co_await Wait(1.5);

    Thirdperson->SetActive(true);
    Thirdperson_Control->SetActive(true);
    ThirdpersonController_Cam->SetActive(true);
    Black_Panel->SetActive(true);
    co_await Wait(2.5);

    Black_Panel->SetActive(false);
    LevelEnd_Timelines[1]->SetActive(true);
    co_await Wait(7);

    LevelEnd_Timelines[1]->SetActive(false);
    Complete_Panel->SetActive(true);
    CashAward();

    AdService::Instance().ShowRectangleBanner(Corner::BottomLeft);
    AdService::Instance().ShowInterstitial();

    Minimap->SetActive(false);
}

// ---- pedals and control mode ----

void GameManager::Race_DOWN() { ShowPedal(Race_Btn, Race_ON); }
void GameManager::Race_UP() { ShowPedal(Race_Btn, Race_OFF); }
void GameManager::Brake_DOWN() { ShowPedal(Brake_Btn, Brake_ON); }
void GameManager::Brake_Up() { ShowPedal(Brake_Btn, Brake_OFF); }
void GameManager::Left_DOWN() { ShowPedal(Left_Btn, Left_ON); }
void GameManager::Left_UP() { ShowPedal(Left_Btn, Left_OFF); }
void GameManager::Right_DOWN() { ShowPedal(Right_Btn, Right_ON); }
void GameManager::Right_UP() { ShowPedal(Right_Btn, Right_OFF); }

void GameManager::Touch() {
    PrefKeys::WriteInt(PrefKeys::MobileControl, 0);
    CarControllerService::Instance().SetTouchControlMode(0);
}

void GameManager::Steering() {
    PrefKeys::WriteInt(PrefKeys::MobileControl, 1);
    CarControllerService::Instance().SetTouchControlMode(2);
}

void GameManager::DescribeLevels(eng::FieldTable<GameManager>& t) {
    t.Method("Mission_Accept", &GameManager::Mission_Accept);
    t.Method("Missin_Reject", &GameManager::Missin_Reject);
    t.Method("Level_Start", &GameManager::Level_Start);
    t.Method("Complete", &GameManager::Complete);
    t.Method("completeL2", &GameManager::completeL2);
    t.Method("Race_DOWN", &GameManager::Race_DOWN);
    t.Method("Race_UP", &GameManager::Race_UP);
    t.Method("Brake_DOWN", &GameManager::Brake_DOWN);
    t.Method("Brake_Up", &GameManager::Brake_Up);
    t.Method("Left_DOWN", &GameManager::Left_DOWN);
    t.Method("Left_UP", &GameManager::Left_UP);
    t.Method("Right_DOWN", &GameManager::Right_DOWN);
    t.Method("Right_UP", &GameManager::Right_UP);
    t.Method("Touch", &GameManager::Touch);
    t.Method("Steering", &GameManager::Steering);
}
