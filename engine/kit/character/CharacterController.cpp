#include "engine/kit/character/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {

namespace {
Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

RigidBody* CharacterController::Body() const { return body_.Get(); }

void CharacterController::Awake() {
    cameraObject.Named("cameraObject");
    Object& o = GetObject();
    if (height < 2.0f * radius) {
        LogWarning("CharacterController on '" + o.name + "': height is less than twice the radius, using 2 x radius");
        height = 2.0f * radius;
    }
    // A character brings its own capsule and body when the scene gives none.
    CapsuleCollider* capsule = o.GetComponent<CapsuleCollider>();
    if (!capsule) {
        capsule = o.AddComponent<CapsuleCollider>();
        capsule->radius = radius;
        capsule->height = height;
        capsule->center = Vec3(0.0f, height * 0.5f, 0.0f);
    }
    capsule->friction = 0.0f;  // slides along walls instead of sticking to them
    capsule_ = capsule;
    RigidBody* body = o.GetComponent<RigidBody>();
    if (!body) {
        body = o.AddComponent<RigidBody>();
        body->mass = mass;
    }
    body_ = body;
    body->SetFreezeRotation(true);  // it turns only where the controller turns it
}

void CharacterController::OnEnable() {
    jumpLock_ = 0.0f;
    // Set down after riding in a tilted vehicle: stand upright, keep the heading.
    Object& o = GetObject();
    if (o.Up().y < 0.9999f) {
        const Vec3 f = o.Forward();
        const Vec3 u = o.Up();
        const Vec3 heading = std::fabs(f.y) < 0.99f ? f : u * -f.y;
        o.SetRotation(glm::angleAxis(portable::Atan2(heading.x, heading.z), Vec3(0, 1, 0)));
    }
}

void CharacterController::OnDisable() {
    aiDirection_ = Vec3(0.0f);
    jumpRequested_ = false;
    // Switched off (driving, dead): it stops walking but still stands in the world.
    if (auto* b = body_.Get()) {
        Vec3 v = b->Velocity();
        b->SetVelocity(Vec3(0.0f, v.y, 0.0f));
    }
}

void CharacterController::Move(const Vec3& worldDirection, bool run) {
    Vec3 d = Flat(worldDirection);
    const float len = glm::length(d);
    aiDirection_ = len > 1.0f ? d / len : d;
    aiRun_ = run;
}

float CharacterController::GroundSpeed() const {
    const RigidBody* b = body_.Get();
    return b ? glm::length(Flat(b->Velocity())) : 0.0f;
}

Vec3 CharacterController::WantedDirection(bool& run) const {
    if (!playerControlled) {
        run = aiRun_;
        return aiDirection_;
    }
    run = Input::Held(Action::Run);
    Vec2 stick(Input::Axis(Input::MoveX), Input::Axis(Input::MoveY));
    stick.x += (Input::Held(Action::MoveRight) ? 1.0f : 0.0f) - (Input::Held(Action::MoveLeft) ? 1.0f : 0.0f);
    stick.y += (Input::Held(Action::MoveForward) ? 1.0f : 0.0f) - (Input::Held(Action::MoveBack) ? 1.0f : 0.0f);
    const float len = glm::length(stick);
    if (len > 1.0f) stick /= len;
    Vec3 forward(0, 0, 1);
    if (const Object* cam = cameraObject.Get()) {
        Vec3 f = Flat(cam->Forward());
        // A camera looking straight down still has a heading: take it from its up vector.
        if (glm::length(f) < 1e-3f) f = Flat(cam->Up());
        if (glm::length(f) > 1e-3f) forward = glm::normalize(f);
    }
    const Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
    return forward * stick.y + right * stick.x;
}

void CharacterController::TurnTowards(const Vec3& direction, float dt) {
    Vec3 d = Flat(direction);
    if (glm::length(d) < 1e-4f) return;
    Object& o = GetObject();
    const Vec3 f = o.Forward();
    const float have = portable::Atan2(f.x, f.z);
    const float want = portable::Atan2(d.x, d.z);
    float diff = std::remainder(want - have, 2.0f * glm::pi<float>());
    const float step = glm::radians(turnSpeed) * dt;
    diff = std::clamp(diff, -step, step);
    o.SetRotation(glm::angleAxis(have + diff, Vec3(0, 1, 0)));
}

void CharacterController::FaceTowards(const Vec3& worldDirection) { TurnTowards(worldDirection, Time::deltaTime); }

Vec3 CharacterController::LowerSphere(float& rad) const {
    // The capsule's lower sphere, wherever the scene put the capsule on the object.
    const Object& o = GetObject();
    if (const CapsuleCollider* c = capsule_.Get(); c && c->direction == 1) {
        rad = c->radius;
        return o.Position() + o.Rotation() * c->center - Vec3(0.0f, std::max(c->height * 0.5f - c->radius, 0.0f), 0.0f);
    }
    rad = radius;
    return o.Position() + Vec3(0.0f, radius, 0.0f);
}

float CharacterController::LandingSpeed(float vy, float dt) const {
    // A long fall moves the capsule further in one step than it is thick, and it would pass
    // through a thin street mesh: find the ground ahead and arrive on it instead.
    PhysicsWorld* physics = GetObject().GetWorld().GetSystem<PhysicsWorld>();
    if (!physics) return vy;
    const float step = std::max(dt, Time::fixedDeltaTime);
    const float drop = (-vy + 9.81f * step) * step;
    float rad = 0.0f;
    const Vec3 base = LowerSphere(rad);
    if (drop < rad * 0.5f) return vy;  // slow enough for the physics to catch
    RaycastHit hit;
    if (!physics->Raycast(base, Vec3(0, -1, 0), rad + drop + 0.05f, hit, true, body_.Get())) return vy;
    const float room = std::max(hit.distance - rad, 0.0f);
    return room < drop ? -room / step : vy;
}

bool CharacterController::ProbeGround() const {
    PhysicsWorld* physics = GetObject().GetWorld().GetSystem<PhysicsWorld>();
    if (!physics) return true;
    float rad = 0.0f;
    const Vec3 base = LowerSphere(rad);
    // Rays from inside that sphere: its centre and four points around it, so the character still
    // stands on a kerb edge under one side of its feet.
    const float reach = rad + 0.15f;
    const float r = rad * 0.6f;
    const Vec3 offsets[5] = {Vec3(0), Vec3(r, 0, 0), Vec3(-r, 0, 0), Vec3(0, 0, r), Vec3(0, 0, -r)};
    for (const Vec3& off : offsets) {
        RaycastHit hit;
        if (physics->Raycast(base + off, Vec3(0, -1, 0), reach, hit, true, body_.Get())) return true;
    }
    return false;
}

void CharacterController::Update() {
    RigidBody* b = body_.Get();
    const float dt = Time::deltaTime;
    if (!b || dt <= 0.0f) return;

    if (jumpLock_ > 0.0f) jumpLock_ -= dt;
    grounded_ = jumpLock_ <= 0.0f && ProbeGround();

    bool run = false;
    const Vec3 dir = WantedDirection(run);
    const Vec3 want = dir * (run ? runSpeed : walkSpeed);

    Vec3 v = b->Velocity();
    Vec3 flat = Flat(v);
    const Vec3 dv = want - flat;
    const float maxStep = acceleration * (grounded_ ? 1.0f : airControl) * dt;
    const float dvLen = glm::length(dv);
    flat = dvLen <= maxStep ? want : flat + dv * (maxStep / dvLen);

    float vy = v.y;
    const bool jump = playerControlled ? Input::Pressed(Action::Jump) : jumpRequested_;
    jumpRequested_ = false;
    if (jump && grounded_) {
        vy = jumpSpeed;
        grounded_ = false;
        jumpLock_ = 0.2f;
    }
    if (vy < 0.0f) vy = LandingSpeed(vy, dt);
    b->SetVelocity(Vec3(flat.x, vy, flat.z));
    TurnTowards(dir, dt);
}

void CharacterController::Describe(FieldTable<CharacterController>& t) {
    t.Field("walkSpeed", &CharacterController::walkSpeed);
    t.Field("runSpeed", &CharacterController::runSpeed);
    t.Field("acceleration", &CharacterController::acceleration);
    t.Field("airControl", &CharacterController::airControl);
    t.Field("turnSpeed", &CharacterController::turnSpeed);
    t.Field("jumpSpeed", &CharacterController::jumpSpeed);
    t.Field("height", &CharacterController::height);
    t.Field("radius", &CharacterController::radius);
    t.Field("mass", &CharacterController::mass);
    t.Field("playerControlled", &CharacterController::playerControlled);
    t.Field("cameraObject", &CharacterController::cameraObject);
    t.Property("isGrounded", [](CharacterController& c) { return c.IsGrounded(); }, [](CharacterController&, bool) {});
    t.Property("groundSpeed", [](CharacterController& c) { return c.GroundSpeed(); }, [](CharacterController&, float) {});
}

}  // namespace eng
