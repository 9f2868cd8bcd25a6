#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {
class Object;
class Text;
}  // namespace eng

// Short first-time hints on a HUD banner: the first time the player can walk to his car, get in,
// switch the siren on, take a mission from a cube ahead or fly the helicopter, one line tells him
// how. Each hint shows once per install (its own int key in the preference store, written as it
// shows), for `showSeconds`, or until the close button, a tap on the banner or any key dismisses
// it. Nothing shows, and a hint on screen waits hidden, while a blocker is shown (cut-scenes,
// mission offer, panels), an advert is on screen or the game is paused.
class FirstTimeHints : public eng::Component {
public:
    // The hints in the order a new player meets them.
    enum Hint { Car, Drive, Siren, Mission, Heli, Count };
    // Preference key and text of each hint.
    static const char* Key(int hint);
    static const char* Message(int hint);

    eng::Ref<eng::Object> banner;              // shown while a hint is up
    eng::Ref<eng::Text> message;               // the hint's line
    eng::Ref<eng::Object> character;           // the on-foot character: shown while on foot
    eng::Ref<eng::Object> driveButton;         // shown beside a car or quad bike
    eng::Ref<eng::Object> carControls;         // shown while driving
    eng::Ref<eng::Object> sirenOff;            // the siren-off button: shown while the siren is on
    eng::Ref<eng::Object> helicopterControls;  // shown while flying
    eng::RefArray<eng::Object> missionCubes;   // the cubes that offer missions
    eng::RefArray<eng::Object> blockers;       // while any is shown, no hint shows
    float showSeconds = 6.0f;                  // real seconds a hint stays up
    float aheadDistance = 70.0f;               // how far ahead a mission cube counts
    float dismissGrace = 0.3f;                 // presses this soon after a hint shows do not dismiss it

    void Update() override;
    // Puts the hint on screen away (the close button and the banner call it).
    void Dismiss();
    // The hint on screen (Count when none).
    int Showing() const { return showing_; }
    // The hint was shown on this install.
    static bool Shown(int hint);

    static void Describe(eng::FieldTable<FirstTimeHints>& t);

private:
    bool Blocked() const;
    bool CanShow(int hint) const;
    bool MissionCubeAhead() const;
    bool AnyPress() const;
    void Show(int hint);
    void SetBanner(bool on);

    int showing_ = Count;
    float left_ = 0.0f;  // real seconds the hint on screen has left
    float age_ = 0.0f;   // real seconds since it showed
};
