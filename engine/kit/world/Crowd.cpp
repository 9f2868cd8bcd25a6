/*
 * Keeps a fixed pool of pedestrians near a focus point and walks them round the pavements of the
 * current city. Start creates them all parked, and SetDensity decides how many are out. Update
 * then runs a small state machine for each one: walk an edge of a block, choose the next leg, wait
 * for a gap and cross, run from a vehicle, or lie down. Movement goes through each person's
 * WaypointFollower, which is given a short route and polled until it has finished. People who
 * stray too far or are hidden while out are moved to a new spot instead of being destroyed. Start
 * must have found a city before anyone can be placed.
 */
#include "engine/kit/world/Crowd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/WaypointFollower.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

namespace {
constexpr float kKerb = 0.15f;  // pavement top above the road
// The longest route built here has three points, so route_ does not need to grow after Start.
constexpr int kRouteCapacity = 8;

// Distance on the ground plane. Height is left out, so the kerb step between a car and a
// pedestrian does not count.
float Flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

// One xorshift64* step: three shifts on the state, then the high 32 bits of a product. A zero
// state would stay zero and return zeros for ever, so Start mixes the seed into a nonzero
// constant.
uint32_t Crowd::Rng::Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 2685821657736338717ull) >> 32);
}

float Crowd::Rng::Range(float lo, float hi) {
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives a share from 0 to just under
    // 1. A chance test such as Range(0, 1) < c therefore fails for c = 0 and passes for c = 1.
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f;
}

// Null for an index outside the pool, and also when the object no longer exists.
Object* Crowd::Person(int i) const {
    return i >= 0 && i < PoolSize() ? people_[static_cast<size_t>(i)].object.Get() : nullptr;
}

// An index outside the pool reads as Parked.
Crowd::State Crowd::StateOf(int i) const {
    return i >= 0 && i < PoolSize() ? people_[static_cast<size_t>(i)].state : State::Parked;
}

// Counts everyone who is not parked, so those waiting at a kerb or lying down are included.
int Crowd::WalkingCount() const {
    int n = 0;
    for (auto& p : people_) n += p.state != State::Parked ? 1 : 0;
    return n;
}

Vec3 Crowd::FocusPoint() const {
    if (const Object* f = focus.Get()) return f->Position();
    return GetObject().Position();
}

// Corners are numbered round the block: 0 low x and low z, 1 high x and low z, 2 high x and high
// z, 3 low x and high z. Neighbours thus differ by one modulo 4, which the turn arithmetic relies
// on. The person's inset moves the point in from the pavement's outer edge, so people do not all
// share one line.
Vec3 Crowd::Corner(const Person_& p, int bx, int bz, int corner) const {
    Vec3 lo, hi;
    city_->BlockRect(bx, bz, lo, hi);
    const float e = p.inset;
    const float x = corner == 0 || corner == 3 ? lo.x + e : hi.x - e;
    const float z = corner <= 1 ? lo.z + e : hi.z - e;
    return Vec3(x, city_->origin.y + kKerb, z);
}

bool Crowd::OnRoad(const Vec3& p) const {
    const float step = city_->blockSize + city_->roadWidth, half = city_->roadWidth * 0.5f;
    auto nearLine = [&](float v, float o, int lines) {
        const float k = std::round((v - o) / step);
        return k >= 0.0f && k <= static_cast<float>(lines) && std::abs(v - o - k * step) <= half;
    };
    return nearLine(p.x, city_->origin.x, city_->blocksX) || nearLine(p.z, city_->origin.z, city_->blocksZ);
}

// Checks the cars of the live AI drivers first, then the danger vehicle, which counts only while
// its object is active.
bool Crowd::CarNear(const Vec3& at, float radius) const {
    for (const AIDriver* d : AIDriver::Live()) {
        const CarController* c = d->car.Get();
        if (c && Flat(c->GetObject().Position(), at) < radius) return true;
    }
    const Object* v = danger.Get();
    return v && v->ActiveInHierarchy() && Flat(v->Position(), at) < radius;
}

// Expects p.to to be the corner the person is leaving, since it becomes p.from. The state must be
// set before the call because it selects the speed. The corner is passed by value, so WalkTo(p,
// p.from) swaps the two ends and turns the person back.
void Crowd::WalkTo(Person_& p, int corner) {
    p.from = p.to;
    p.to = corner;
    route_.clear();
    route_.push_back(Corner(p, p.bx, p.bz, corner));
    WaypointFollower& w = *p.walker;
    w.speed = p.state == State::Running ? runSpeed : p.speed;
    w.SetRoute(route_, 0);
}

// Called when the person has reached corner p.to. It either sets up a crossing, which leaves the
// person waiting with p.from and p.to untouched, or starts the next edge of the same block.
void Crowd::NextLeg(Person_& p) {
    const int k = p.to;
    if (rng_.Range(0, 1) < crossingChance) {
        // Across the road beside the corner: along x (to the block east or west) or along z.
        const bool alongX = rng_.Range(0, 1) < 0.5f;
        int nbx = p.bx, nbz = p.bz, nk = k;
        if (alongX) {
            // Low-x corners lead to the block at bx - 1, the others to bx + 1, and the target
            // corner is mirrored in x. From corner 1 of block (2, 3) the person heads for corner 0
            // of block (3, 3).
            nbx += k == 0 || k == 3 ? -1 : 1;
            nk = k == 0 ? 1 : k == 1 ? 0 : k == 2 ? 3 : 2;
        } else {
            // The same along z: corners 0 and 1 lead to bz - 1, and the mirror pairs are 0 with 3
            // and 1 with 2.
            nbz += k <= 1 ? -1 : 1;
            nk = k == 0 ? 3 : k == 1 ? 2 : k == 2 ? 1 : 0;
        }
        // At the city's edge there is no block across the road, so the person falls through and
        // carries on round this one.
        if (nbx >= 0 && nbx < city_->blocksX && nbz >= 0 && nbz < city_->blocksZ) {
            const Vec3 here = Corner(p, p.bx, p.bz, k), there = Corner(p, nbx, nbz, nk);
            p.crossBx = nbx;
            p.crossBz = nbz;
            p.crossTo = nk;
            p.crossFrom = here;
            p.crossMid = (here + there) * 0.5f;
            p.state = State::WaitingToCross;
            p.timer = 0.0f;
            return;
        }
    }
    if (rng_.Range(0, 1) < 0.1f) p.turn = -p.turn;
    p.state = State::Walking;
    // Adding 4 keeps the remainder from going negative: from corner 0 with turn -1 the next corner
    // is 3.
    WalkTo(p, (k + p.turn + 4) % 4);
}

// Tries up to 12 random spots and returns false if none fits. Recycle has already checked that
// p.object exists. minDistance has to be below spawnRadius, or no spot can pass the distance test.
bool Crowd::Place(Person_& p, const Vec3& at, float minDistance) {
    Vec3 lo0, hi0;
    city_->BlockRect(0, 0, lo0, hi0);
    const float step = city_->blockSize + city_->roadWidth;
    for (int attempt = 0; attempt < 12; ++attempt) {
        // A block near the focus, an edge of its pavement and a point along it.
        const float r = rng_.Range(0.0f, spawnRadius), a = rng_.Range(0.0f, 6.2831853f);
        const Vec3 guess = at + Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
        const int bx = static_cast<int>(std::floor((guess.x - city_->origin.x) / step));
        const int bz = static_cast<int>(std::floor((guess.z - city_->origin.z) / step));
        if (bx < 0 || bz < 0 || bx >= city_->blocksX || bz >= city_->blocksZ) continue;
        // The upper bound is held at 1.1 or more so that a narrow pavement cannot turn the range
        // round.
        p.inset = rng_.Range(1.0f, std::max(1.1f, city_->pavementWidth - 0.9f));
        const int from = static_cast<int>(rng_.Next() % 4u);
        const int to = (from + p.turn + 4) % 4;
        const Vec3 a0 = Corner(p, bx, bz, from), b0 = Corner(p, bx, bz, to);
        const Vec3 spot = a0 + (b0 - a0) * rng_.Range(0.05f, 0.95f);
        // The chosen edge may be on the far side of the block from the guess, so the spot itself
        // is measured again.
        const float d = Flat(spot, at);
        if (d > spawnRadius || d < minDistance) continue;
        p.bx = bx;
        p.bz = bz;
        // WalkTo moves p.to into p.from, so the starting corner is stored here first.
        p.to = from;
        Object& o = *p.object;
        o.SetPosition(spot);
        p.state = State::Walking;
        WalkTo(p, to);
        return true;
    }
    return false;
}

// The state is set even if the object is gone, so Update skips the entry.
void Crowd::Park(Person_& p) {
    p.state = State::Parked;
    if (Object* o = p.object.Get(); o && o->ActiveSelf()) o->SetActive(false);
}

// Serves both people coming out of the pool and people already out who must move. If no spot is
// found the person is parked, and Update tries again on later frames while the index is below
// want_.
void Crowd::Recycle(Person_& p, const Vec3& at, float minDistance) {
    Object* o = p.object.Get();
    if (!o) return;
    // Both flags are read before Place, which overwrites the state. An inactive object counts as
    // down too, so someone parked after a fall is still stood up when next sent out.
    const bool wasDown = p.state == State::Down || !o->ActiveSelf();
    const bool fresh = p.state == State::Parked;
    if (!Place(p, at, minDistance)) {
        // Nowhere to stand yet (the focus is outside the city): wait in the pool.
        Park(p);
        return;
    }
    // Counts moves of people who were already out; coming out of the pool does not count.
    if (!fresh) ++recycled_;
    if (RigidBody* rb = p.rigidBody.Get()) {
        rb->isKinematic = true;
        rb->SetVelocity(Vec3(0.0f));
    }
    if (wasDown) {
        // Stood up again: on its feet, walking.
        if (Animator* an = p.animator.Get()) an->SetBool(downParameter, false);
        p.fall = 0.0f;
        if (Object* b = p.body.Get()) b->local.rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        if (WaypointFollower* w = p.walker.Get()) w->SetEnabled(true);
    }
    if (!o->ActiveSelf()) o->SetActive(true);
}

// The first `want` entries are sent out and the rest parked; a share of 0.5 with 25 people rounds
// 12.5 up to 13. The target is kept in want_ so that Update can retry those who found no place. A
// minimum distance of 0 lets people appear right beside the focus.
void Crowd::SetDensity(float share) {
    density = std::clamp(share, 0.0f, 1.0f);
    const int want = want_ = static_cast<int>(std::lround(density * static_cast<float>(people_.size())));
    const Vec3 at = FocusPoint();
    for (int i = 0; i < PoolSize(); ++i) {
        Person_& p = people_[static_cast<size_t>(i)];
        if (i >= want && p.state != State::Parked)
            Park(p);
        else if (i < want && p.state == State::Parked)
            Recycle(p, at, 0.0f);
    }
}

Crowd::~Crowd() {
    Crowd::OnDisable();
}

void Crowd::OnEnable() {
    // The search keeps a crowd from being listed twice if it is enabled again.
    if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
}

void Crowd::OnDisable() {
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
}

// Builds the whole pool once and leaves everyone parked until SetDensity at the end. Without a
// city the pool stays empty, so later calls to SetDensity have nobody to place.
void Crowd::Start() {
    city_ = CityGenerator::Current();
    if (!city_) {
        Log("Crowd on " + GetObject().Path() + ": no city to walk in");
        return;
    }
    // The seed goes through uint32_t first, so a negative one is widened without sign extension.
    // Seed 0 leaves the constant as the state.
    rng_.state = 0x2545F4914F6CDD1Dull ^ (static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull);
    rng_.Next();
    route_.reserve(kRouteCapacity);
    World& world = GetObject().GetWorld();
    const int n = std::max(count, 0);
    people_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Person_& p = people_[static_cast<size_t>(i)];
        // Models are dealt out in turn: with three models, person 4 gets model 1. Tags, lodModels
        // and midModels use the same index, and may be shorter lists than models.
        const size_t kind = models.empty() ? 0 : static_cast<size_t>(i) % models.size();
        Object* o = world.CreateObject("Person" + std::to_string(i), &GetObject());
        if (kind < tags.size()) o->tag = tags[kind];
        // The body first, so the animator finds the skin it plays its clips on.
        Object* body = world.CreateObject("Body", o);
        if (!models.empty()) {
            auto* r = body->AddComponent<SkinnedMeshRenderer>();
            r->mesh = models[kind];
            r->color = Vec4(1.0f);
            r->drawDistance = drawDistance;
            r->lodDistance = animateDistance;  // no clips play beyond it: the rest pose, instanced
            if (kind < lodModels.size()) r->lodMesh = lodModels[kind];
            if (kind < midModels.size()) {
                r->midMesh = midModels[kind];
                r->midDistance = midDistance;
            }
        }
        // Kinematic while nothing can hit them (no simulation against the city); a vehicle
        // close by makes them solid, so it pushes them instead of stopping dead.
        auto* rb = o->AddComponent<RigidBody>();
        rb->mass = 70.0f;
        rb->isKinematic = true;
        // With rotation frozen, a push can move a person but not topple the body; the fall is
        // drawn by tilting the Body child in Update.
        rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
        p.rigidBody = rb;
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        // The centre is half the height up, so the object's origin is at the feet and can be set
        // directly to a pavement point.
        capsule->center = Vec3(0.0f, 0.9f, 0.0f);
        p.animator = o->AddComponent<Animator>();
        auto* w = o->AddComponent<WaypointFollower>();
        // Routes have to end, because the next leg starts when Finished() reports true.
        w->loop = false;
        w->followHeight = true;
        w->turnSpeed = 540.0f;
        w->downParameter = downParameter;
        w->points.reserve(kRouteCapacity);
        p.walker = w;
        auto* steps = o->AddComponent<CharacterAnimation>();
        steps->downParameter = downParameter;
        p.steps = steps;
        p.object = o;
        p.body = body;
        p.turn = rng_.Next() % 2u ? 1 : -1;
        p.speed = walkSpeed * rng_.Range(0.8f, 1.2f);
        Park(p);  // waits out of sight in the pool until the density sends it out
    }
    // Comes after the loop because the number sent out is a share of the full pool.
    SetDensity(density);
}

// Handles one frame in order: judge the danger vehicle, retry parked people, then step each
// person. The city pointer is compared before use, so everything stops once the city found in
// Start is no longer the current one.
void Crowd::Update() {
    if (!city_ || city_ != CityGenerator::Current()) return;
    const float dt = Time::deltaTime;
    if (dt <= 0.0f) return;
    const Vec3 at = FocusPoint();
    // The vehicle they run from: only while it is on a pavement and moving.
    const Object* v = danger.Get();
    bool threat = false;
    Vec3 dangerAt(0.0f);
    if (v && v->ActiveInHierarchy()) {
        dangerAt = v->Position();
        // The vehicle must cover more than 0.5 units per second, which is 0.01 in a frame of 0.02
        // s. hadDanger_ prevents a comparison with an old position on the first frame after it
        // appears.
        const bool moving = hadDanger_ && Flat(dangerAt, lastDanger_) > 0.5f * dt;
        threat = moving && !OnRoad(dangerAt);
        lastDanger_ = dangerAt;
        hadDanger_ = true;
    } else {
        hadDanger_ = false;
    }

    // Caps the attempts per frame, successful or not, since each can take 12 tries in Place.
    int retries = 4;  // people still waiting for a place to stand (the focus was off the city)
    for (int i = 0; i < want_ && retries > 0; ++i) {
        Person_& p = people_[static_cast<size_t>(i)];
        if (p.state != State::Parked) continue;
        --retries;
        Recycle(p, at, 0.0f);
    }

    for (Person_& p : people_) {
        if (p.state == State::Parked) continue;
        Object* o = p.object.Get();
        WaypointFollower* w = p.walker.Get();
        if (!o || !w) continue;
        if (!o->ActiveSelf()) {  // hidden by a script (knocked down): up again elsewhere
            Recycle(p, at, minSpawnDistance);
            continue;
        }
        RigidBody* rb = p.rigidBody.Get();
        const Animator* an = p.animator.Get();
        if (an && an->GetBool(downParameter)) {
            p.state = State::Down;
            if (p.fall < 1.0f) {
                // The fall takes 0.4 s: a frame of 0.1 s adds 0.25, tilting the body by a further
                // 21.25 degrees. Only the Body child turns, so the person's own heading is
                // untouched.
                p.fall = std::min(1.0f, p.fall + dt / 0.4f);
                if (Object* b = p.body.Get()) b->local.rotation = QuatFromEuler(Vec3(-85.0f * p.fall, 0.0f, 0.0f));
            }
            continue;
        }
        // Clearing the parameter does not raise the person; Recycle does, once the object is
        // hidden. This also comes before the distance test, so someone lying down is not moved for
        // being far away.
        if (p.state == State::Down) continue;  // stays down until hidden
        const Vec3 pos = o->Position();
        // Clips played near the focus only: farther off a walker glides in its last pose.
        const bool animate = Flat(pos, at) < animateDistance;
        if (animate != p.animated) {
            p.animated = animate;
            if (Animator* a = p.animator.Get()) a->SetEnabled(animate);
            if (CharacterAnimation* c = p.steps.Get()) c->SetEnabled(animate);
        }
        if (rb) {
            const bool solid = v && v->ActiveInHierarchy() && Flat(pos, dangerAt) < solidDistance;
            // Solid and kinematic are opposites, so equal values mean the body is in the wrong
            // mode. Switching only then avoids resetting the velocity every frame.
            if (solid == rb->isKinematic) {
                rb->isKinematic = !solid;
                rb->SetVelocity(Vec3(0.0f));  // it walks on its route, not on what the body carried
            }
        }
        // despawnRadius should not be below spawnRadius, or people could be placed where this test
        // moves them again on the next frame.
        if (Flat(pos, at) > despawnRadius) {
            Recycle(p, at, minSpawnDistance);
            continue;
        }
        switch (p.state) {
            case State::Walking:
            case State::Running:
                if (threat && p.state == State::Walking && Flat(pos, dangerAt) < scatterDistance) {
                    // Along the pavement, away from the car: to the end of the edge on the far side of
                    // the person from it.
                    const Vec3 ahead = Corner(p, p.bx, p.bz, p.to) - pos, fromCar = pos - dangerAt;
                    // The sign of the dot product tells whether the corner ahead leads away from
                    // the car. With the car at x = 0 and the person at 5, a corner at 20 gives 15
                    // * 5 = 75 and the person runs on; a corner at -10 gives -75 and the person
                    // turns back.
                    const int away = ahead.x * fromCar.x + ahead.z * fromCar.z >= 0.0f ? p.to : p.from;
                    p.state = State::Running;
                    if (away == p.to)
                        w->speed = runSpeed;
                    else
                        WalkTo(p, p.from);
                } else if (w->Finished()) {
                    if (p.state == State::Running) p.state = State::Walking;
                    NextLeg(p);
                }
                break;
            case State::WaitingToCross:
                p.timer += dt;
                // Traffic is checked only before setting off. Once in Crossing, the person walks
                // the route to its end without looking again.
                if (!CarNear(p.crossMid, carClearance)) {
                    const Vec3 there = Corner(p, p.crossBx, p.crossBz, p.crossTo);
                    const float road = city_->origin.y;
                    const Vec3 dir = glm::normalize(Vec3(there.x - p.crossFrom.x, 0.0f, there.z - p.crossFrom.z));
                    const float half = city_->roadWidth * 0.5f;
                    route_.clear();
                    // The two road points lie 0.2 beyond the road's half width on either side of
                    // the middle, 6.2 from it for a road of 12. Both are at road height, and the
                    // last point returns to the pavement.
                    route_.push_back(Vec3(p.crossMid.x, road, p.crossMid.z) - dir * (half + 0.2f));
                    route_.push_back(Vec3(p.crossMid.x, road, p.crossMid.z) + dir * (half + 0.2f));
                    route_.push_back(there);
                    // The person belongs to the far block from here on, so the next leg is worked
                    // out from its corners.
                    p.bx = p.crossBx;
                    p.bz = p.crossBz;
                    p.from = p.to;
                    p.to = p.crossTo;
                    w->speed = p.speed * 1.2f;
                    w->SetRoute(route_, 0);
                    p.state = State::Crossing;
                } else if (p.timer > 12.0f) {
                    p.state = State::Walking;
                    WalkTo(p, (p.to + p.turn + 4) % 4);  // gives up: on round the block
                }
                break;
            case State::Crossing:
                if (w->Finished()) {
                    p.state = State::Walking;
                    NextLeg(p);
                }
                break;
            default:
                break;
        }
    }
}

// Registers the tunable fields by name. Writing density here does not change want_, which
// SetDensity works out. Start copies walkSpeed, the draw distances, models and tags into the
// people it creates, while runSpeed and the radii are read as they are needed.
void Crowd::Describe(FieldTable<Crowd>& t) {
    t.Field("count", &Crowd::count);
    t.Field("density", &Crowd::density);
    t.Field("spawnRadius", &Crowd::spawnRadius);
    t.Field("minSpawnDistance", &Crowd::minSpawnDistance);
    t.Field("despawnRadius", &Crowd::despawnRadius);
    t.Field("walkSpeed", &Crowd::walkSpeed);
    t.Field("runSpeed", &Crowd::runSpeed);
    t.Field("scatterDistance", &Crowd::scatterDistance);
    t.Field("crossingChance", &Crowd::crossingChance);
    t.Field("carClearance", &Crowd::carClearance);
    t.Field("drawDistance", &Crowd::drawDistance);
    t.Field("solidDistance", &Crowd::solidDistance);
    t.Field("animateDistance", &Crowd::animateDistance);
    t.Field("seed", &Crowd::seed);
    t.Field("models", &Crowd::models);
    t.Field("lodModels", &Crowd::lodModels);
    t.Field("midModels", &Crowd::midModels);
    t.Field("midDistance", &Crowd::midDistance);
    t.Field("tags", &Crowd::tags);
    t.Field("downParameter", &Crowd::downParameter);
    t.Field("focus", &Crowd::focus);
    t.Field("danger", &Crowd::danger);
}

}  // namespace eng
