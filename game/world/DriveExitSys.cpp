#include "game/world/DriveExitSys.h"


#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"

using eng::Object;

namespace {
bool IsMissionStart(const std::string& tag) {
    return tag.size() == 6 && tag.compare(0, 5, "strtL") == 0 && tag[5] >= '1' && tag[5] <= '5';
}
}  // namespace

void DriveExitSys::Start() {
    instance = this;
    StartSequence(CarControllerOff());
    driveButton->SetActive(false);
    exitButton->SetActive(false);
}

eng::Sequence DriveExitSys::CarControllerOff() {
    co_await eng::Wait(0.1);
    CarControllerService& cars = CarControllerService::Instance();
    for (int i = 0; i < Cars.Length(); ++i) cars.SetControllerEnabled(*Cars[i], false);
    for (int i = 0; i < Quards.Length(); ++i) {
        Object& quad = *Quards[i];
        cars.SetControllerEnabled(quad, false);
        Bodies::SetKinematic(quad, false);
    }
}

// ---- trigger rules ----

void DriveExitSys::OnTriggerEnter(eng::Collider& other) { TriggerEntered(other.GetObject()); }

void DriveExitSys::OnTriggerExit(eng::Collider& other) { TriggerLeft(other.GetObject()); }

bool DriveExitSys::IsOwnVehicle(const Object& car) const {
    return GameManager->Players[VehicleSelection::_index].Get() == &car;
}

void DriveExitSys::TriggerEntered(Object& other) {
    if (other.CompareTag("strtL1")) Mission_Cube = &other;
    if (other.CompareTag("Car")) {
        isDriving = true;
        currentCar = &other;
        if (isDriving) {
            driveButton->Child(0).SetActive(!IsOwnVehicle(*currentCar));
            driveButton->SetActive(true);
        }
    }
    if (other.CompareTag("Quard")) {
        isDrivingBike = true;
        CurrentQaurd = &other;
        driveButton->SetActive(true);
        driveButton->Child(0).SetActive(true);
    }
    if (other.CompareTag("chopper")) {
        IsHelicopter = true;
        CurrentHelicopter = &other;
        GameManager->Chopperbtn_Drive->SetActive(true);
    }
}

void DriveExitSys::TriggerLeft(Object& other) {
    if (other.CompareTag("Levelcube") && Mission_Cube) Mission_Cube->SetActive(true);
    if (IsMissionStart(other.tag)) Character_Mission = false;
    if (other.CompareTag("Car")) {
        isDriving = false;
        currentCar = nullptr;
        driveButton->SetActive(false);
        exitButton->SetActive(false);
    }
    if (other.CompareTag("Quard")) {
        isDrivingBike = false;
        CurrentQaurd = nullptr;
        driveButton->SetActive(false);
        exitButton->SetActive(false);
    }
    if (other.CompareTag("chopper")) {
        IsHelicopter = false;
        CurrentHelicopter = nullptr;
        GameManager->Chopperbtn_Drive->SetActive(false);
        if (GameManager->Chopperbtn_Exit->ActiveSelf()) GameManager->Chopperbtn_Exit->SetActive(false);
    }
}

// ---- drive and exit ----

void DriveExitSys::Drive() {
    GameManager->Hud_Navigation_canvas->SetActive(true);
    AdService& ads = AdService::Instance();
    if (currentCar && isDriving) {
        if (IsOwnVehicle(*currentCar)) {
            GameManager->Sitting_In_Car();
            currentCar->Child(6).SetActive(false);
        } else if (ads.IsRewardedInterstitialLoaded()) {
            ads.ShowRewardedInterstitial();
            currentCar->Child(6).SetActive(false);
        } else {
            GameManager->NoInternet_Panel->SetActive(true);
        }
    }
    if (CurrentQaurd && isDrivingBike) {
        if (ads.IsRewardedInterstitialLoaded())
            ads.ShowRewardedInterstitial();
        else
            GameManager->NoInternet_Panel->SetActive(true);
    }
}

void DriveExitSys::Quard_Drive() { StartSequence(DrivetoQuard()); }

eng::Sequence DriveExitSys::DrivetoQuard() {
    co_await eng::Wait(1);
    eng::Log("Quard_Bike_rewardGet");
    ::GameManager& gm = *GameManager;
    CarControllerService& cars = CarControllerService::Instance();
    driveButton->SetActive(false);
    exitButton->SetActive(true);
    isDrivingBike = true;

    Object& quad = *CurrentQaurd;
    Bodies::SetDrag(quad, Bodies::DrivenDrag);
    gm.Thirdperson->SetActive(false);
    gm.Thirdperson_Control->SetActive(false);
    gm.ThirdpersonController_Cam->SetActive(false);
    gm.CarControls->SetActive(true);
    quad.Child(4).SetActive(false);

    if (gm.SirenOFF_Button->ActiveInHierarchy()) {
        gm.Police_Siren->Play();
        quad.Child(2).SetActive(true);
    } else {
        gm.Police_Siren->Pause();
        quad.Child(2).SetActive(false);
    }

    gm.CarCam->SetActive(true);
    cars.SetCameraTarget(quad);
    cars.SetCameraOffset(6.0f, 1.5f);
    gm.Thirdperson->SetParent(&quad, true);
    gm.Exit_Btn->SetActive(true);
    cars.EngineOn(quad);
    cars.SetControllerEnabled(quad, true);
    Bodies::SetKinematic(quad, false);
    quad.Child(0).SetActive(true);
    cars.SetEngineSoundVolumes(quad, 0.2f, 0.02f, 0.4f);
}

void DriveExitSys::Exit() {
    ::GameManager& gm = *GameManager;
    CarControllerService& cars = CarControllerService::Instance();
    gm.Hud_Navigation_canvas->SetActive(false);

    if (currentCar && isDriving) {
        Object& car = *currentCar;
        exitButton->SetActive(false);
        driveButton->SetActive(true);
        isDriving = false;
        Bodies::SetDrag(car, Bodies::ParkedDrag);
        gm.Thirdperson->SetActive(true);
        gm.Thirdperson_Control->SetActive(true);
        gm.ThirdpersonController_Cam->SetActive(true);
        gm.CarControls->SetActive(false);
        gm.CarCam->SetActive(false);
        gm.Thirdperson->SetParent(nullptr, true);
        gm.Exit_Btn->SetActive(false);
        cars.EngineOff(car);
        cars.SetControllerEnabled(car, false);
        car.Child(0).SetActive(false);
        car.Child(2).SetActive(false);
        gm.Police_Siren->Pause();
        gm.Indicator_Sound->Pause();
        Object& indicators = car.Child(3);
        indicators.Child(0).SetActive(false);
        indicators.Child(1).SetActive(false);
        gm.LeftINd_OFF->SetActive(false);
        gm.LeftINd_ON->SetActive(true);
        gm.RightINd_OFF->SetActive(false);
        gm.RightINd_ON->SetActive(true);
    }

    if (CurrentQaurd && isDrivingBike) {
        Object& quad = *CurrentQaurd;
        exitButton->SetActive(false);
        driveButton->SetActive(true);
        isDrivingBike = false;
        Bodies::SetDrag(quad, Bodies::ParkedDrag);
        gm.Thirdperson->SetActive(true);
        gm.Thirdperson_Control->SetActive(true);
        gm.ThirdpersonController_Cam->SetActive(true);
        gm.CarControls->SetActive(false);
        gm.CarCam->SetActive(false);
        gm.Thirdperson->SetParent(nullptr, true);
        gm.Exit_Btn->SetActive(false);
        cars.EngineOff(quad);
        cars.SetControllerEnabled(quad, false);
        Bodies::SetKinematic(quad, true);
        quad.Child(0).SetActive(false);
        cars.SetEngineSoundVolumes(quad, 0.0f, 0.0f, 0.0f);
        quad.Child(2).SetActive(false);
        gm.Police_Siren->Pause();
    }
}

// ---- lights and siren ----

void DriveExitSys::Brake_Down() {
    if (currentCar) currentCar->Child(1).SetActive(true);
}

void DriveExitSys::Brake_Up() {
    if (currentCar) currentCar->Child(1).SetActive(false);
}

void DriveExitSys::Siren_ON() {
    GameManager->Police_Siren->Play();
    if (Object* v = currentCar ? currentCar.Get() : CurrentQaurd.Get()) v->Child(2).SetActive(true);
}

void DriveExitSys::Siren_OFF() {
    GameManager->Police_Siren->Pause();
    if (Object* v = currentCar ? currentCar.Get() : CurrentQaurd.Get()) v->Child(2).SetActive(false);
}

void DriveExitSys::LeftInd_ON() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Play();
    Object& ind = currentCar->Child(3);
    ind.Child(0).SetActive(true);
    ind.Child(1).SetActive(false);
}

void DriveExitSys::LeftInd_OFF() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Pause();
    currentCar->Child(3).Child(0).SetActive(false);
}

void DriveExitSys::RightInd_ON() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Play();
    Object& ind = currentCar->Child(3);
    ind.Child(1).SetActive(true);
    ind.Child(0).SetActive(false);
}

void DriveExitSys::RightInd_OFF() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Pause();
    currentCar->Child(3).Child(1).SetActive(false);
}

void DriveExitSys::Double_Ind_ON() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Play();
    Object& ind = currentCar->Child(3);
    ind.Child(1).SetActive(true);
    ind.Child(0).SetActive(true);
}

void DriveExitSys::Double_Ind_OFF() {
    if (!currentCar) return;
    GameManager->Indicator_Sound->Pause();
    Object& ind = currentCar->Child(3);
    ind.Child(1).SetActive(false);
    ind.Child(0).SetActive(false);
}

// ---- registration ----

void DriveExitSys::ResetStatics() {
    instance = nullptr;
    currentCar = nullptr;
    isDriving = false;
    CurrentQaurd = nullptr;
    isDrivingBike = false;
    IsHelicopter = false;
    Character_Mission = false;
}

void DriveExitSys::Describe(eng::FieldTable<DriveExitSys>& t) {
    t.Static("instance", &instance);
    t.Static("currentCar", &currentCar);
    t.Static("isDriving", &isDriving);
    t.Static("CurrentQaurd", &CurrentQaurd);
    t.Static("isDrivingBike", &isDrivingBike);
    t.Static("IsHelicopter", &IsHelicopter);
    t.Static("Character_Mission", &Character_Mission);

    t.Field("GameManager", &DriveExitSys::GameManager);
    t.Field("driveButton", &DriveExitSys::driveButton);
    t.Field("exitButton", &DriveExitSys::exitButton);
    t.Field("Cars", &DriveExitSys::Cars);
    t.Field("Quards", &DriveExitSys::Quards);
    t.Field("CurrentHelicopter", &DriveExitSys::CurrentHelicopter);
    t.Field("Mission_Cube", &DriveExitSys::Mission_Cube);

    t.Method("Drive", &DriveExitSys::Drive);
    t.Method("Exit", &DriveExitSys::Exit);
    t.Method("Quard_Drive", &DriveExitSys::Quard_Drive);
    t.Method("Brake_Down", &DriveExitSys::Brake_Down);
    t.Method("Brake_Up", &DriveExitSys::Brake_Up);
    t.Method("Siren_ON", &DriveExitSys::Siren_ON);
    t.Method("Siren_OFF", &DriveExitSys::Siren_OFF);
    t.Method("LeftInd_ON", &DriveExitSys::LeftInd_ON);
    t.Method("LeftInd_OFF", &DriveExitSys::LeftInd_OFF);
    t.Method("RightInd_ON", &DriveExitSys::RightInd_ON);
    t.Method("RightInd_OFF", &DriveExitSys::RightInd_OFF);
    t.Method("Double_Ind_ON", &DriveExitSys::Double_Ind_ON);
    t.Method("Double_Ind_OFF", &DriveExitSys::Double_Ind_OFF);
}
