#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class Animator;
class CharacterAnimation;
class CityGenerator;
class Object;
class RigidBody;
class WaypointFollower;

// Pedestrians on the pavements of the current city (CityGenerator::Current()), kept around
// `focus`: a pool of `count` people built at Start (each a capsule on a kinematic body that turns
// dynamic only while `danger` is within `solidDistance`, so idle ones cost no simulation; an
// Animator holding the bool parameters scripts set and playing the walk and idle clips that a
// CharacterAnimation picks (within `animateDistance`), a WaypointFollower that walks it and a
// "Body" child drawing one of `models` skinned, tagged from `tags`). They walk round the blocks, now and then
// cross a road on the zebra crossing beside a junction (waiting while a car is close), run along
// the pavement from `danger` when it drives on the pavement near them, and are moved to a fresh
// spot on a pavement out of the close view once they are farther than `despawnRadius` from the
// focus. A pedestrian whose animator has `downParameter` set falls over and is left alone until it
// is hidden (by a script); then it is stood up again elsewhere. No allocation after Start.
class Crowd : public Component {
public:
    int count = 30;                  // pool size
    float density = 1.0f;            // share of the pool that walks (0..1)
    float spawnRadius = 90.0f;       // placed within this of the focus...
    float minSpawnDistance = 35.0f;  // ...and, once walking, at least this far when moved
    float despawnRadius = 120.0f;    // moved to a fresh spot beyond this
    float walkSpeed = 1.3f;          // metres per second (each one 20% either way)
    float runSpeed = 4.5f;           // when scattering
    float scatterDistance = 8.0f;    // metres from a vehicle on the pavement
    float crossingChance = 0.35f;    // at a corner, share that crosses the road
    float carClearance = 16.0f;      // metres: a car this close to a crossing keeps them waiting
    float drawDistance = 150.0f;     // of the body renderers (0: no limit)
    float solidDistance = 3.5f;      // metres from `danger` within which they can be pushed
    float animateDistance = 70.0f;   // metres from the focus within which their clips play
    int seed = 1;
    std::vector<std::string> models;  // model files, given out in turn
    std::vector<std::string> tags;    // tag of the people drawn with models[i] (parallel)
    // Plain models drawn for models[i] past `animateDistance` (parallel; empty or missing: the
    // model's own rest pose).
    std::vector<std::string> lodModels;
    // Lighter skinned models of models[i] on the same skeleton (parallel; empty or missing: the
    // model itself), walking from `midDistance` on.
    std::vector<std::string> midModels;
    float midDistance = 15.0f;
    std::string downParameter = "die";
    Ref<Object> focus;   // where the player is (the crowd's own object when empty)
    Ref<Object> danger;  // a vehicle they run from (empty: none)

    // What a pedestrian is doing.
    enum class State { Parked, Walking, WaitingToCross, Crossing, Running, Down };

    int PoolSize() const { return static_cast<int>(people_.size()); }
    Object* Person(int i) const;
    State StateOf(int i) const;
    // Pedestrians out on the pavements (not parked in the pool).
    int WalkingCount() const;
    // Times a pedestrian has been moved to a fresh spot since Start.
    int Recycled() const { return recycled_; }
    // Changes the share of the pool that walks, at once.
    void SetDensity(float share);
    // Crowds enabled on active objects.
    static const std::vector<Crowd*>& Live() { return live_; }

    ~Crowd() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    static void Describe(FieldTable<Crowd>& t);

private:
    struct Person_ {
        Ref<Object> object;
        Ref<Object> body;
        Ref<WaypointFollower> walker;
        Ref<Animator> animator;
        Ref<RigidBody> rigidBody;
        Ref<CharacterAnimation> steps;
        bool animated = true;
        State state = State::Parked;
        int bx = 0, bz = 0;    // block walked round
        int from = 0, to = 0;  // corners of the pavement edge walked (0 -x-z, 1 +x-z, 2 +x+z, 3 -x+z)
        int turn = 1;          // +1 or -1: the way round the block
        float inset = 1.75f;   // metres from the kerb
        float speed = 1.3f;
        float timer = 0.0f;
        float fall = 0.0f;
        int crossBx = 0, crossBz = 0, crossTo = 0;  // where a crossing leads
        Vec3 crossFrom{0.0f}, crossMid{0.0f};
    };
    struct Rng {
        uint64_t state = 1;
        uint32_t Next();
        float Range(float lo, float hi);
    };

    Vec3 FocusPoint() const;
    Vec3 Corner(const Person_& p, int bx, int bz, int corner) const;
    bool Place(Person_& p, const Vec3& focusAt, float minDistance);
    void WalkTo(Person_& p, int corner);
    void NextLeg(Person_& p);
    bool CarNear(const Vec3& at, float radius) const;
    bool OnRoad(const Vec3& p) const;
    void Park(Person_& p);
    void Recycle(Person_& p, const Vec3& focusAt, float minDistance);

    CityGenerator* city_ = nullptr;
    std::vector<Person_> people_;
    std::vector<Vec3> route_;  // scratch route handed to the walkers (copied into their own)
    Rng rng_;
    int recycled_ = 0;
    int want_ = 0;  // people out walking at this density
    Vec3 lastDanger_{0.0f};
    bool hadDanger_ = false;
    static inline std::vector<Crowd*> live_;
};

}  // namespace eng
