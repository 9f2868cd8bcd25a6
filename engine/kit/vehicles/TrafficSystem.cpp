#include "engine/kit/vehicles/TrafficSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/RoutePoints.h"
#include "engine/kit/vehicles/VehicleBuilder.h"

namespace eng {

int TrafficSystem::PointCount() const {
    return RoutePoints::Count(route, routePoints);
}

Vec3 TrafficSystem::RoutePoint(int i) const {
    return RoutePoints::At(route, routePoints, i);
}

float TrafficSystem::LoopLength() const {
    int n = PointCount();
    float total = 0.0f;
    for (int i = 0; i < n; ++i) total += glm::length(RoutePoint((i + 1) % n) - RoutePoint(i));
    return total;
}

void TrafficSystem::PointAlong(float distance, Vec3& position, Vec3& direction, int& nextIndex) const {
    int n = PointCount();
    position = n ? RoutePoint(0) : Vec3(0.0f);
    direction = Vec3(0, 0, 1);
    nextIndex = n > 1 ? 1 : 0;
    float total = LoopLength();
    if (n < 2 || total <= 0.0f) return;
    float s = std::fmod(distance, total);
    if (s < 0.0f) s += total;
    for (int i = 0; i < n; ++i) {
        Vec3 a = RoutePoint(i), b = RoutePoint((i + 1) % n);
        float len = glm::length(b - a);
        if (s <= len || i == n - 1) {
            direction = len > 0.0f ? (b - a) / len : direction;
            position = a + direction * std::min(s, len);
            nextIndex = (i + 1) % n;
            return;
        }
        s -= len;
    }
}

void TrafficSystem::Collect(Object& o, std::vector<CarController*>& found) const {
    for (auto& ch : o.Children()) {
        if (auto* c = ch->GetComponent<CarController>())
            found.push_back(c);
        else
            Collect(*ch, found);
    }
}

void TrafficSystem::Start() {
    int n = PointCount();
    if (n < 2) {
        LogWarning("TrafficSystem on " + GetObject().Path() + " has no road loop (needs two points or more)");
        return;
    }
    std::vector<Vec3> loopPoints;
    for (int i = 0; i < n; ++i) loopPoints.push_back(RoutePoint(i));

    std::vector<CarController*> found;
    Collect(GetObject(), found);
    int total = static_cast<int>(found.size()) + std::max(spawnCount, 0);
    float gap = total > 0 ? LoopLength() / static_cast<float>(total) : 0.0f;
    World& world = GetObject().GetWorld();
    for (int k = static_cast<int>(found.size()); k < total; ++k) {
        Vec3 p, d;
        int next;
        PointAlong(gap * static_cast<float>(k), p, d, next);
        std::string name = "TrafficCar" + std::to_string(k);
        CarController* car = VehicleBuilder::Make(world, name, p + Vec3(0, 0.1f, 0), glm::degrees(portable::Atan2(d.x, d.z)),
                                                  false, &GetObject());
        if (onCarSpawned) onCarSpawned(car->GetObject());
        found.push_back(car);
    }
    cars_.Resize(static_cast<int>(found.size()));
    for (size_t k = 0; k < found.size(); ++k) {
        CarController* car = found[k];
        cars_[static_cast<int>(k)] = car;
        // Each car heads for the loop point after the nearest one.
        Vec3 pos = car->GetObject().Position();
        int nearest = 0;
        float best = 1e30f;
        for (int i = 0; i < n; ++i) {
            float dd = glm::length(loopPoints[static_cast<size_t>(i)] - pos);
            if (dd < best) best = dd, nearest = i;
        }
        AIDriver* ai = car->GetObject().GetComponent<AIDriver>();
        if (!ai) ai = car->GetObject().AddComponent<AIDriver>();
        ai->car = car;
        ai->cruiseSpeed = cruiseSpeed;
        ai->cornerSpeed = cornerSpeed;
        ai->loop = true;
        ai->SetRoute(loopPoints, (nearest + 1) % n);
    }
}

void TrafficSystem::Describe(FieldTable<TrafficSystem>& t) {
    t.Field("route", &TrafficSystem::route);
    t.Field("routePoints", &TrafficSystem::routePoints);
    t.Field("spawnCount", &TrafficSystem::spawnCount);
    t.Field("cruiseSpeed", &TrafficSystem::cruiseSpeed);
    t.Field("cornerSpeed", &TrafficSystem::cornerSpeed);
}

}  // namespace eng
