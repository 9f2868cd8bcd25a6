// The mission half of the gameplay controller: the offer on the mission panel, the five level
// start sequences, the completion sequences with the cash award, the pedal images and the
// on-screen control mode.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Boarding.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelData.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/gameplay/VehicleParts.h"
#include "game/platform/AdService.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"
#include "game/rewards/PrefKeys.h"

using eng::Object;
using eng::Wait;

namespace {

// Gives `o` the position, then the rotation, of `marker`.
void PlaceAt(Object& o, const Object& marker) {
    o.SetPosition(marker.Position());
    o.SetRotation(marker.Rotation());
}

// The image on child 0 of a pedal button.
void ShowPedal(const eng::Ref<Object>& button, const eng::Sprite& sprite) {
    // Relies on the button's layout: the picture must be the first child and carry an Image.
    // Reordering the children would aim this at another object.
    button->Child(0).Require<eng::Image>().sprite = sprite;
}

// Cash a level completion pays.
constexpr int kLevelAward = 500;

}  // namespace

// ---- mission offer ----

void GameManager::Mission_Accept() {
    // The black panel goes up before Level_Start because StartLevel opens with a wait of 3 and
    // only then takes it down. The car controls stay off until the end of that sequence.
    Hud_Navigation_canvas->SetActive(false);
    Mission_Panel->SetActive(false);
    CarControls->SetActive(false);
    Black_Panel->SetActive(true);
    Level_Start();
}

void GameManager::Level_Start() {
    Levels[LevelNo]->SetActive(true);
    // LevelNo counts from 0 and the sequence names from 1, so LevelNo 1 leads to Start_Lvl2, which
    // runs StartLevel(1).
    const int k = LevelNo;
    if (k < 0 || k > 4) return;
    Lvl_Instruction_Voice[k]->Pause();
    switch (k) {
        case 0:
            StartSequence(Start_Lvl1());
            break;
        case 1:
            // A new attempt at level 2: only the deaths of this fight bring its finale.
            if (OnLevel2Attempt) OnLevel2Attempt();
            StartSequence(Start_Lvl2());
            break;
        case 2:
            StartSequence(Start_Lvl3());
            break;
        case 3:
            StartSequence(Start_Lvl4());
            break;
        case 4:
            StartSequence(Start_Lvl5());
            break;
    }
}

void GameManager::Missin_Reject() {
    Minimap->SetActive(true);
    DriveExitSys->exitButton->SetActive(true);
    fade_panel->SetActive(false);
    // Character_Mission tells how the offer was met: if set, the walking controls come back,
    // otherwise the driving controls.
    if (VehicleEntry::Character_Mission)
        Thirdperson_Control->SetActive(true);
    else
        CarControls->SetActive(true);
    Mission_Panel->SetActive(false);
    // StartLevel sets the same drag on the accepted path, so the vehicle ends with the driven
    // value whichever answer is given.
    if (VehicleEntry::currentCar) Bodies::SetDrag(*VehicleEntry::currentCar, Bodies::DrivenDrag);
    if (VehicleEntry::CurrentQaurd) Bodies::SetDrag(*VehicleEntry::CurrentQaurd, Bodies::DrivenDrag);
    const int k = LevelNo;
    Object& text = *Mission_Text[k];
    text.SetActive(false);
    // The typewriter is switched off along with its text, and the spoken instruction is paused, so
    // no part of the offer carries on into free roam.
    text.Require<eng::Typewriter>().SetEnabled(false);
    Lvl_Instruction_Voice[k]->Pause();
}

// ---- level start ----

eng::Sequence GameManager::Start_Lvl1() {
    // These wrappers contain no co_await, so they are ordinary functions that pass on the sequence
    // made by StartLevel.
    return StartLevel(0);
}
eng::Sequence GameManager::Start_Lvl2() {
    return StartLevel(1);
}
eng::Sequence GameManager::Start_Lvl3() {
    return StartLevel(2);
}
eng::Sequence GameManager::Start_Lvl4() {
    return StartLevel(3);
}
eng::Sequence GameManager::Start_Lvl5() {
    return StartLevel(4);
}

// Runs in stages: a wait of 3 under the black panel, the start timeline for its time in LevelData,
// then the vehicle at its start marker with controls, music and opponents on. Level 1 adds a stage
// with the player's own vehicle in the cutscene.
eng::Sequence GameManager::StartLevel(int k) {
    // References to the shared vehicle slots, not copies, so each test after a wait sees the
    // vehicle that is current then.
    auto& car = VehicleEntry::currentCar;
    auto& quad = VehicleEntry::CurrentQaurd;

    GamePlay_Bg->Pause();
    Minimap->SetActive(false);
    if (DriveExitSys->exitButton->ActiveInHierarchy()) Exit_Btn->SetActive(false);
    co_await Wait(3);

    Black_Panel->SetActive(false);
    // The car camera stays off until the vehicle stands at its start marker, so neither jump below
    // is seen through it.
    CarCam->SetActive(false);
    LevelSart_Timelines[k]->SetActive(true);
    co_await Wait(LevelData::StartCutScene[k]);

    // The timeline stays on through this extra stage, so for level 1 it lasts StartCutScene[0]
    // plus Level1MarkerWait.
    if (k == 0) {
        if (car) {
            PlaceAt(*car, *Player_in_Cutscene_Position[0]);
            car->Child(CarPart::CutScene).SetActive(true);
        }
        if (quad) {
            PlaceAt(*quad, *Player_in_Cutscene_Position[0]);
            quad->Child(QuadPart::CutScene).SetActive(true);
        }
        co_await Wait(LevelData::Level1MarkerWait);
    }

    LevelSart_Timelines[k]->SetActive(false);
    fade_panel->SetActive(false);

    if (car) {
        // LevelNo is read again after the waits and is expected to equal k still, so it must not
        // change while the sequence runs.
        PlaceAt(*car, *Player_Level_Position[LevelNo]);
        Bodies::SetDrag(*car, Bodies::DrivenDrag);
        if (k == 0) car->Child(CarPart::CutScene).SetActive(false);
    }
    if (quad) {
        PlaceAt(*quad, *Player_Level_Position[LevelNo]);
        Bodies::SetDrag(*quad, Bodies::DrivenDrag);
        if (k == 0) quad->Child(QuadPart::CutScene).SetActive(false);
    }

    if (k == 0) AI_Car[LevelNo]->SetActive(true);

    Hud_Navigation_canvas->SetActive(true);
    Level_Cubes->SetActive(false);
    CarCam->SetActive(true);
    CarControls->SetActive(true);

    // The visible music button serves as the setting: if the OFF button shows, music is on and the
    // chase track plays; if the ON button shows, the track is paused. If neither is active, the
    // track is left alone.
    if (BgMusicOFF_Btn->ActiveInHierarchy()) {
        LvlMusicOFF_Btn->SetActive(true);
        Lvl1Chasing_Bg->Play();
    }
    if (BgMusicON_Btn->ActiveInHierarchy()) {
        LvlMusicON_Btn->SetActive(true);
        Lvl1Chasing_Bg->Pause();
    }

    Minimap->SetActive(true);

    // Opponents come last, so they are not switched on while the cutscene runs. Level 1 falls to
    // the default because its car was activated above.
    switch (k) {
        case 1:
            EnemiesL2->SetActive(true);
            ArrowsL2->SetActive(true);
            break;
        case 2:
            RobberBike_L3->SetActive(true);
            break;
        case 3:
            thief_Car->SetActive(true);
            break;
        case 4:
            AI_Car[2]->SetActive(true);
            break;
        default:
            break;
    }
}

// ---- completion ----

void GameManager::Complete() {
    switch (LevelNo) {
        case 0:
            StartSequence(CompleteL1());
            break;
        case 1:
            // Level 2 finishes in two parts: this one only gets the player out of the vehicle and
            // shows the arrow, while completeL2 later plays the ending and pays the award.
            StartSequence(BeforeCompleteL2());
            break;
        case 2:
            StartSequence(CompleteL3());
            break;
        case 3:
            StartSequence(CompleteL4());
            break;
        case 4:
            StartSequence(CompleteL5());
            break;
        default:
            break;
    }
}

void GameManager::completeL2() {
    StartSequence(CompleteL2());
}

void GameManager::CashAward() {
    // The balance is read before the award is added: with 1200 saved, the panel shows a total of
    // 1200 and an award of 500, and 1700 is stored. There is no guard against repeats, so every
    // call pays again.
    Total_Score->text = std::to_string(PrefKeys::ReadInt(PrefKeys::totalcash));
    PrefKeys::AddToTotal(PrefKeys::totalcash, kLevelAward);
    Level_Score->text = std::to_string(kLevelAward);
}

// The second argument counts only the levels that end in a vehicle, so from level 3 on the marker
// index is one less than the level index.
eng::Sequence GameManager::CompleteL1() {
    return CompleteLevel(0, 0);
}
eng::Sequence GameManager::CompleteL3() {
    return CompleteLevel(2, 1);
}
eng::Sequence GameManager::CompleteL4() {
    return CompleteLevel(3, 2);
}
eng::Sequence GameManager::CompleteL5() {
    return CompleteLevel(4, 3);
}

eng::Sequence GameManager::CompleteLevel(int k, int endMarker) {
    auto& car = VehicleEntry::currentCar;
    auto& quad = VehicleEntry::CurrentQaurd;

    // Controls go first, so the player cannot steer during the waits of 1.5 and 2.5 that come
    // before the vehicle is moved.
    CarControls->SetActive(false);
    co_await Wait(1.5);

    Black_Panel->SetActive(true);
    co_await Wait(2.5);

    // From here to the start of the timeline there is no wait, so lifting the black, moving the
    // vehicle and starting the ending form one step.
    Black_Panel->SetActive(false);
    CarCam->SetActive(false);
    Lvl1Chasing_Bg->Pause();

    if (quad) {
        PlaceAt(*quad, *Player_LevelEnd_Position[endMarker]);
        quad->Child(QuadPart::Driving).SetActive(false);
        quad->Child(QuadPart::SirenLights).SetActive(true);
    }
    if (car) {
        PlaceAt(*car, *Player_LevelEnd_Position[endMarker]);
        car->Child(CarPart::Driving).SetActive(false);
        car->Child(CarPart::SirenLights).SetActive(true);
    }

    LevelEnd_Timelines[k]->SetActive(true);
    co_await Wait(LevelData::EndCutScene[k]);

    LevelEnd_Timelines[k]->SetActive(false);
    Complete_Panel->SetActive(true);
    // The award is stored before the adverts are requested, so it does not depend on how they turn
    // out.
    CashAward();

    AdService::Instance().ShowRectangleBanner(Corner::BottomLeft);
    AdService::Instance().ShowInterstitial();

    fade_panel->SetActive(false);
    Minimap->SetActive(false);
}

eng::Sequence GameManager::BeforeCompleteL2() {
    auto& car = VehicleEntry::currentCar;
    auto& quad = VehicleEntry::CurrentQaurd;

    co_await Wait(2);

    // Out of the vehicle as at the exit button, but the navigation overlay keeps its state.
    if (car && VehicleEntry::isDriving) Boarding::LeaveCar(*this, *DriveExitSys, *car);
    // A set vehicle is not enough, as it may be current while the player walks; the driving flag
    // must be on too, or someone already on foot would be taken out again.
    if (quad && VehicleEntry::isDrivingBike) Boarding::LeaveQuad(*this, *DriveExitSys, *quad);

    Arrow->SetActive(true);
}

eng::Sequence GameManager::CompleteL2() {
    co_await Wait(1.5);

    // The ending of level 2 is played on foot, so the character, its controls and its camera are
    // switched on and no vehicle is placed.
    Thirdperson->SetActive(true);
    Thirdperson_Control->SetActive(true);
    ThirdpersonController_Cam->SetActive(true);
    Black_Panel->SetActive(true);
    co_await Wait(2.5);

    Black_Panel->SetActive(false);
    LevelEnd_Timelines[1]->SetActive(true);
    co_await Wait(LevelData::EndCutScene[1]);

    LevelEnd_Timelines[1]->SetActive(false);
    Complete_Panel->SetActive(true);
    CashAward();

    AdService::Instance().ShowRectangleBanner(Corner::BottomLeft);
    AdService::Instance().ShowInterstitial();

    Minimap->SetActive(false);
}

// ---- pedals and control mode ----

void GameManager::Race_DOWN() {
    // The pedal handlers change only the picture; they pass no input to the car.
    ShowPedal(Race_Btn, Race_ON);
}
void GameManager::Race_UP() {
    ShowPedal(Race_Btn, Race_OFF);
}
void GameManager::Brake_DOWN() {
    ShowPedal(Brake_Btn, Brake_ON);
}
void GameManager::Brake_Up() {
    ShowPedal(Brake_Btn, Brake_OFF);
}
void GameManager::Left_DOWN() {
    ShowPedal(Left_Btn, Left_ON);
}
void GameManager::Left_UP() {
    ShowPedal(Left_Btn, Left_OFF);
}
void GameManager::Right_DOWN() {
    ShowPedal(Right_Btn, Right_ON);
}
void GameManager::Right_UP() {
    ShowPedal(Right_Btn, Right_OFF);
}

void GameManager::Touch() {
    // The saved number is not the controller's mode: touch is 0 in both, but steering is saved as
    // 1 and applied as 2. Code that restores the choice has to translate it.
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
    // The lower-case name is the handler that starts the ending; CompleteL2, which differs only in
    // its first letter, is the sequence and is not registered.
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
