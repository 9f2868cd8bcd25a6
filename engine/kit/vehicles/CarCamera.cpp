/*
 * Moves the camera's object around a target car. Update only picks the view, from input or a
 * timer, and LateUpdate then works out the position and rotation for it from the target's
 * transform. Changing the view or target sets snap_ and clears fixedPlaced_, so the next
 * LateUpdate jumps to the new place instead of easing from the old one.
 */
#include "engine/kit/vehicles/CarCamera.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/BoolArrayCodec.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace eng {
void CarCamera::Start() {
    snap_ = true;
}

void CarCamera::NextView() {
    int next = view_;
    // The search starts after the current view and its last step returns to it. From view 4 with 5
    // and 0 switched off it picks 1, and if only the current view is on, that one is selected
    // afresh.
    for (int i = 1; i <= ViewCount; ++i) {
        int v = (view_ + i) % ViewCount;
        if (viewEnabled[static_cast<size_t>(v)]) {
            next = v;
            break;
        }
    }
    // True only when every view is switched off: the current one stays and no hook runs.
    if (next == view_ && !viewEnabled[static_cast<size_t>(view_)]) return;
    // The view changes whatever the hook meets (a missing reference ends only the hook).
    if (next == Wheel && viewHook) World::Guard(this, "viewHook", [this] { viewHook(Wheel); });
    SetView(next);
    if (next == ThirdPerson && viewHook) World::Guard(this, "viewHook", [this] { viewHook(ThirdPerson); });
}

void CarCamera::SetView(int view) {
    // view_ indexes viewEnabled, so a number out of range is ignored.
    if (view < 0 || view >= ViewCount) return;
    view_ = view;
    fixedPlaced_ = false;
    autoTimer_ = 0.0f;
    snap_ = true;
}

void CarCamera::SetTarget(CarController* car) {
    target = car;
    snap_ = true;
    fixedPlaced_ = false;
}

void CarCamera::SetOffset(float newDistance, float newHeight) {
    distance = newDistance;
    height = newHeight;
}

void CarCamera::Update() {
    if (Input::Pressed(Action::NextCamera)) NextView();
    // An interval of zero or less turns the automatic change off instead of stepping every frame.
    if (autoChangeView && autoChangeInterval > 0.0f) {
        autoTimer_ += Time::deltaTime;
        if (autoTimer_ >= autoChangeInterval) NextView();  // resets the timer
    }
}

// fwd must be level and of unit length, since a vertical one would leave the cross product without
// a direction. With the default range of 40 the point lies 24 m ahead, 6 m aside and 2.5 m up,
// about 25 m away, so LateUpdate does not place it again at once.
void CarCamera::PlaceFixedPoint(const Vec3& pos, const Vec3& fwd) {
    // Ahead of the car and off to its side, so it drives past.
    Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), fwd));
    fixedPoint_ = pos + fwd * (fixedRange * 0.6f) + side * 6.0f + Vec3(0, 2.5f, 0);
    fixedPlaced_ = true;
}

void CarCamera::LateUpdate() {
    CarController* car = target.Get();
    if (!car) return;
    Object& me = GetObject();
    const Object& t = car->GetObject();
    Vec3 pos = t.Position();
    Quat rot = t.Rotation();
    Vec3 fwd = rot * Vec3(0, 0, 1);
    Vec3 flatFwd(fwd.x, 0.0f, fwd.z);
    flatFwd = glm::length(flatFwd) > 1e-4f ? glm::normalize(flatFwd) : Vec3(0, 0, 1);
    Vec3 look = pos + Vec3(0, lookHeight, 0);
    float dt = Time::deltaTime;

    switch (view_) {
        case ThirdPerson: {
            Vec3 wanted = pos - flatFwd * distance + Vec3(0, height, 0);
            Vec3 now = me.Position();
            // Exponential easing closes the same share of the gap per second at any frame rate.
            // With a sharpness of 6 and a frame of 1/60 s, k is about 0.095. A snap uses 1 and
            // lands on the spot.
            float k = snap_ ? 1.0f : 1.0f - std::exp(-followSharpness * dt);
            Vec3 p = now + (wanted - now) * k;
            // Never further than twice the distance (teleports, fast cars).
            Vec3 off = p - wanted;
            if (glm::length(off) > distance * 2.0f) p = wanted + glm::normalize(off) * distance * 2.0f;
            if (avoidWalls)
                if (PhysicsWorld* pw = PhysicsWorld::Instance()) {
                    // The ray runs from the point looked at out to the camera. A hit brings the
                    // camera 0.3 m in front of the wall, but never nearer than 0.3 m to that
                    // point. The next frame eases on from this shortened place.
                    Vec3 back = p - look;
                    float len = glm::length(back);
                    RaycastHit hit;
                    if (len > 0.5f && pw->Raycast(look, back, len, hit, true, car->Body()))
                        p = look + back / len * std::max(hit.distance - 0.3f, 0.3f);
                }
            me.SetPosition(p);
            me.SetRotation(LookRotation(look - p));
            break;
        }
        case Hood: {
            // Looked up each frame, so a new target brings its own hood point at once.
            const Object* point = hoodPoint.empty() ? nullptr : t.FindChild(hoodPoint);
            me.SetPosition(pos + rot * (point ? point->local.position : hoodOffset));
            me.SetRotation(rot);
            break;
        }
        case Wheel:
            me.SetPosition(pos + rot * wheelOffset);
            me.SetRotation(rot);
            break;
        case Fixed: {
            // The same spot is kept until the car is out of range, then a new one is chosen ahead
            // of it.
            if (!fixedPlaced_ || glm::length(fixedPoint_ - pos) > fixedRange) PlaceFixedPoint(pos, flatFwd);
            me.SetPosition(fixedPoint_);
            me.SetRotation(LookRotation(look - fixedPoint_));
            break;
        }
        case Cinematic: {
            orbit_ += glm::radians(cinematicSpeed) * dt;
            // The height swings between 1 and 3 m at half the rate of the orbit.
            Vec3 p = pos + Vec3(std::sin(orbit_) * cinematicRadius, 2.0f + std::sin(orbit_ * 0.5f),
                                std::cos(orbit_) * cinematicRadius);
            me.SetPosition(p);
            me.SetRotation(LookRotation(look - p));
            break;
        }
        case Top: {
            // The view is almost straight down, nearly parallel to the world's up, so the car's
            // heading is passed along to settle which way the picture turns.
            Vec3 p = pos + Vec3(0, topHeight, 0) - flatFwd * 0.01f;
            me.SetPosition(p);
            me.SetRotation(LookRotation(pos - p, flatFwd));
            break;
        }
        default:
            break;
    }
    snap_ = false;
}

void CarCamera::Describe(FieldTable<CarCamera>& t) {
    t.Field("target", &CarCamera::target);
    t.Field("distance", &CarCamera::distance);
    t.Field("height", &CarCamera::height);
    t.Field("lookHeight", &CarCamera::lookHeight);
    t.Field("followSharpness", &CarCamera::followSharpness);
    t.Field("avoidWalls", &CarCamera::avoidWalls);
    t.Field("viewEnabled", &CarCamera::viewEnabled);
    t.Field("autoChangeView", &CarCamera::autoChangeView);
    t.Field("autoChangeInterval", &CarCamera::autoChangeInterval);
    t.Field("hoodOffset", &CarCamera::hoodOffset);
    t.Field("hoodPoint", &CarCamera::hoodPoint);
    t.Field("wheelOffset", &CarCamera::wheelOffset);
    t.Field("fixedRange", &CarCamera::fixedRange);
    t.Field("cinematicRadius", &CarCamera::cinematicRadius);
    t.Field("cinematicSpeed", &CarCamera::cinematicSpeed);
    t.Field("topHeight", &CarCamera::topHeight);
    // Goes through SetView, so the range check and the snap apply here too.
    t.Property(
        "view", [](CarCamera& c) { return c.CurrentView(); }, [](CarCamera& c, int v) { c.SetView(v); });
    t.Method("NextView", &CarCamera::NextView);
    t.Method("SetView", &CarCamera::SetView);
}

}  // namespace eng
