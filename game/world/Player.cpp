/*
 * Turns the player vehicle's physics callbacks into game events by comparing the other object's
 * tag. The callbacks unpack the collider or collision and hand a plain object to TriggerEntered,
 * TriggerLeft or Collided, which hold the rules. Most effects go through the GameManager
 * reference, while Mission_Cube, Population and hurdle remember the last object met for a later
 * step. Removals that must wait run as sequences, which take their target from those fields, so
 * the field has to be set before the sequence starts.
 */
#include "game/world/Player.h"

#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/Bodies.h"
#include "game/platform/CarControllerService.h"
#include "game/platform/Components.h"
#include "game/world/DriveExitSys.h"

using eng::Object;

namespace {

// Name under which the walkers' route component is looked up to switch it on or off.
constexpr const char* kFollower = "WaypointFollower";

// 1..5 for "strtL1".."strtL5", else 0.
int StartCubeLevel(const std::string& tag) {
    // "strtL3" passes and gives '3' - '0' = 3, while "strtL6" and "strtL10" give 0, which sends
    // TriggerEntered on to its other tags.
    if (tag.size() == 6 && tag.compare(0, 5, "strtL") == 0 && tag[5] >= '1' && tag[5] <= '5') return tag[5] - '0';
    return 0;
}

// The walker's animator for a "population" zone: on the zone itself or its nearest ancestor.
eng::Animator& AnimatorAbove(Object& zone) {
    // The search starts at the zone itself, so its own animator wins over one on a parent.
    for (Object* p = &zone; p; p = p->Parent())
        if (auto* a = p->GetComponent<eng::Animator>()) return *a;
    return zone.Require<eng::Animator>();  // none anywhere: reported as the zone's
}

}  // namespace

void Player::OnTriggerEnter(eng::Collider& other) {
    TriggerEntered(other.GetObject());
}
void Player::OnTriggerExit(eng::Collider& other) {
    TriggerLeft(other.GetObject());
}

void Player::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.object) return;
    // With no contact points the pointer is null, and Push then aims at the other object's
    // position instead.
    const eng::Vec3* contact = collision.contactCount > 0 ? &collision.contacts[0].point : nullptr;
    Collided(*collision.object, contact);
}

void Player::Stop() {
    Bodies::SetDrag(GetObject(), Bodies::ParkedDrag);
}

// ---- entry rules ----

void Player::TriggerEntered(Object& other) {
    const std::string& tag = other.tag;
    if (int level = StartCubeLevel(tag)) {
        OfferMission(level, other);
    } else if (tag == "1stpath") {
        GameManager->PathArrowL2[0]->SetActive(true);
        GameManager->PathArrowL2[1]->SetActive(false);
    } else if (tag == "2ndpath") {
        GameManager->PathArrowL2[1]->SetActive(true);
        GameManager->PathArrowL2[0]->SetActive(false);
    } else if (tag == "cmpL2") {
        eng::Log("Level2");
        Stop();
        other.SetActive(false);
        GameManager->Complete();
    } else if (tag == "Traffichorn") {
        GameManager->Traffic_Horn->Play();
    } else if (tag == "dooropen") {
        SetDoors(true);
    } else if (tag == "population") {
        SetPaused(other, true);
    }
}

// Stops the vehicle, then swaps the driving HUD for the mission panel. Levels count from 1 but
// LevelNo and the arrays from 0, so the cube "strtL3" selects entry 2 of the voices and texts.
void Player::OfferMission(int level, Object& cube) {
    const int k = level - 1;
    ::GameManager& gm = *GameManager;
    Stop();
    ::GameManager::LevelNo = k;
    gm.Lvl_Instruction_Voice[k]->Play();
    gm.Mission_Panel->SetActive(true);
    Object& text = *gm.Mission_Text[k];
    text.SetActive(true);
    // Only the first mission's text must carry a typewriter; the other texts are just shown.
    if (level == 1) text.Require<eng::Typewriter>().SetEnabled(true);
    gm.CarControls->SetActive(false);
    gm.Minimap->SetActive(false);
    DriveExitSys->exitButton->SetActive(false);
    gm.fade_panel->SetActive(true);
    // Remembered before it is hidden, so that leaving a "Levelcube" trigger can bring this same
    // cube back.
    Mission_Cube = &cube;
    cube.SetActive(false);
}

// ---- exit rules ----

void Player::TriggerLeft(Object& other) {
    const std::string& tag = other.tag;
    if (tag == "Levelcube") {
        // Empty until a mission has been offered, unless a cube was set beforehand.
        if (Mission_Cube) Mission_Cube->SetActive(true);
    } else if (tag == "Traffichorn") {
        GameManager->Traffic_Horn->Pause();
    } else if (tag == "dooropen") {
        SetDoors(false);
    } else if (tag == "population") {
        SetPaused(other, false);
    }
}

// Each of the two doors has a pair of animator bools that are kept opposite, so both must change
// together.
void Player::SetDoors(bool open) {
    for (int i = 0; i < 2; ++i) {
        eng::Animator& door = GameManager->Police_Station_Door[i]->Require<eng::Animator>();
        door.SetBool("open", open);
        door.SetBool("close", !open);
    }
}

// Animation and movement switch together: without the idle flag a halted walker would keep his
// walking pose, and without the follower switch he would move along while idling.
void Player::SetPaused(Object& zone, bool paused) {
    AnimatorAbove(zone).SetBool("idle", paused);
    Components::Require(zone, kFollower, true).SetEnabled(!paused);
}

// ---- collision rules ----

void Player::Collided(Object& other, const eng::Vec3* firstContact) {
    const std::string& tag = other.tag;
    if (tag == "Girl" || tag == "Man") {
        // Must come before StartSequence, because it stores the victim in Population, where ManDie
        // and GirlDie pick it up.
        KnockDown(other, firstContact);
        StartSequence(tag == "Man" ? ManDie() : GirlDie());
    } else if (tag == "hurdles") {
        hurdle = &other;
        StartSequence(Hurdle_Hide());
    } else if (tag == "cmpL1") {
        Stop();
        StopPursuedCar(0);
        GameManager->Complete();
    } else if (tag == "cmpL3") {
        eng::Log("Level3");
        Push(other, firstContact);
        Stop();
        Components::Require(other, kFollower).SetEnabled(false);
        GameManager->Complete();
    } else if (tag == "cmpL4") {
        Stop();
        StopPursuedCar(1);
        GameManager->Complete();
    } else if (tag == "cmpL5") {
        Stop();
        StopPursuedCar(2);
        GameManager->Complete();
    }
}

// Pushes along the line from the vehicle's position to the first contact, with strength hitForce
// whatever the distance. With hitForce 500, an offset of (3, 0, 4) has length 5 and gives (300, 0,
// 400). An object without a rigid body gets no push, yet the caller's other effects still happen.
void Player::Push(Object& other, const eng::Vec3* firstContact) {
    auto* body = other.GetComponent<eng::RigidBody>();
    if (!body) return;
    const eng::Vec3 from = GetObject().Position();
    eng::Vec3 dir = (firstContact ? *firstContact : other.Position()) - from;
    const float len = glm::length(dir);
    // A zero-length offset has no direction and would divide by zero.
    if (len <= 1e-6f) return;
    body->AddForce(dir / len * hitForce);
}

void Player::KnockDown(Object& pedestrian, const eng::Vec3* firstContact) {
    Push(pedestrian, firstContact);
    pedestrian.Require<eng::Animator>().SetBool("die", true);
    Components::Require(pedestrian, kFollower).SetEnabled(false);
    Population = &pedestrian;
}

// The index is a place in AI_Car, not a level: levels 1, 4 and 5 use cars 0, 1 and 2. Level 3 has
// no entry here, as its target is halted through its follower. Controller and AI driver are both
// switched off before the parked drag is set.
void Player::StopPursuedCar(int k) {
    Object& car = *GameManager->AI_Car[k];
    CarControllerService& cars = CarControllerService::Instance();
    cars.SetControllerEnabled(car, false);
    cars.SetAIDriverEnabled(car, false);
    Bodies::SetDrag(car, Bodies::ParkedDrag);
}

// ---- sequences ----

eng::Sequence Player::ManDie() {
    // A local copy made before the wait: another pedestrian hit within the four seconds overwrites
    // Population, and reading the field afterwards would hide the newer victim and leave this one
    // lying.
    Ref<Object> victim = Population;
    GameManager->ManShout->Play();
    Components::Require(*victim, kFollower).SetEnabled(false);
    co_await eng::Wait(4);
    victim->SetActive(false);
}

eng::Sequence Player::GirlDie() {
    Ref<Object> victim = Population;
    GameManager->GirlShout->Play();
    co_await eng::Wait(4);
    victim->SetActive(false);
}

eng::Sequence Player::Hurdle_Hide() {
    // Copied for the same reason as the victim in ManDie: a second hurdle may replace the field
    // during the 1.5 seconds.
    Ref<Object> hit = hurdle;
    co_await eng::Wait(1.5);
    hit->SetActive(false);
}

void Player::Describe(eng::FieldTable<Player>& t) {
    t.Field("DriveExitSys", &Player::DriveExitSys);
    t.Field("GameManager", &Player::GameManager);
    t.Field("hitForce", &Player::hitForce);
    t.Field("Mission_Cube", &Player::Mission_Cube);
    t.Field("Population", &Player::Population);
    t.Field("hurdle", &Player::hurdle);
}
