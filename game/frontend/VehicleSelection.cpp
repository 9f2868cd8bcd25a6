/*
 * Shows one vehicle at a time, chosen by the static _index, and sets the price text and buttons
 * from the ownership stored for it. The arrows and Buy change the index or the stored flag and
 * then call SetVehicle, which rebuilds the display from both. Unlock_Car only asks for an advert;
 * ownership is written by Buy. The index outlives the screen, so Start shows the vehicle last
 * browsed.
 */
#include "game/frontend/VehicleSelection.h"

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Spinner.h"
#include "engine/ui/Text.h"
#include "game/frontend/Mainmenu.h"
#include "game/platform/AdService.h"
#include "game/rewards/PrefKeys.h"

namespace {
bool Owned(int index) {
    // A vehicle with no stored entry reads as 0, and only the exact value 1 counts as owned.
    return eng::PrefStore::Instance().GetInt(PrefKeys::Family(PrefKeys::Vehicle, index), 0) == 1;
}
}  // namespace

void VehicleSelection::Start() {
    instance = this;
    eng::Time::timeScale = 1.0f;
    eng::Device::screenNeverSleeps = true;
    // Vehicle 0 is marked as owned before the first display, so there is always one that can be
    // selected.
    eng::PrefStore::Instance().SetInt(PrefKeys::Family(PrefKeys::Vehicle, 0), 1);
    SetVehicle();
}

// Needs _index to be a valid position in Vehicle, since it is used without a check.
void VehicleSelection::SetVehicle() {
    const bool owned = Owned(_index);
    price->text = owned ? "Owned" : "Locked";
    lockImage->SetActive(!owned);
    buyButton->SetActive(!owned);
    selectButton->SetActive(owned);
    // All models go off before the current one goes on; the other order would hide it as well.
    DisableAllVehicles();
    Vehicle[_index]->SetActive(true);
    EnableAnimation(*Vehicle[_index]);
    // Names may be shorter than Vehicle or have empty entries; such a vehicle simply shows no
    // label.
    for (int i = 0; i < Names.Length(); ++i)
        if (Names[i]) Names[i]->SetActive(i == _index);
}

void VehicleSelection::DisableAllVehicles() {
    for (auto& v : Vehicle) v->SetActive(false);
}

void VehicleSelection::EnableAnimation(Object& vehicle) {
    vehicle.Require<eng::Spinner>().SetEnabled(true);
}

// From index 1 the first block steps to 0 and the second then hides the left arrow. At 0 the index
// stays put, but the display is still refreshed.
void VehicleSelection::Left() {
    if (_index > 0) {
        --_index;
        BtnRight->SetActive(true);
    }
    if (_index <= 0) {
        BtnLeft->SetActive(false);
        BtnRight->SetActive(true);
    }
    SetVehicle();
}

void VehicleSelection::Right() {
    if (_index < Vehicle.Length() - 1) {
        ++_index;
        EnableAnimation(*Vehicle[_index]);
        BtnLeft->SetActive(true);
    }
    // The right arrow hides from the fifth vehicle on, however many the garage holds.
    if (_index > 3) {
        BtnRight->SetActive(false);
        BtnLeft->SetActive(true);
    }
    SetVehicle();
}

void VehicleSelection::Unlock_Car() {
    if (Owned(_index)) return;
    // The flag is raised before the advert is requested, so the reward hook already finds the
    // unlock pending.
    Carunlock = true;
    AdService& ads = AdService::Instance();
    if (ads.IsRewardedInterstitialLoaded())
        ads.ShowRewardedInterstitial();
    else
        NoInteret_Panel->SetActive(true);
}

void VehicleSelection::Buy() {
    // Stored before SetVehicle, which reads the flag back to switch from "Locked" to "Owned".
    eng::PrefStore::Instance().SetInt(PrefKeys::Family(PrefKeys::Vehicle, _index), 1);
    SetVehicle();
}

// Only the panels change: the choice is _index itself, which stays set for later readers.
void VehicleSelection::Select() {
    Main->Panels[7]->SetActive(false);
    Main->Panels[3]->SetActive(true);
}

void VehicleSelection::ResetStatics() {
    instance = nullptr;
    _index = 0;
    Carunlock = false;
}

void VehicleSelection::Describe(eng::FieldTable<VehicleSelection>& t) {
    t.Static("instance", &instance);
    t.Static("_index", &_index);
    t.Static("Carunlock", &Carunlock);
    t.Field("Main", &VehicleSelection::Main);
    t.Field("Vehicle", &VehicleSelection::Vehicle);
    t.Field("price", &VehicleSelection::price);
    t.Field("lockImage", &VehicleSelection::lockImage);
    t.Field("buyButton", &VehicleSelection::buyButton);
    t.Field("selectButton", &VehicleSelection::selectButton);
    t.Field("BtnLeft", &VehicleSelection::BtnLeft);
    t.Field("BtnRight", &VehicleSelection::BtnRight);
    t.Field("NoInteret_Panel", &VehicleSelection::NoInteret_Panel);
    t.Field("Names", &VehicleSelection::Names);
    t.Method("SetVehicle", &VehicleSelection::SetVehicle);
    t.Method("DisableAllVehicles", &VehicleSelection::DisableAllVehicles);
    t.Method("Left", &VehicleSelection::Left);
    t.Method("Right", &VehicleSelection::Right);
    t.Method("Unlock_Car", &VehicleSelection::Unlock_Car);
    t.Method("Buy", &VehicleSelection::Buy);
    t.Method("Select", &VehicleSelection::Select);
}
