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

    // Replaces the route (points) and starts at `startIndex`.
    void SetRoute(const std::vector<Vec3>& route, int startIndex = 0);
    // Points of the route and point i's position.
    int PointCount() const;
    Vec3 Point(int i) const;
    // Something solid is closer ahead than `obstacleDistance`.
    bool ObstacleAhead() const { return obstacle_; }
    // Speed it aims for now, km/h.
    float WantedSpeed() const { return wanted_; }
    // The last point of a route without loop has been reached.
    bool Finished() const { return finished_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(FieldTable<AIDriver>& t);

private:
    bool obstacle_ = false;
    bool finished_ = false;
    float wanted_ = 0.0f;
};

}  // namespace eng
