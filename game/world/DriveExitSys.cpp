/*
 * Turns the character's contact with vehicle triggers into a record of the current vehicle, and
 * serves the buttons that act on it. TriggerEntered fills the record and shows the drive button;
 * Drive then boards the player's own car or asks for an advert, Exit hands over to the Boarding
 * routines, and TriggerLeft clears the record. The light and siren buttons work on the same
 * record, so they do nothing to a vehicle once it is cleared. The record is static and lives in
 * VehicleEntry, where the camera rule, CityLife and the hints read it too.
 */
#include "game/world/DriveExitSys.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/Boarding.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/VehicleParts.h"
#include "game/platform/AdService.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"

using eng::Object;

namespace {
// Accepts exactly strtL1 to strtL5: strtL3 passes, while strtL6, strtL and strtL12 do not. The
// length test comes first and makes reading index 5 valid.
bool IsMissionStart(const std::string& tag) {
    return tag.size() == 6 && tag.compare(0, 5, "strtL") == 0 && tag[5] >= '1' && tag[5] <= '5';
}
}  // namespace

void DriveExitSys::Start() {
    instance = this;
    // Runs up to its first wait and finishes later, so the controllers are not yet off when Start
    // returns.
    StartSequence(CarControllerOff());
    driveButton->SetActive(false);
    exitButton->SetActive(false);
}

// After a tenth of a second, switches off the controllers of all listed vehicles, so that none
// answers to driving before it is boarded. Quad bikes are also made non-kinematic, which leaves
// them to the physics. Each slot of Cars and Quards must be assigned, since the entries are
// dereferenced without a test.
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

void DriveExitSys::OnTriggerEnter(eng::Collider& other) {
    TriggerEntered(other.GetObject());
}

void DriveExitSys::OnTriggerExit(eng::Collider& other) {
    TriggerLeft(other.GetObject());
}

bool DriveExitSys::IsOwnVehicle(const Object& car) const {
    // Compares identity, not tags or names: the car has to be the very object in the selected slot
    // of Players. The selected index must be valid for that list.
    return GameManager->Players[VehicleSelection::_index].Get() == &car;
}

// The tag tests are independent of each other, and an object with none of these tags changes
// nothing. Entering a vehicle's trigger already sets its flag and reference, before the player
// presses anything; Drive and Exit require both.
void DriveExitSys::TriggerEntered(Object& other) {
    // Remembered so that TriggerLeft can show this cube again later.
    if (other.CompareTag("strtL1")) Mission_Cube = &other;
    if (other.CompareTag("Car")) {
        isDriving = true;
        currentCar = &other;
        if (isDriving) {
            // The mark tells the player in advance which path Drive will take: hidden for the own
            // car, shown when an advert comes first.
            driveButton->Child(AdvertMark).SetActive(!IsOwnVehicle(*currentCar));
            driveButton->SetActive(true);
        }
    }
    if (other.CompareTag("Quard")) {
        isDrivingBike = true;
        CurrentQaurd = &other;
        driveButton->SetActive(true);
        // The mark is always shown here, as Drive has no advert-free path for a quad bike.
        driveButton->Child(AdvertMark).SetActive(true);
    }
    if (other.CompareTag("chopper")) {
        IsHelicopter = true;
        CurrentHelicopter = &other;
        // The helicopter has buttons of its own on the gameplay controller and does not use
        // driveButton or exitButton.
        GameManager->Chopperbtn_Drive->SetActive(true);
    }
}

void DriveExitSys::TriggerLeft(Object& other) {
    // Mission_Cube is empty until a strtL1 object has been entered, so leaving a Levelcube before
    // that does nothing.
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
    // Shown before any check, so the navigation canvas comes up even when the advert is missing
    // and the panel appears instead.
    GameManager->Hud_Navigation_canvas->SetActive(true);
    AdService& ads = AdService::Instance();
    if (currentCar && isDriving) {
        // The own car is boarded within this call. For another car only the advert is started
        // here; with none loaded, the panel is shown and the car's marker stays.
        if (IsOwnVehicle(*currentCar)) {
            GameManager->Sitting_In_Car();
            currentCar->Child(CarPart::Marker).SetActive(false);
        } else if (ads.IsRewardedInterstitialLoaded()) {
            ads.ShowRewardedInterstitial();
            currentCar->Child(CarPart::Marker).SetActive(false);
        } else {
            GameManager->NoInternet_Panel->SetActive(true);
        }
    }
    // Tested separately from the car, not as an alternative to it.
    if (CurrentQaurd && isDrivingBike) {
        if (ads.IsRewardedInterstitialLoaded())
            ads.ShowRewardedInterstitial();
        else
            GameManager->NoInternet_Panel->SetActive(true);
    }
}

void DriveExitSys::Quard_Drive() {
    StartSequence(DrivetoQuard());
}

// Boarding happens after the wait, not at the call. No quad bike is passed along: BoardQuad gets
// this component, so the record must still hold the bike when the second is over.
eng::Sequence DriveExitSys::DrivetoQuard() {
    co_await eng::Wait(1);
    eng::Log("Quard_Bike_rewardGet");
    Boarding::BoardQuad(*GameManager, *this);
}

// The member GameManager hides the class of the same name in here, hence the leading colons on the
// type.
void DriveExitSys::Exit() {
    ::GameManager& gm = *GameManager;
    gm.Hud_Navigation_canvas->SetActive(false);
    if (currentCar && isDriving) Boarding::LeaveCar(gm, *this, *currentCar);
    if (CurrentQaurd && isDrivingBike) Boarding::LeaveQuad(gm, *this, *CurrentQaurd);
}

// ---- lights and siren ----

void DriveExitSys::Brake_Down() {
    // Acts on the current car only; with a quad bike or on foot the button has no effect.
    if (currentCar) currentCar->Child(CarPart::BrakeLights).SetActive(true);
}

void DriveExitSys::Brake_Up() {
    if (currentCar) currentCar->Child(CarPart::BrakeLights).SetActive(false);
}

// The siren lights sit at the same index on a car and a quad bike.
void DriveExitSys::Siren_ON() {
    // The sound plays whether or not there is a vehicle. For the lights a current car takes
    // precedence over a quad bike.
    GameManager->Police_Siren->Play();
    if (Object* v = currentCar ? currentCar.Get() : CurrentQaurd.Get()) v->Child(CarPart::SirenLights).SetActive(true);
}

void DriveExitSys::Siren_OFF() {
    GameManager->Police_Siren->Pause();
    if (Object* v = currentCar ? currentCar.Get() : CurrentQaurd.Get()) v->Child(CarPart::SirenLights).SetActive(false);
}

// Handles the sound that the indicator buttons share, leaving only the lamps to them. The null
// result on foot is what makes each of them skip its lamps.
Object* DriveExitSys::IndicatorGroup(bool soundOn) {
    if (!currentCar) return nullptr;
    eng::AudioSource& sound = *GameManager->Indicator_Sound;
    if (soundOn)
        sound.Play();
    else
        sound.Pause();
    return &currentCar->Child(CarPart::Indicators);
}

void DriveExitSys::LeftInd_ON() {
    // The sides exclude each other: pressing left while both lamps flash for the double signal
    // leaves only the left one on.
    if (Object* ind = IndicatorGroup(true)) {
        ind->Child(IndicatorPart::Left).SetActive(true);
        ind->Child(IndicatorPart::Right).SetActive(false);
    }
}

void DriveExitSys::LeftInd_OFF() {
    if (Object* ind = IndicatorGroup(false)) ind->Child(IndicatorPart::Left).SetActive(false);
}

void DriveExitSys::RightInd_ON() {
    if (Object* ind = IndicatorGroup(true)) {
        ind->Child(IndicatorPart::Right).SetActive(true);
        ind->Child(IndicatorPart::Left).SetActive(false);
    }
}

void DriveExitSys::RightInd_OFF() {
    if (Object* ind = IndicatorGroup(false)) ind->Child(IndicatorPart::Right).SetActive(false);
}

void DriveExitSys::Double_Ind_ON() {
    if (Object* ind = IndicatorGroup(true)) {
        ind->Child(IndicatorPart::Right).SetActive(true);
        ind->Child(IndicatorPart::Left).SetActive(true);
    }
}

void DriveExitSys::Double_Ind_OFF() {
    if (Object* ind = IndicatorGroup(false)) {
        ind->Child(IndicatorPart::Right).SetActive(false);
        ind->Child(IndicatorPart::Left).SetActive(false);
    }
}

// ---- registration ----

void DriveExitSys::ResetStatics() {
    // The vehicle record belongs to the base class, which resets it; only `instance` is added
    // here.
    VehicleEntry::ResetStatics();
    instance = nullptr;
}

void DriveExitSys::Describe(eng::FieldTable<DriveExitSys>& t) {
    // The record, driveButton, exitButton and CurrentHelicopter are VehicleEntry's fields.
    t.Static("instance", &instance);

    t.Field("GameManager", &DriveExitSys::GameManager);
    t.Field("Cars", &DriveExitSys::Cars);
    t.Field("Quards", &DriveExitSys::Quards);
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
