/*
 * Moves an object along its route by speed times frame time, then turns it towards the way it
 * went. PointCount and Point hide whether the route comes from scene objects or plain points.
 * OnDisable sets rejoin_, and the next Update that gets past the pause and down checks lets Rejoin
 * choose a leg before any step is made. Progress lives in currentIndex, direction_ and finished_,
 * which SetRoute resets together.
 */
#include "engine/kit/vehicles/WaypointFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/vehicles/RoutePoints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"

namespace eng {

void WaypointFollower::SetRoute(const std::vector<Vec3>& route, int startIndex) {
    points = route;
    // Emptied so that the new points are the only route left.
    waypoints.Resize(0);
    // Clamped into the route: a start of 9 on four points becomes 3.
    currentIndex = route.empty() ? 0 : std::clamp(startIndex, 0, static_cast<int>(route.size()) - 1);
    direction_ = 1;
    finished_ = false;
    // Otherwise the next Update could swap the requested start for a nearer leg.
    rejoin_ = false;
}

bool WaypointFollower::IsDown() const {
    if (downParameter.empty()) return false;
    // Looked up again for as long as the reference is empty; without an animator the walker never
    // counts as down.
    if (!animator_) animator_ = GetObject().GetComponent<Animator>();
    const Animator* a = animator_.Get();
    return a && a->GetBool(downParameter);
}

namespace {
// Distance from p to the segment a-b (heights left out when `flat`).
float ToSegment(Vec3 p, Vec3 a, Vec3 b, bool flat) {
    if (flat) p.y = a.y = b.y = 0.0f;
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest spot on the leg: for a leg from 0 to 10 and p at 12, t is 1.2,
    // cut to 1, and the distance is 2. A leg of almost no length is measured from a, which avoids
    // dividing by zero.
    const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}
}  // namespace

void WaypointFollower::Rejoin(const Vec3& pos) {
    const int n = PointCount();
    if (n < 2) return;
    const bool flat = !followHeight;
    const bool closed = loop && !pingPong;
    // The leg he was on: from the point behind the one he walks to.
    const int dir = pingPong ? direction_ : 1;
    int from = currentIndex - dir;
    // On a closed route of five points, -1 wraps to 4. On an open one the leg shrinks to the
    // target point itself.
    if (from < 0 || from >= n) from = closed ? (from + n) % n : currentIndex;
    const float onOwn = ToSegment(pos, Point(from), Point(currentIndex), flat);
    if (onOwn < 1.0f) return;  // still on his way: walk on
    int best = -1;
    float bestDist = onOwn;
    // A closed route has one leg more, from the last point back to the first.
    const int legs = closed ? n : n - 1;
    for (int i = 0; i < legs; ++i) {
        const float d = ToSegment(pos, Point(i), Point((i + 1) % n), flat);
        // Another leg must be nearer by over half a metre, so near ties where legs meet do not
        // change the target.
        if (d < bestDist - 0.5f) {
            bestDist = d;
            best = i;
        }
    }
    if (best < 0) return;
    // Walk the nearest leg the way he was going along the route.
    currentIndex = pingPong && direction_ < 0 ? best : (best + 1) % n;
    finished_ = false;
}

int WaypointFollower::PointCount() const {
    return RoutePoints::Count(waypoints, points);
}

Vec3 WaypointFollower::Point(int i) const {
    return RoutePoints::At(waypoints, points, i);
}

void WaypointFollower::Update() {
    int n = PointCount();
    if (n == 0 || paused_) return;
    if (IsDown()) return;  // lies where he fell
    Object& o = GetObject();
    // currentIndex is a public field and the route can shrink, so it is brought back into range
    // before use.
    currentIndex = std::clamp(currentIndex, 0, n - 1);
    Vec3 pos = o.Position();
    // Comes before the finished_ test, because Rejoin may clear finished_ and set a walker going
    // again.
    if (rejoin_) {
        rejoin_ = false;
        Rejoin(pos);
    }
    if (finished_) return;
    float budget = speed * Time::deltaTime;
    if (budget <= 0.0f) return;

    Vec3 target = Point(currentIndex);
    if (!followHeight) target.y = pos.y;
    Vec3 to = target - pos;
    if (pauseWhenBlocked && glm::length(to) > 1e-4f) {
        blocked_ = false;
        if (PhysicsWorld* pw = PhysicsWorld::Instance()) {
            RaycastHit hit;
            // The look-ahead ray is level. The tiny upward part keeps normalize away from a zero
            // vector when the target is straight above or below.
            Vec3 dir = glm::normalize(Vec3(to.x, 0.0f, to.z) + Vec3(0, 1e-6f, 0));
            blocked_ =
                pw->Raycast(pos + Vec3(0, probeHeight, 0), dir, blockDistance, hit, true, o.GetComponent<RigidBody>());
        }
        if (blocked_) return;
    }

    // Stays zero when no stretch has any length, and then the walker is not turned.
    Vec3 facing(0.0f);
    // Walk, taking as many points as this frame's distance reaches.
    for (int guard = 0; guard < n + 1 && budget > 0.0f; ++guard) {
        // The guard bounds the loop: points lying on one spot use up no budget and would otherwise
        // keep it running forever.
        target = Point(currentIndex);
        if (!followHeight) target.y = pos.y;
        to = target - pos;
        float d = glm::length(to);
        if (d > 1e-6f) facing = to / d;
        if (d > budget) {
            pos += to / d * budget;
            budget = 0.0f;
            break;
        }
        pos = target;
        // What is left carries on to the next point: with a budget of 0.5 and a point 0.2 away,
        // 0.3 remains.
        budget -= d;
        // On to the next point.
        if (pingPong && n > 1) {
            // Turns round before stepping off the end: on four points, index 3 going up flips the
            // direction and goes to 2.
            if (currentIndex + direction_ < 0 || currentIndex + direction_ >= n) direction_ = -direction_;
            currentIndex += direction_;
        } else if (currentIndex + 1 < n) {
            ++currentIndex;
        } else if (loop) {
            currentIndex = 0;
        } else {
            finished_ = true;
            break;
        }
    }
    o.SetPosition(pos);
    if (faceDirection) {
        Vec3 flat(facing.x, 0.0f, facing.z);
        if (glm::length(flat) > 1e-4f) {
            float want = glm::degrees(portable::Atan2(flat.x, flat.z));
            // If the rotation is still the one read back last time, the stored yaw is used instead
            // of angles worked out of the quaternion.
            const bool ours = facingKnown_ && o.Rotation() == facingRotation_;
            const float yaw = ours ? facingYaw_ : o.EulerAngles().y;
            // Gives the shorter way round: from -170 to 170 is -20 degrees, not 340.
            float diff = std::remainder(want - yaw, 360.0f);
            if (!(ours && diff == 0.0f)) {  // already facing that way: nothing to turn
                // At 360 degrees per second and a 0.02 s frame, the turn is at most 7.2 degrees.
                float stepDeg = turnSpeed * Time::deltaTime;
                facingYaw_ = yaw + std::clamp(diff, -stepDeg, stepDeg);
                facingRotation_ = QuatFromEuler(Vec3(0.0f, facingYaw_, 0.0f));
                o.SetRotation(facingRotation_);
                facingRotation_ = o.Rotation();  // as the object reads it back under its parent
                facingKnown_ = true;
            }
        }
    }
}

void WaypointFollower::Describe(FieldTable<WaypointFollower>& t) {
    t.Field("waypoints", &WaypointFollower::waypoints);
    t.Field("points", &WaypointFollower::points);
    t.Field("speed", &WaypointFollower::speed);
    t.Field("loop", &WaypointFollower::loop);
    t.Field("pingPong", &WaypointFollower::pingPong);
    t.Field("followHeight", &WaypointFollower::followHeight);
    t.Field("faceDirection", &WaypointFollower::faceDirection);
    t.Field("turnSpeed", &WaypointFollower::turnSpeed);
    t.Field("reachDistance", &WaypointFollower::reachDistance);
    t.Field("pauseWhenBlocked", &WaypointFollower::pauseWhenBlocked);
    t.Field("blockDistance", &WaypointFollower::blockDistance);
    t.Field("probeHeight", &WaypointFollower::probeHeight);
    t.Field("currentIndex", &WaypointFollower::currentIndex);
    t.Field("downParameter", &WaypointFollower::downParameter);
    t.Method("Pause", &WaypointFollower::Pause);
    t.Method("Resume", &WaypointFollower::Resume);
}

}  // namespace eng
