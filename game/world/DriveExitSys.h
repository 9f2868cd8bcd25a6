#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

class GameManager;

// Vehicle entry and exit for the on-foot character it sits on: shows the drive buttons near a
// car, quad bike or helicopter, boards the player's own car at once and others after a rewarded
// advert, leaves the vehicle, and serves the light and siren buttons.
class DriveExitSys : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    // The live component, set at scene start.
    static inline Ref<DriveExitSys> instance;
    // The car whose "Car" volume the character entered last; cleared on leaving it.
    static inline Ref<Object> currentCar;
    // True from entering a "Car" volume until Exit or leaving the volume.
    static inline bool isDriving = false;
    // The quad bike whose "Quard" volume the character entered last; cleared on leaving it.
    static inline Ref<Object> CurrentQaurd;
    // True from entering a "Quard" volume until Exit or leaving the volume.
    static inline bool isDrivingBike = false;
    // True from entering to leaving a "chopper" volume.
    static inline bool IsHelicopter = false;
    // Cleared on leaving any mission volume; read by the mission rejection.
    static inline bool Character_Mission = false;

    Ref<::GameManager> GameManager;
    Ref<Object> driveButton;
    Ref<Object> exitButton;
    eng::RefArray<Object> Cars;
    eng::RefArray<Object> Quards;
    // Set at run time.
    Ref<Object> CurrentHelicopter;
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
    bool IsOwnVehicle(const Object& car) const;
};
