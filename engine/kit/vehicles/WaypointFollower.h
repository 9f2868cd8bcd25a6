#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

class Animator;

template <class T>
class FieldTable;
class Object;

// Walks its object along a route of points at a steady speed: round and round (`loop`), back
// and forth (`pingPong`) or once. With `pauseWhenBlocked` it waits while something solid stands
// within `blockDistance` ahead. Disabling the component stops it where it is; enabled again, it
// walks on from wherever the walker stands then (towards the next point of the route leg nearest
// to him), never jumping. It holds still while the walker's animator has `downParameter` set.
class WaypointFollower : public Component {
public:
    RefArray<Object> waypoints;  // route as scene objects...
    std::vector<Vec3> points;    // ...or as points
    float speed = 1.4f;          // metres per second
    bool loop = true;
    bool pingPong = false;      // wins over loop
    bool followHeight = true;   // false: keep the object's own height
    bool faceDirection = true;  // turn to face the way it walks
    float turnSpeed = 360.0f;   // degrees per second
    float reachDistance = 0.05f;
    bool pauseWhenBlocked = false;
    float blockDistance = 1.5f;
    float probeHeight = 1.0f;           // height of the look-ahead ray above the object's origin
    int currentIndex = 0;               // the point being walked to
    std::string downParameter = "die";  // animator bool that keeps the walker where he lies (empty: none)

    // Holds still until Resume.
    void Pause() { paused_ = true; }
    // Walks on after Pause.
    void Resume() { paused_ = false; }
    bool IsPaused() const { return paused_; }
    // Something solid stood ahead at the last step.
    bool IsBlocked() const { return blocked_; }
    // A route without loop or ping-pong has been walked to its end.
    bool Finished() const { return finished_; }
    // Replaces the route (points) and starts walking to `startIndex`.
    void SetRoute(const std::vector<Vec3>& route, int startIndex = 0);
    // The walker's animator has `downParameter` set.
    bool IsDown() const;
    // Points of the route and point i's position.
    int PointCount() const;
    Vec3 Point(int i) const;

    void Update() override;
    void OnDisable() override { rejoin_ = true; }
    static void Describe(FieldTable<WaypointFollower>& t);

private:
    int direction_ = 1;
    bool paused_ = false;
    bool blocked_ = false;
    bool finished_ = false;
    bool rejoin_ = false;             // disabled since the last step: pick the leg again from where he stands
    mutable Ref<Animator> animator_;  // the walker's, found on first need (asked every frame)
    // The heading this follower last gave its walker, and the rotation that made: while nothing
    // else has turned him, that is his heading (no angles taken back out of the rotation).
    bool facingKnown_ = false;
    float facingYaw_ = 0.0f;
    Quat facingRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    // Aims at the next point of the route leg nearest to the walker, when he stands off his own.
    void Rejoin(const Vec3& pos);
};

}  // namespace eng
