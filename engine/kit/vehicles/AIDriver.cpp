#include "engine/kit/vehicles/AIDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/RoutePoints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

void AIDriver::Awake() {
    if (!car) car = GetObject().GetComponent<CarController>();
}

void AIDriver::OnEnable() {
    if (CarController* c = car.Get()) c->SetExternalControl(true);
}

void AIDriver::OnDisable() {
    if (CarController* c = car.Get()) c->SetExternalControl(false);
}

void AIDriver::SetRoute(const std::vector<Vec3>& route, int startIndex) {
    points = route;
    waypoints.Resize(0);
    currentIndex = route.empty() ? 0 : std::clamp(startIndex, 0, static_cast<int>(route.size()) - 1);
    finished_ = false;
}

int AIDriver::PointCount() const {
    return RoutePoints::Count(waypoints, points);
}

Vec3 AIDriver::Point(int i) const {
    return RoutePoints::At(waypoints, points, i);
}

void AIDriver::Update() {
    CarController* c = car.Get();
    if (!c) return;
    c->SetExternalControl(true);
    int n = PointCount();
    if (n == 0 || finished_) {
        wanted_ = 0.0f;
        c->SetDriveInput(0.0f, 0.0f, true);
        return;
    }
    const Object& o = c->GetObject();
    Vec3 pos = o.Position();
    Quat rot = o.Rotation();
    currentIndex = std::clamp(currentIndex, 0, n - 1);
    Vec3 target = Point(currentIndex);
    Vec3 flat = target - pos;
    flat.y = 0.0f;
    if (glm::length(flat) < reachDistance) {
        if (currentIndex + 1 < n)
            ++currentIndex;
        else if (loop)
            currentIndex = 0;
        else {
            finished_ = true;
            c->SetDriveInput(0.0f, 0.0f, true);
            return;
        }
        target = Point(currentIndex);
        flat = target - pos;
        flat.y = 0.0f;
    }

    // Steering: the angle to the target in the car's own frame, against the car's full lock.
    Vec3 local = glm::inverse(rot) * flat;
    float angle = portable::Atan2(local.x, local.z);
    float steer = std::clamp(angle / glm::radians(std::max(c->maxSteerAngle, 1.0f)), -1.0f, 1.0f);

    // Speed: slower into sharp corners, and for what stands ahead.
    wanted_ = cruiseSpeed;
    int nextIndex = currentIndex + 1 < n ? currentIndex + 1 : (loop ? 0 : currentIndex);
    Vec3 after = Point(nextIndex) - target;
    after.y = 0.0f;
    float dist = glm::length(flat);
    if (glm::length(after) > 0.1f && dist > 0.1f) {
        float turn = portable::Acos(std::clamp(glm::dot(flat / dist, glm::normalize(after)), -1.0f, 1.0f));
        if (turn > glm::radians(30.0f) && dist < 30.0f)
            wanted_ = std::min(wanted_, cornerSpeed + (cruiseSpeed - cornerSpeed) * dist / 30.0f);
    }
    if (std::abs(angle) > glm::radians(45.0f)) wanted_ = std::min(wanted_, cornerSpeed);

    obstacle_ = false;
    if (PhysicsWorld* pw = PhysicsWorld::Instance()) {
        Vec3 fwd = rot * Vec3(0, 0, 1);
        RaycastHit hit;
        Vec3 from = pos + fwd * bumperOffset + Vec3(0, 0.7f, 0);
        if (pw->Raycast(from, fwd, obstacleDistance, hit, true, c->Body())) {
            // Ground seen ahead on a slope is not an obstacle.
            if (hit.normal.y < 0.7f) {
                obstacle_ = true;
                float room = (hit.distance - stopDistance) / std::max(obstacleDistance - stopDistance, 0.1f);
                wanted_ =
                    hit.distance <= stopDistance ? 0.0f : std::min(wanted_, cruiseSpeed * std::clamp(room, 0.0f, 1.0f));
            }
        }
    }

    float speed = c->ForwardSpeedKmh();
    float throttle = std::clamp((wanted_ - speed) * 0.15f, -1.0f, 1.0f);
    bool hold = false;
    if (wanted_ < 0.5f && speed < 3.0f) {
        throttle = 0.0f;  // never reverse into a queue: hold still
        hold = true;
    } else if (throttle < 0.0f && speed < 2.0f) {
        throttle = 0.0f;
    }
    c->SetDriveInput(throttle, steer, hold);
}

void AIDriver::Describe(FieldTable<AIDriver>& t) {
    t.Field("car", &AIDriver::car);
    t.Field("waypoints", &AIDriver::waypoints);
    t.Field("points", &AIDriver::points);
    t.Field("loop", &AIDriver::loop);
    t.Field("cruiseSpeed", &AIDriver::cruiseSpeed);
    t.Field("cornerSpeed", &AIDriver::cornerSpeed);
    t.Field("reachDistance", &AIDriver::reachDistance);
    t.Field("obstacleDistance", &AIDriver::obstacleDistance);
    t.Field("stopDistance", &AIDriver::stopDistance);
    t.Field("bumperOffset", &AIDriver::bumperOffset);
    t.Field("currentIndex", &AIDriver::currentIndex);
}

}  // namespace eng
