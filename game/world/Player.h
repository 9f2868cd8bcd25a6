#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

class DriveExitSys;
class GameManager;

// On the player's vehicles: turns what the vehicle drives into into game events. Trigger
// volumes offer the missions, finish level 2, open the police-station doors, sound traffic
// horns, switch the level-2 path arrows and make pedestrians pause; solid objects finish
// levels 1, 3, 4 and 5 when rammed, knock pedestrians down and make hurdles disappear.
class Player : public eng::Component {
public:
    template <class T>
    using Ref = eng::Ref<T>;
    using Object = eng::Object;

    Ref<::DriveExitSys> DriveExitSys;
    Ref<::GameManager> GameManager;
    // Impulse given to a rammed pedestrian or level-3 target.
    float hitForce = 500.0f;
    // Set at run time: the last mission cube entered, pedestrian knocked down, hurdle hit.
    Ref<Object> Mission_Cube;
    Ref<Object> Population;
    Ref<Object> hurdle;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    // The rules by the object entered, left or hit (the callbacks above call these).
    void TriggerEntered(Object& other);
    void TriggerLeft(Object& other);
    void Collided(Object& other, const eng::Vec3* firstContact);

    // Each knocked-down pedestrian or hit hurdle is hidden by its own sequence, so a second
    // one hit while the first still waits is hidden too.
    eng::Sequence ManDie();
    eng::Sequence GirlDie();
    eng::Sequence Hurdle_Hide();

    static void Describe(eng::FieldTable<Player>& t);

private:
    void OfferMission(int level, Object& cube);
    void Push(Object& other, const eng::Vec3* firstContact);
    void KnockDown(Object& pedestrian, const eng::Vec3* firstContact);
    void StopPursuedCar(int k);
    void SetDoors(bool open);
    void SetPaused(Object& zone, bool paused);
    void Stop();
};
