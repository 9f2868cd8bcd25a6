/*
 * Turns a route of points into throttle, steering and handbrake for a car. Update either chases
 * the next point itself or passes the frame to DriveWithRules, which follows the leg between two
 * points and adds junctions, sirens and brake lights. Both start from the cruise speed, lower
 * wanted_ for corners and obstacles, and turn the gap to the real speed into throttle at the end.
 * Rule-following drivers see each other through the shared live_ list, entered by Join and left
 * through Leave when a driver is disabled or destroyed.
 */
#include "engine/kit/vehicles/AIDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/RoutePoints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

namespace {
// Two junction centres are the same one.
bool SameSpot(const Vec3& a, const Vec3& b) {
    // Height is ignored and each ground axis may differ by just under a metre, so (10, 0, 10)
    // matches (10.9, 5, 10).
    return std::abs(a.x - b.x) < 1.0f && std::abs(a.z - b.z) < 1.0f;
}
}  // namespace

AIDriver::~AIDriver() {
    // live_ holds plain pointers, so a driver must be out of it before its memory goes. After an
    // OnDisable this finds liveIndex_ at -1 and leaves the list alone.
    Leave();
}

void AIDriver::Awake() {
    if (!car) car = GetObject().GetComponent<CarController>();
}

void AIDriver::OnEnable() {
    if (CarController* c = car.Get()) c->SetExternalControl(true);
}

void AIDriver::OnDisable() {
    // Switching external control off also zeroes the stored inputs, so the last throttle is not
    // picked up again later. Leave then gives up a held junction, which would otherwise keep
    // crossing cars waiting.
    if (CarController* c = car.Get()) c->SetExternalControl(false);
    Leave();
}

void AIDriver::Join() {
    // DriveWithRules calls this every frame, so a driver already listed returns here. One that was
    // disabled gets back in on its next driven frame.
    if (liveIndex_ >= 0) return;
    liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(this);
}

void AIDriver::Leave() {
    holding_ = false;
    waitingJunction_ = false;
    if (liveIndex_ < 0) return;
    // Swap and pop: the last driver moves into the freed slot and learns its new index. With three
    // drivers and slot 0 leaving, the one from slot 2 takes slot 0. The leaver may itself be the
    // last, so its own index is set to -1 only at the end.
    AIDriver* last = live_.back();
    live_[static_cast<size_t>(liveIndex_)] = last;
    last->liveIndex_ = liveIndex_;
    live_.pop_back();
    liveIndex_ = -1;
}

bool AIDriver::HoldsJunction(const Vec3& centre) const {
    return holding_ && SameSpot(holdAt_, centre);
}

void AIDriver::SetBrakeLights(bool on) {
    Object* lights = brakeLights.Get();
    // brakeShown_ starts at -1, which equals neither state, so the first call always reaches the
    // object. After that only a change does.
    if (!lights || brakeShown_ == (on ? 1 : 0)) return;
    brakeShown_ = on ? 1 : 0;
    lights->SetActive(on);
}

void AIDriver::SetRoute(const std::vector<Vec3>& route, int startIndex) {
    points = route;
    // Emptied so that the points given here are the only route left.
    waypoints.Resize(0);
    // An index outside the route is pulled in: 12 on a route of five points becomes 4, and -1
    // becomes 0.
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
    if (trafficRules) return DriveWithRules(*c);
    // Asked for each frame, so a car assigned after OnEnable is taken over too.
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
    // currentIndex is a public field and the route can shrink, so it is brought into range before
    // Point uses it.
    currentIndex = std::clamp(currentIndex, 0, n - 1);
    Vec3 target = Point(currentIndex);
    Vec3 flat = target - pos;
    // Distances are measured on the ground plane, so a point placed above or below the car can
    // still be reached.
    flat.y = 0.0f;
    if (glm::length(flat) < reachDistance) {
        if (currentIndex + 1 < n)
            ++currentIndex;
        else if (loop)
            currentIndex = 0;
        else {
            // Stays set, keeping the handbrake on in later frames, until SetRoute clears it.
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
    // The angle is 0 straight ahead and positive towards local +x. With a maxSteerAngle of 30, a
    // target 15 degrees off gives 0.5, and anything past 30 gives full lock. The floor of 1 degree
    // avoids dividing by zero.
    float angle = portable::Atan2(local.x, local.z);
    float steer = std::clamp(angle / glm::radians(std::max(c->maxSteerAngle, 1.0f)), -1.0f, 1.0f);

    // Speed: slower into sharp corners, and for what stands ahead.
    wanted_ = cruiseSpeed;
    // At the end of a route without loop this is the current point again, so `after` has no length
    // and the corner rule is skipped.
    int nextIndex = currentIndex + 1 < n ? currentIndex + 1 : (loop ? 0 : currentIndex);
    Vec3 after = Point(nextIndex) - target;
    after.y = 0.0f;
    float dist = glm::length(flat);
    if (glm::length(after) > 0.1f && dist > 0.1f) {
        // Rounding can push the dot product just past 1, where the arc cosine is undefined, hence
        // the clamp. The limit falls with distance: with the default speeds, 15 m before a sharp
        // corner it is 18 + 22 * 15 / 30 = 29 km/h.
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
                // The share of the watched distance still free. With the defaults a hit at 12 m
                // gives (12 - 6) / (18 - 6) = 0.5, so at most 20 km/h. The 0.1 floor covers an
                // obstacleDistance no larger than stopDistance.
                float room = (hit.distance - stopDistance) / std::max(obstacleDistance - stopDistance, 0.1f);
                wanted_ =
                    hit.distance <= stopDistance ? 0.0f : std::min(wanted_, cruiseSpeed * std::clamp(room, 0.0f, 1.0f));
            }
        }
    }

    float speed = c->ForwardSpeedKmh();
    // Throttle grows with the speed gap: 2 km/h too slow gives 0.3, and about 6.7 km/h gives full
    // throttle. Negative values brake a car that is rolling forward.
    float throttle = std::clamp((wanted_ - speed) * 0.15f, -1.0f, 1.0f);
    bool hold = false;
    if (wanted_ < 0.5f && speed < 3.0f) {
        throttle = 0.0f;  // never reverse into a queue: hold still
        hold = true;
    } else if (throttle < 0.0f && speed < 2.0f) {
        // CarController brakes on negative throttle only above 1 km/h and reverses below that, so
        // the pedal is let go at 2 km/h, before braking turns into backing up.
        throttle = 0.0f;
    }
    c->SetDriveInput(throttle, steer, hold);
}

void AIDriver::DriveWithRules(CarController& c) {
    Join();
    // Time adds up over skipped frames, so the siren and junction timers below run at the same
    // pace whatever stepInterval is.
    frameDt_ += Time::deltaTime;
    if (stepInterval > 1 && (++stepPhase_ % stepInterval) != 0) return;  // the last inputs hold
    const float dt = frameDt_;
    frameDt_ = 0.0f;
    c.SetExternalControl(true);
    const int n = PointCount();
    // A leg needs two ends, so a route of one point only makes the car stand.
    if (n < 2 || finished_) {
        wanted_ = 0.0f;
        c.SetDriveInput(0.0f, 0.0f, true);
        SetBrakeLights(true);
        return;
    }
    const Object& o = c.GetObject();
    const Vec3 pos = o.Position();
    const Quat rot = o.Rotation();
    Vec3 fwd = rot * Vec3(0, 0, 1);
    fwd.y = 0.0f;
    // A car standing on its nose or tail has no heading on the ground, so world +z stands in and
    // normalize never sees a zero vector.
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    const Vec3 right(fwd.z, 0.0f, -fwd.x);
    // At the open ends of a route without loop, both helpers return the point itself. That gives a
    // leg of no length, which the length checks below handle.
    auto prevOf = [&](int i) { return i > 0 ? i - 1 : (loop ? n - 1 : 0); };
    auto nextOf = [&](int i) { return i + 1 < n ? i + 1 : (loop ? 0 : i); };
    auto flat = [](Vec3 v) {
        v.y = 0.0f;
        return v;
    };

    // The leg being driven: from the point before the one driven to.
    currentIndex = std::clamp(currentIndex, 0, n - 1);
    Vec3 a, b, dir;
    float len = 0.0f, t = 0.0f;
    auto takeLeg = [&] {
        a = Point(prevOf(currentIndex));
        b = Point(currentIndex);
        const Vec3 leg = flat(b - a);
        len = glm::length(leg);
        // When both ends coincide the car's own heading serves as the direction. t is how far
        // along the leg the car is: negative before a, more than len past b.
        dir = len > 0.01f ? leg / len : fwd;
        t = glm::dot(flat(pos - a), dir);
    };
    takeLeg();
    // Progress along the leg counts as well as closeness, so a car that passes wide of the point
    // still moves on. The leg values belong to the old index, so takeLeg runs again after the
    // change.
    if (t >= len - 1.0f || glm::length(flat(b - pos)) < reachDistance) {
        if (currentIndex + 1 < n) {
            ++currentIndex;
        } else if (loop) {
            currentIndex = 0;
        } else {
            finished_ = true;
            wanted_ = 0.0f;
            c.SetDriveInput(0.0f, 0.0f, true);
            SetBrakeLights(true);
            return;
        }
        takeLeg();
    }

    // Giving way: a siren coming up behind in the same direction sends the car to the kerb until
    // it has gone by.
    bool behind = false, gone = true;
    if (const Object* s = giveWayTo.Get(); s && s != &o && s->ActiveInHierarchy()) {
        const Vec3 rel = flat(s->Position() - pos);
        const float along = glm::dot(rel, fwd), across = glm::dot(rel, right);
        const Vec3 sf = flat(s->Forward());
        // Scaling by the length of sf makes this a pure angle test: headings within 60 degrees
        // count as the same way, even if the siren car is tilted.
        const bool sameWay = glm::dot(sf, fwd) > 0.5f * glm::length(sf);
        behind = sameWay && along < -1.0f && along > -giveWayDistance && std::abs(across) < 6.0f;
        // Between `behind` and `gone` lies a band where neither is true, for example a siren 3 m
        // ahead while passing. There the car keeps yielding instead of pulling out into it. With
        // no siren set, `gone` keeps its initial true and the yield runs out.
        gone = !sameWay || along > 8.0f || glm::length(rel) > giveWayDistance + 10.0f;
    }
    if (behind) {
        yielding_ = true;
        yieldHold_ = 1.0f;
    } else if (yielding_ && gone) {
        yieldHold_ -= dt;
        if (yieldHold_ <= 0.0f) yielding_ = false;
    }
    // Moving over takes 1.5 seconds and coming back 2.
    pull_ = yielding_ ? std::min(1.0f, pull_ + dt / 1.5f) : std::max(0.0f, pull_ - dt / 2.0f);

    // Steering: for a point `lookAhead` metres on along the leg (into the next one near its end),
    // moved right by the pull-over offset.
    const float side = pull_ * pullOverOffset;
    const float ahead = t + lookAhead * (1.0f - 0.5f * pull_);  // tighter when moving over
    Vec3 aim;
    if (ahead <= len) {
        aim = a + dir * std::max(ahead, 0.0f) + Vec3(dir.z, 0.0f, -dir.x) * side;
    } else {
        // The look-ahead runs past the corner: on a 20 m leg at t = 15 with 8 m of look-ahead, the
        // aim lies 3 m into the next leg. Capping at len2 keeps it from overshooting, and on the
        // last point of an open route it stays at b.
        const Vec3 leg2 = flat(Point(nextOf(currentIndex)) - b);
        const float len2 = glm::length(leg2);
        const Vec3 dir2 = len2 > 0.01f ? leg2 / len2 : dir;
        aim = b + dir2 * std::min(ahead - len, len2) + Vec3(dir2.z, 0.0f, -dir2.x) * side;
    }
    const Vec3 local = glm::inverse(rot) * flat(aim - pos);
    const float angle = portable::Atan2(local.x, local.z);
    const float steer = std::clamp(angle / glm::radians(std::max(c.maxSteerAngle, 1.0f)), -1.0f, 1.0f);

    // Speed: slower into a sharp turn at the end of the leg.
    wanted_ = cruiseSpeed;
    const float toCorner = std::max(len - t, 0.0f);
    const Vec3 after = flat(Point(nextOf(currentIndex)) - b);
    if (glm::length(after) > 0.1f && toCorner < 30.0f) {
        const float turn = portable::Acos(std::clamp(glm::dot(dir, glm::normalize(after)), -1.0f, 1.0f));
        if (turn > glm::radians(30.0f))
            wanted_ = std::min(wanted_, cornerSpeed + (cruiseSpeed - cornerSpeed) * toCorner / 30.0f);
    }
    if (std::abs(angle) > glm::radians(45.0f)) wanted_ = std::min(wanted_, cornerSpeed);
    if (yielding_) {
        // Moves over at a crawl, then stops at the kerb.
        const float over = glm::dot(flat(pos - a), Vec3(dir.z, 0.0f, -dir.x));
        // Stops only when the pull-over has fully blended in and the car really is at least 80% of
        // the way across, 1.52 m with the default offset. Until then it may roll at up to 14 km/h.
        wanted_ = std::min(wanted_, pull_ >= 1.0f && over >= 0.8f * pullOverOffset ? 0.0f : 14.0f);
    }

    // Junctions: the first car to ask for one crosses it; a car coming across waits at its stop
    // line until it is clear (or it has waited long enough). Cars in line or head-on share it.
    waitingJunction_ = false;
    if (holding_) {
        // Both tests are needed: an approaching car can also be over 9 m from the centre, but then
        // the centre is still in front of it.
        const Vec3 rel = flat(pos - holdAt_);
        if (glm::length(rel) > 9.0f && glm::dot(rel, fwd) > 0.0f) holding_ = false;
    }
    if (junctions_ && !yielding_) {
        const Vec3* next = nullptr;
        // Distances are taken from the car's origin while the watch distance counts from the
        // bumper, so the default reach is 20.3 m. `best` shrinks with each match, leaving the
        // nearest junction within 5 m of the car's line.
        float best = junctionWatch + bumperOffset;
        for (const Vec3& j : *junctions_) {
            const Vec3 rel = flat(j - pos);
            const float along = glm::dot(rel, fwd);
            if (along < 0.5f || along > best || std::abs(glm::dot(rel, right)) > 5.0f) continue;
            best = along;
            next = &j;
        }
        if (next && !HoldsJunction(*next)) {
            const float bumper = best - bumperOffset;
            bool taken = false;
            for (const AIDriver* d : live_) {
                if (d == this || !d->HoldsJunction(*next)) continue;
                const CarController* other = d->car.Get();
                if (!other) continue;
                const float heading = glm::dot(flat(other->GetObject().Forward()), fwd);
                // 0.7 is about the cosine of 46 degrees, so only a holder heading across by more
                // than that blocks. One going the same way or coming head-on does not.
                if (std::abs(heading) < 0.7f) {
                    taken = true;
                    break;
                }
            }
            // A car whose bumper is already more than a metre past its stop line goes on rather
            // than stopping inside the junction.
            if (taken && bumper > junctionStop - 1.0f && waited_ < maxJunctionWait) {
                waitingJunction_ = true;
                waited_ += dt;
                // Falls by 3 km/h for each metre: 4 m before the line allows 12 km/h, and at the
                // line it is 0.
                wanted_ = std::min(wanted_, std::max(0.0f, (bumper - junctionStop) * 3.0f));
            } else {
                // A driver holds one junction at a time, so this claim replaces an earlier one.
                holding_ = true;
                holdAt_ = *next;
                waited_ = 0.0f;
            }
        }
    }

    // This limit comes after the junction rules, so even a car that holds its junction stops for
    // something in front.
    obstacle_ = false;
    if (PhysicsWorld* pw = PhysicsWorld::Instance()) {
        RaycastHit hit;
        const Vec3 ray = rot * Vec3(0, 0, 1);
        const Vec3 from = pos + ray * bumperOffset + Vec3(0, 0.7f, 0);
        if (pw->Raycast(from, ray, obstacleDistance, hit, true, c.Body()) && hit.normal.y < 0.7f) {
            obstacle_ = true;
            const float room = (hit.distance - stopDistance) / std::max(obstacleDistance - stopDistance, 0.1f);
            wanted_ =
                hit.distance <= stopDistance ? 0.0f : std::min(wanted_, cruiseSpeed * std::clamp(room, 0.0f, 1.0f));
        }
    }

    const float speed = c.ForwardSpeedKmh();
    float throttle = std::clamp((wanted_ - speed) * 0.15f, -1.0f, 1.0f);
    bool hold = false;
    if (wanted_ < 0.5f && speed < 3.0f) {
        throttle = 0.0f;
        hold = true;
    } else if (throttle < 0.0f && speed < 2.0f) {
        throttle = 0.0f;
    }
    c.SetDriveInput(throttle, steer, hold);
    // Throttle between -0.05 and 0, less than about a third of a km/h too fast, leaves the lights
    // off so they do not flicker while cruising.
    SetBrakeLights(hold || throttle < -0.05f);
}

// Lists the settings and currentIndex but none of the running state. The junction list is not here
// either, so it has to come through SetJunctions.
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
    t.Field("trafficRules", &AIDriver::trafficRules);
    t.Field("lookAhead", &AIDriver::lookAhead);
    t.Field("junctionStop", &AIDriver::junctionStop);
    t.Field("junctionWatch", &AIDriver::junctionWatch);
    t.Field("maxJunctionWait", &AIDriver::maxJunctionWait);
    t.Field("giveWayDistance", &AIDriver::giveWayDistance);
    t.Field("pullOverOffset", &AIDriver::pullOverOffset);
    t.Field("giveWayTo", &AIDriver::giveWayTo);
    t.Field("brakeLights", &AIDriver::brakeLights);
    t.Field("stepInterval", &AIDriver::stepInterval);
}

}  // namespace eng
