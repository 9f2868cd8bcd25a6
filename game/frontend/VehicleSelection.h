#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Object;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

class Mainmenu;

// The garage screen: browse the vehicles with the arrows, see which are owned, unlock a locked
// one with a rewarded advert and select an owned one for play.
class VehicleSelection : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    // The live garage; set when the garage starts, absent once its scene is gone.
    static inline Ref<VehicleSelection> instance;
    // Index of the shown (and, after Select, chosen) vehicle; 0 at program start, not stored.
    static inline int _index = 0;
    // An unlock through a rewarded advert is pending (the reward hook calls Buy).
    static inline bool Carunlock = false;

    Ref<::Mainmenu> Main;
    eng::RefArray<Object> Vehicle;  // display models, each with a turntable (Spinner)
    Ref<eng::Text> price;           // "Owned" or "Locked"
    Ref<Object> lockImage;
    Ref<Object> buyButton;
    Ref<Object> selectButton;
    Ref<Object> BtnLeft;
    Ref<Object> BtnRight;
    Ref<Object> NoInteret_Panel;
    // Optional name labels, one per vehicle; the one of the shown vehicle is shown.
    eng::RefArray<Object> Names;

    void Start() override;

    void SetVehicle();
    void DisableAllVehicles();
    void Left();
    void Right();
    void Unlock_Car();
    // Marks the shown vehicle as owned and refreshes the display.
    void Buy();
    void Select();

    // Back to the state at program start (tests).
    static void ResetStatics();
    static void Describe(eng::FieldTable<VehicleSelection>& t);

private:
    // Turns the display model's turntable on.
    void EnableAnimation(Object& vehicle);
};
