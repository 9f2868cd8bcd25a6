#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class AIDriver;
class CarController;
class Object;

// One traffic group: the AI cars below its object circulate on a closed road loop. It takes the
// child vehicles it finds (each with a CarController) and spawns `spawnCount` more (times
// `density`), spaced evenly along the loop; each gets an AIDriver on the loop. Deactivating the
// group's object parks and hides the whole group.
//
// With `laneOffset` the cars drive that far to the right of the loop (their lane); with
// `trafficRules` they follow it as traffic does (AIDriver): turns at `junctions`, way given to
// `sirenCar`. Cars farther than `sleepRadius` from `focus` are parked out of the world (no
// physics, not drawn) where they are and drive on when it comes back within reach; those farther
// than `slowRadius` decide their inputs every fourth frame only, and those farther than
// `wheelPoseRadius` leave their wheel objects as they are (the wheels ride along with the body
// unspun: a few pixels at that range). (Keep what is drawn of a car
// within `sleepRadius` - 30 m: a parked car wakes there, and not on another car's spot.) A car's child "BrakeLights" is
// shown while its driver brakes.
class TrafficSystem : public Component {
public:
    RefArray<Object> route;         // the loop as scene objects...
    std::vector<Vec3> routePoints;  // ...or as points
    int spawnCount = 0;             // cars built in addition to the children found
    float cruiseSpeed = 35.0f;      // km/h
    float cornerSpeed = 15.0f;
    float density = 1.0f;     // share of spawnCount built (0..1)
    float laneOffset = 0.0f;  // metres right of the loop (0: on it)
    bool trafficRules = false;
    std::vector<Vec3> junctions;   // junction centres the rules apply at
    float sleepRadius = 0.0f;      // metres; 0: cars never sleep
    float slowRadius = 0.0f;       // metres; 0: every car decides every frame
    float wheelPoseRadius = 0.0f;  // metres; 0: every car poses its wheels every frame
    Ref<Object> focus;             // where the player is (the game sets it)
    Ref<Object> sirenCar;          // a vehicle with its siren on, or empty (the game sets it)

    // Dresses each spawned car (meshes, sounds); the game or the city sets it.
    static inline std::function<void(Object& car)> onCarSpawned;

    // The group's cars (taken and spawned), after Start.
    int CarCount() const { return cars_.Length(); }
    CarController* Car(int i) const { return i >= 0 && i < cars_.Length() ? cars_[i].Get() : nullptr; }
    // Car i is parked for being far from the focus.
    bool Sleeping(int i) const {
        return i >= 0 && i < static_cast<int>(asleep_.size()) && asleep_[static_cast<size_t>(i)];
    }
    int SleepingCount() const;
    // The loop the cars drive (moved into the lane), after Start.
    const std::vector<Vec3>& Lane() const { return lane_; }
    // A point and heading `distance` metres along the loop from its first point.
    void PointAlong(float distance, Vec3& position, Vec3& direction, int& nextIndex) const;
    // Length of the closed loop, metres.
    float LoopLength() const;

    void Start() override;
    void Update() override;
    static void Describe(FieldTable<TrafficSystem>& t);

private:
    void Collect(Object& o, std::vector<CarController*>& found) const;
    static bool Occupied(const Vec3& p, const CarController* self);
    int PointCount() const;
    Vec3 RoutePoint(int i) const;
    RefArray<CarController> cars_;
    RefArray<AIDriver> drivers_;
    std::vector<char> asleep_;
    std::vector<Vec3> parkedAt_;  // where each sleeping car was parked (it does not move while hidden)
    std::vector<Vec3> lane_;
};

}  // namespace eng
