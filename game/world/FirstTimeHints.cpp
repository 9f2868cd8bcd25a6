/*
 * Shows short hints in a banner, each one once, as the player first gets into the situation it
 * explains. Update runs the one hint on show until it times out or is dismissed by a press, and
 * otherwise looks for the next one whose flag in the preferences is unset and whose CanShow holds.
 * `showing_` is the state between them, with Count meaning no hint. What the player is doing is
 * read from which controls are visible, and from the record in VehicleEntry for the mission cubes.
 */
#include "game/world/FirstTimeHints.h"

#include <glm/geometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/kit/ads/AdNetwork.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/gameplay/VehicleEntry.h"

namespace {

// One row of the hint table. A hint's number indexes the table directly, so the rows must stay in
// the order of the hint constants.
struct HintText {
    const char* key;
    const char* message;
};

// Keys of their own: no other part of the game reads or writes them.
constexpr HintText kHints[FirstTimeHints::Count] = {
    {"HintCar", "Your police car is parked close by: walk up to it."},
    {"HintDrive", "Press DRIVE to get in and take the wheel."},
    {"HintSiren", "Tap SIREN to switch on the siren and the lights."},
    {"HintMission", "A mission cube is ahead: drive into it to take the mission."},
    {"HintHeli", "Slide the lift up to take off, steer with the stick, LAND to set down."},
};

// True only for an object that is assigned and active with all its parents. Inside the class the
// member Shown(int) hides this one, so calls there are written ::Shown.
bool Shown(const eng::Ref<eng::Object>& o) {
    return o && o->ActiveInHierarchy();
}

}  // namespace

// The number is not checked: it must lie from 0 to Count - 1, and Count itself is not a valid
// hint.
const char* FirstTimeHints::Key(int hint) {
    return kHints[hint].key;
}

const char* FirstTimeHints::Message(int hint) {
    return kHints[hint].message;
}

// A key that was never stored reads as 0, so the hint is still due.
bool FirstTimeHints::Shown(int hint) {
    return eng::PrefStore::Instance().GetInt(kHints[hint].key, 0) == 1;
}

void FirstTimeHints::Update() {
    const bool blocked = Blocked();
    if (showing_ != Count) {
        if (blocked) {
            // Only the banner is hidden. The return skips the timers, so the hint later resumes
            // with the time it had left.
            SetBanner(false);  // waits for the cut-scene, advert or pause to end
            return;
        }
        SetBanner(true);
        // Real time, so slow motion does not stretch the hint.
        const float dt = eng::Time::unscaledDeltaTime;
        age_ += dt;
        left_ -= dt;
        // During the grace time presses are ignored, so a tap already under way when the hint
        // appears does not close it unread.
        if (left_ <= 0.0f || (age_ >= dismissGrace && AnyPress())) Dismiss();
        return;
    }
    if (blocked) return;
    // The lowest number wins when several hints are due; the others wait for a later frame.
    for (int h = 0; h < Count; ++h)
        if (!Shown(h) && CanShow(h)) {
            Show(h);
            return;
        }
}

bool FirstTimeHints::Blocked() const {
    if (eng::Time::timeScale <= 0.0f) return true;
    if (eng::AdNetwork* ads = eng::AdNetwork::Instance.Get(); ads && ads->Showing() != eng::AdNetwork::FullScreen::None)
        return true;
    for (const eng::Ref<eng::Object>& b : blockers)
        if (::Shown(b)) return true;
    return false;
}

bool FirstTimeHints::CanShow(int hint) const {
    const bool onFoot = ::Shown(character);
    const bool driving = ::Shown(carControls);
    switch (hint) {
        case Car:
            // Once the drive button is visible the player has reached a car, and the Drive hint
            // applies instead.
            return onFoot && !::Shown(driveButton) && !::Shown(helicopterControls);
        case Drive:
            return onFoot && ::Shown(driveButton);
        case Siren:
            // The siren-off control must be assigned and hidden; if it is visible, the siren is
            // already on and the hint has nothing to teach.
            return driving && sirenOff && !::Shown(sirenOff);
        case Mission:
            return driving && MissionCubeAhead();
        case Heli:
            return ::Shown(helicopterControls);
        default:
            return false;
    }
}

bool FirstTimeHints::MissionCubeAhead() const {
    const eng::Object* vehicle = VehicleEntry::isDrivingBike && VehicleEntry::CurrentQaurd
                                     ? VehicleEntry::CurrentQaurd.Get()
                                     : VehicleEntry::currentCar.Get();
    if (!vehicle) return false;
    const eng::Vec3 at = vehicle->Position();
    eng::Vec3 forward = vehicle->Forward();
    // Heading and distance are taken on the ground plane, so slopes do not matter. A vehicle
    // pointing straight up has no heading left and gets no hint.
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-4f) return false;
    forward = glm::normalize(forward);
    for (const eng::Ref<eng::Object>& cube : missionCubes) {
        if (!::Shown(cube)) continue;
        eng::Vec3 to = cube->Position() - at;
        to.y = 0.0f;
        // The lower bound avoids dividing by zero when standing on the cube. A cube 10 ahead and 5
        // to the side gives about 0.89 and counts; 5 ahead and 10 to the side gives about 0.45 and
        // does not.
        const float d = glm::length(to);
        // Within reach and roughly in front (inside a 90-degree cone).
        if (d > 1e-3f && d <= aheadDistance && glm::dot(to / d, forward) > 0.7f) return true;
    }
    return false;
}

bool FirstTimeHints::AnyPress() const {
    for (int a = 0; a < static_cast<int>(eng::Action::Count); ++a)
        if (eng::Input::Pressed(static_cast<eng::Action>(a))) return true;
    for (const eng::Pointer& p : eng::Input::Pointers())
        if (p.id >= 0 && p.pressed) return true;
    return false;
}

void FirstTimeHints::Show(int hint) {
    showing_ = hint;
    left_ = showSeconds;
    age_ = 0.0f;
    eng::PrefStore& store = eng::PrefStore::Instance();
    // Stored when the hint appears, not when it closes, so one cut short does not come back.
    store.SetInt(kHints[hint].key, 1);
    // Seeing how to get in makes the walk-up hint pointless.
    if (hint == Drive) store.SetInt(kHints[Car].key, 1);
    if (message) message->text.assign(kHints[hint].message);
    SetBanner(true);
}

void FirstTimeHints::Dismiss() {
    showing_ = Count;
    SetBanner(false);
}

void FirstTimeHints::SetBanner(bool on) {
    // Update calls this every frame, so the object is switched only on a real change.
    if (banner && banner->ActiveSelf() != on) banner->SetActive(on);
}

void FirstTimeHints::Describe(eng::FieldTable<FirstTimeHints>& t) {
    t.Field("banner", &FirstTimeHints::banner);
    t.Field("message", &FirstTimeHints::message);
    t.Field("character", &FirstTimeHints::character);
    t.Field("driveButton", &FirstTimeHints::driveButton);
    t.Field("carControls", &FirstTimeHints::carControls);
    t.Field("sirenOff", &FirstTimeHints::sirenOff);
    t.Field("helicopterControls", &FirstTimeHints::helicopterControls);
    t.Field("missionCubes", &FirstTimeHints::missionCubes);
    t.Field("blockers", &FirstTimeHints::blockers);
    t.Field("showSeconds", &FirstTimeHints::showSeconds);
    t.Field("aheadDistance", &FirstTimeHints::aheadDistance);
    t.Field("dismissGrace", &FirstTimeHints::dismissGrace);
    t.Method("Dismiss", &FirstTimeHints::Dismiss);
    // Read-only from outside: the setter ignores what is written.
    t.Property(
        "showing", [](FirstTimeHints& h) { return h.Showing(); }, [](FirstTimeHints&, int) {});
}
