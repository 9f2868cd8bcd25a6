#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class CarController;
class Object;

// Drives a CarController along a route of waypoints: steers for the next point, slows for sharp
// corners and brakes for anything solid ahead (a ray from the front bumper). Disabling the
// component hands the car back (no input).
//
// With `trafficRules` (traffic cars) it keeps to its lane instead: it steers for a point a little
// ahead on the route's current leg, waits at the stop line of a junction another rule-following
// car is crossing (first come, first served), and when `giveWayTo` (a car with its siren on) comes
// up behind it, pulls over to the kerb and stops until that car has gone by.
class AIDriver : public Component {
public:
    Ref<CarController> car;          // the object's own when not set
    RefArray<Object> waypoints;      // route as scene objects...
    std::vector<Vec3> points;        // ...or as points
    bool loop = true;                // after the last point, on to the first; else stop there
    float cruiseSpeed = 40.0f;       // km/h
    float cornerSpeed = 18.0f;       // km/h through sharp corners
    float reachDistance = 5.0f;      // metres: close enough to take the next point
    float obstacleDistance = 18.0f;  // metres ahead that are watched
    float stopDistance = 6.0f;       // metres: stop when something is this close
    float bumperOffset = 2.3f;       // from the car's origin to its front, along its forward axis
    int currentIndex = 0;            // the point being driven to

    // Traffic rules (see above).
    bool trafficRules = false;
    float lookAhead = 8.0f;         // metres ahead on the leg that the car steers for
    float junctionStop = 10.5f;     // metres from a junction's centre where the front bumper waits
    float junctionWatch = 18.0f;    // metres ahead within which a junction is asked for
    float maxJunctionWait = 8.0f;   // seconds: after that long at a stop line it goes anyway
    float giveWayDistance = 40.0f;  // metres behind within which a siren is given way to
    float pullOverOffset = 1.9f;    // metres further right when pulled over
    Ref<Object> giveWayTo;          // a vehicle with its siren on (empty: none)
    Ref<Object> brakeLights;        // shown while the car brakes or stands (optional)
    int stepInterval = 1;           // decides every n-th frame (far away); inputs held between

    // Replaces the route (points) and starts at `startIndex`.
    void SetRoute(const std::vector<Vec3>& route, int startIndex = 0);
    // Junction centres the rules apply at (not owned; must outlive the driver). nullptr: none.
    void SetJunctions(const std::vector<Vec3>* junctions) { junctions_ = junctions; }
    // Points of the route and point i's position.
    int PointCount() const;
    Vec3 Point(int i) const;
    // Something solid is closer ahead than `obstacleDistance`.
    bool ObstacleAhead() const { return obstacle_; }
    // Speed it aims for now, km/h.
    float WantedSpeed() const { return wanted_; }
    // The last point of a route without loop has been reached.
    bool Finished() const { return finished_; }
    // Pulled over (or pulling over) for a siren behind.
    bool GivingWay() const { return yielding_; }
    // Waiting at a stop line for a junction another car is crossing.
    bool WaitingAtJunction() const { return waitingJunction_; }
    // Holds the junction at `centre` (it is crossing or about to).
    bool HoldsJunction(const Vec3& centre) const;
    // Rule-following drivers enabled on active objects, in no particular order.
    static const std::vector<AIDriver*>& Live() { return live_; }

    ~AIDriver() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(FieldTable<AIDriver>& t);

private:
    void DriveWithRules(CarController& c);
    void SetBrakeLights(bool on);
    void Join();
    void Leave();

    bool obstacle_ = false;
    bool finished_ = false;
    float wanted_ = 0.0f;
    // Traffic rules state.
    const std::vector<Vec3>* junctions_ = nullptr;
    bool holding_ = false;  // holds the junction at holdAt_
    Vec3 holdAt_{0.0f};
    bool waitingJunction_ = false;
    float waited_ = 0.0f;  // seconds at the current stop line
    bool yielding_ = false;
    float yieldHold_ = 0.0f;  // seconds the car keeps giving way after the siren has gone by
    float pull_ = 0.0f;       // 0 in lane .. 1 at the kerb
    float frameDt_ = 0.0f;    // time since the last decision (with stepInterval > 1)
    int stepPhase_ = 0;
    int liveIndex_ = -1;
    int brakeShown_ = -1;  // -1 unknown, else the state last given to brakeLights
    static inline std::vector<AIDriver*> live_;
};

}  // namespace eng
