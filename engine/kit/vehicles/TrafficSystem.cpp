/*
 * Runs a group of AI cars round a closed loop. Start fixes the loop first, shifting it sideways if
 * asked, because the spacing of spawned cars is measured on the shifted one; it then gathers child
 * cars, builds the rest and gives each a driver. The car, driver, sleep flag and parking spot of
 * one vehicle share an index across four arrays, which Start sizes together. Update walks those
 * arrays to park or wake cars by distance from the focus and to pass the survivors their per-frame
 * settings.
 */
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

namespace {
// The loop moved `offset` metres to the right of the direction of travel: at a corner along the
// bisector, so both straight lanes keep their offset.
std::vector<Vec3> Shifted(const std::vector<Vec3>& loop, float offset) {
    const size_t n = loop.size();
    std::vector<Vec3> out;
    out.reserve(n);
    // Right of travel on the ground plane: heading +z (0, 1) gives +x (1, 0). Coinciding points
    // give a zero vector instead of a division by zero.
    auto rightOf = [](const Vec3& from, const Vec3& to) {
        Vec2 d(to.x - from.x, to.z - from.z);
        float l = glm::length(d);
        return l > 0.0f ? Vec2(d.y, -d.x) / l : Vec2(0.0f);
    };
    for (size_t i = 0; i < n; ++i) {
        const Vec3& cur = loop[i];
        Vec2 r0 = rightOf(loop[(i + n - 1) % n], cur), r1 = rightOf(cur, loop[(i + 1) % n]);
        Vec2 r = r0 + r1;
        float l = glm::length(r);
        // Dividing by the cosine of half the turn keeps both lanes at the full offset: for a 90
        // degree corner and 3 m, 3 / 0.707 moves the point 4.24 m. The floor of 0.2 caps the move
        // at five times the offset on hairpins. In a full reversal the two sides cancel out, so
        // the outgoing leg's right is used.
        float scale = l > 1e-4f ? offset / std::max(0.2f, glm::dot(r / l, r1)) : offset;
        Vec2 d = l > 1e-4f ? r / l : r1;
        out.push_back(cur + Vec3(d.x, 0.0f, d.y) * scale);
    }
    return out;
}
}  // namespace

int TrafficSystem::PointCount() const {
    // An empty lane_ means no shift was made, so the route itself is the loop.
    return lane_.empty() ? RoutePoints::Count(route, routePoints) : static_cast<int>(lane_.size());
}

Vec3 TrafficSystem::RoutePoint(int i) const {
    return lane_.empty() ? RoutePoints::At(route, routePoints, i) : lane_[static_cast<size_t>(i)];
}

int TrafficSystem::SleepingCount() const {
    int n = 0;
    for (char a : asleep_) n += a ? 1 : 0;
    return n;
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
    // Wraps any distance onto the loop; fmod keeps the sign, so -10 on a 100 m loop becomes 90.
    float s = std::fmod(distance, total);
    if (s < 0.0f) s += total;
    for (int i = 0; i < n; ++i) {
        Vec3 a = RoutePoint(i), b = RoutePoint((i + 1) % n);
        float len = glm::length(b - a);
        // With legs of 30 and 40 m, distance 50 uses up the first and lands 20 m into the second,
        // with point 2 next. The last leg takes whatever is left, so rounding in the subtractions
        // cannot run past the end without a result.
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
        // The search stops at a car, so anything nested below one is not collected as a car of its
        // own.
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
    if (laneOffset != 0.0f) {
        loopPoints = Shifted(loopPoints, laneOffset);
        lane_ = loopPoints;
    }

    std::vector<CarController*> found;
    Collect(GetObject(), found);
    const int spawned = static_cast<int>(std::lround(std::max(spawnCount, 0) * std::clamp(density, 0.0f, 1.0f)));
    int total = static_cast<int>(found.size()) + spawned;
    // Cars found keep their places but count in the spacing. With 400 m, 2 found and 3 spawned the
    // gap is 80 m, and the new ones stand at 160, 240 and 320 m.
    float gap = total > 0 ? LoopLength() / static_cast<float>(total) : 0.0f;
    World& world = GetObject().GetWorld();
    for (int k = static_cast<int>(found.size()); k < total; ++k) {
        Vec3 p, d;
        int next;
        PointAlong(gap * static_cast<float>(k), p, d, next);
        std::string name = "TrafficCar" + std::to_string(k);
        CarController* car = VehicleBuilder::Make(world, name, p + Vec3(0, 0.1f, 0),
                                                  glm::degrees(portable::Atan2(d.x, d.z)), false, &GetObject());
        // Runs before the driver is set up below, so a "BrakeLights" child added here is still
        // found.
        if (onCarSpawned) onCarSpawned(car->GetObject());
        found.push_back(car);
    }
    cars_.Resize(static_cast<int>(found.size()));
    drivers_.Resize(static_cast<int>(found.size()));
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
        if (trafficRules) {
            // Under the rules: on along the leg it stands nearest to.
            best = 1e30f;
            // Picks the nearest leg rather than the nearest point. A car 60 m along a 100 m leg is
            // closer to the leg's end, and heading for the point after that would cut the corner;
            // the leg's start index makes the + 1 below give the leg's end.
            for (int i = 0; i < n; ++i) {
                const Vec3 a = loopPoints[static_cast<size_t>(i)], b = loopPoints[static_cast<size_t>((i + 1) % n)];
                const Vec2 ab(b.x - a.x, b.z - a.z), ap(pos.x - a.x, pos.z - a.z);
                const float l2 = glm::dot(ab, ab);
                // Position of the car's projection on the leg, clamped so that beyond either end
                // the distance is taken to that end point.
                const float t = l2 > 0.0f ? std::clamp(glm::dot(ap, ab) / l2, 0.0f, 1.0f) : 0.0f;
                const float dd = glm::length(ap - ab * t);
                if (dd < best) best = dd, nearest = i;
            }
        }
        AIDriver* ai = car->GetObject().GetComponent<AIDriver>();
        if (!ai) ai = car->GetObject().AddComponent<AIDriver>();
        ai->car = car;
        ai->cruiseSpeed = cruiseSpeed;
        ai->cornerSpeed = cornerSpeed;
        ai->loop = true;
        ai->SetRoute(loopPoints, (nearest + 1) % n);
        drivers_[static_cast<int>(k)] = ai;
        if (!ai->brakeLights) ai->brakeLights = car->GetObject().FindChild("BrakeLights");
        if (trafficRules) {
            ai->trafficRules = true;
            ai->SetJunctions(&junctions);
        }
    }
    asleep_.assign(found.size(), 0);
    parkedAt_.assign(found.size(), Vec3(0.0f));
}

// Tests ground distance only, so a car within 6 m in plan blocks the spot whatever its height.
bool TrafficSystem::Occupied(const Vec3& p, const CarController* self) {
    // A car driving on while this one slept may stand on its spot: it wakes once that one has gone.
    for (const AIDriver* d : AIDriver::Live()) {
        const CarController* c = d->car.Get();
        if (!c || c == self) continue;
        const Vec3 q = c->GetObject().Position();
        if (glm::length(Vec2(q.x - p.x, q.z - p.z)) < 6.0f) return true;
    }
    return false;
}

void TrafficSystem::Update() {
    const Object* f = focus.Get();
    const bool sleeps = f && sleepRadius > 0.0f;
    const Vec3 at = f ? f->Position() : Vec3(0.0f);
    // Hysteresis: a parked car drives on 30 m inside the radius it was parked beyond.
    const float wake = std::max(sleepRadius - 30.0f, sleepRadius * 0.8f);
    // Without a focus, d is measured from the origin and means nothing, so the conditions below
    // test for the focus before relying on it. Sleeping cars then become due to wake.
    for (int i = 0; i < cars_.Length(); ++i) {
        CarController* car = cars_[i].Get();
        if (!car) continue;
        Object& o = car->GetObject();
        char& asleep = asleep_[static_cast<size_t>(i)];
        Vec3& parked = parkedAt_[static_cast<size_t>(i)];
        const Vec3 p = asleep ? parked : o.Position();
        const float d = glm::length(Vec2(p.x - at.x, p.z - at.z));
        // A car that something else deactivated is not marked asleep, so the wake branch will not
        // switch it back on.
        if (sleeps && !asleep && d > sleepRadius && o.ActiveSelf()) {
            asleep = 1;
            parked = p;
            o.SetActive(false);
        } else if (asleep && (!sleeps || d < wake) && !Occupied(p, car)) {
            asleep = 0;
            o.SetActive(true);
        }
        if (asleep) continue;
        car->SetPoseWheels(!f || wheelPoseRadius <= 0.0f || d <= wheelPoseRadius);
        if (AIDriver* ai = drivers_[i].Get()) {
            // Refreshed every frame so that a change of sirenCar reaches the drivers; the speeds
            // are copied once, in Start.
            ai->giveWayTo = sirenCar;
            ai->stepInterval = f && slowRadius > 0.0f && d > slowRadius ? 4 : 1;
        }
    }
}

void TrafficSystem::Describe(FieldTable<TrafficSystem>& t) {
    t.Field("route", &TrafficSystem::route);
    t.Field("routePoints", &TrafficSystem::routePoints);
    t.Field("spawnCount", &TrafficSystem::spawnCount);
    t.Field("cruiseSpeed", &TrafficSystem::cruiseSpeed);
    t.Field("cornerSpeed", &TrafficSystem::cornerSpeed);
    t.Field("density", &TrafficSystem::density);
    t.Field("laneOffset", &TrafficSystem::laneOffset);
    t.Field("trafficRules", &TrafficSystem::trafficRules);
    t.Field("junctions", &TrafficSystem::junctions);
    t.Field("sleepRadius", &TrafficSystem::sleepRadius);
    t.Field("slowRadius", &TrafficSystem::slowRadius);
    t.Field("wheelPoseRadius", &TrafficSystem::wheelPoseRadius);
    t.Field("focus", &TrafficSystem::focus);
    t.Field("sirenCar", &TrafficSystem::sirenCar);
}

}  // namespace eng
