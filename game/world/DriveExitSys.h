#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/gameplay/VehicleEntry.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

class GameManager;

// Vehicle entry and exit for the on-foot character it sits on: shows the drive buttons near a
// car, quad bike or helicopter, boards the player's own car at once and others after a rewarded
// advert, leaves the vehicle, and serves the light and siren buttons. The record it keeps and
// its drive and exit buttons are the VehicleEntry it derives from; the boarding itself is done
// by the Boarding routines.
class DriveExitSys : public VehicleEntry {
public:
    // The live component, set at scene start.
    static inline Ref<DriveExitSys> instance;

    Ref<::GameManager> GameManager;
    eng::RefArray<Object> Cars;
    eng::RefArray<Object> Quards;
    // Set at run time.
    Ref<Object> Mission_Cube;

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    // The entry and exit rules for the object whose trigger volume was entered or left.
    void TriggerEntered(Object& other);
    void TriggerLeft(Object& other);

    void Drive();
    void Exit();
    // Boards CurrentQaurd one second from now (after the reward).
    void Quard_Drive();

    void Brake_Down();
    void Brake_Up();
    void Siren_ON();
    void Siren_OFF();
    void LeftInd_ON();
    void LeftInd_OFF();
    void RightInd_ON();
    void RightInd_OFF();
    void Double_Ind_ON();
    void Double_Ind_OFF();

    eng::Sequence CarControllerOff();
    eng::Sequence DrivetoQuard();

    // Back to the state at program start (tests).
    static void ResetStatics();
    static void Describe(eng::FieldTable<DriveExitSys>& t);

private:
    // The drive button's child that marks a drive needing an advert.
    static constexpr int AdvertMark = 0;
    bool IsOwnVehicle(const Object& car) const;
    // For the indicator buttons: with a current car, plays or pauses the indicator sound and
    // returns the car's indicator group; without one, does nothing and returns nullptr.
    Object* IndicatorGroup(bool soundOn);
};
