/*
 * Creates a flock of box birds and steers them after a moving goal. Awake fills state_ and birds_
 * in step, so one index means the same bird in both. Update moves the goal round the circle,
 * steers and moves each Bird, then writes its position, heading and wing angles to the scene
 * object.
 */
#include "engine/kit/world/BirdFlock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/PortableMath.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

void BirdFlock::Awake() {
    count = std::clamp(count, 0, 200);
    World& world = GetObject().GetWorld();
    uint32_t s = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a value from 0 to just under 1.
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    Vec3 centre = GetObject().Position() + Vec3(0, height, 0);
    for (int i = 0; i < count; ++i) {
        Object* b = world.CreateObject("Bird", &GetObject());
        Bird bird;
        // The birds start around the point where the goal is at angle 0, and their first velocity
        // along +z is the way it circles from there.
        bird.position = centre + Vec3(rnd() * 20 - 10, rnd() * 6 - 3, rnd() * 20 - 10) + Vec3(radius, 0, 0);
        bird.velocity = Vec3(0, 0, speed);
        bird.phase = rnd() * 6.28f;
        b->SetPosition(bird.position);
        auto* body = b->AddComponent<MeshRenderer>();
        body->shape = "box";
        body->size = Vec3(0.25f, 0.2f, 0.7f);
        body->color = color;
        body->castShadow = false;
        for (int side = 0; side < 2; ++side) {
            Object* wing = world.CreateObject(side == 0 ? "WingL" : "WingR", b);
            wing->local.position = Vec3(side == 0 ? -0.1f : 0.1f, 0.05f, 0);
            auto* w = wing->AddComponent<MeshRenderer>();
            w->shape = "box";
            w->size = Vec3(0.8f, 0.04f, 0.35f);
            w->offset = Vec3(side == 0 ? -0.4f : 0.4f, 0, 0);
            w->color = color;
            w->castShadow = false;
        }
        state_.push_back(bird);
        birds_.push_back(b);
    }
}

void BirdFlock::Update() {
    float dt = Time::deltaTime;
    if (dt <= 0.0f || birds_.empty()) return;
    // Arc speed over radius: 11 m/s at 60 m is about 0.18 radians per second, a lap in some 34
    // seconds. The floor of 5 avoids dividing by zero.
    angle_ += dt * speed / std::max(5.0f, radius);
    Vec3 centre = GetObject().Position() + Vec3(0, height, 0);
    Vec3 goal = centre + Vec3(std::cos(angle_) * radius, std::sin(angle_ * 0.7f) * 4.0f, std::sin(angle_) * radius);
    size_t n = state_.size();
    Vec3 mean(0.0f), meanVel(0.0f);
    for (auto& b : state_) mean += b.position, meanVel += b.velocity;
    mean /= static_cast<float>(n);
    meanVel /= static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        Bird& b = state_[i];
        // Three pulls: towards the goal, towards the flock's middle and towards its mean velocity.
        Vec3 steer = (goal - b.position) * 0.35f + (mean - b.position) * 0.25f + (meanVel - b.velocity) * 0.4f;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Vec3 d = b.position - state_[j].position;
            float d2 = glm::dot(d, d);
            // Pushes birds apart within 3 m, harder when closer: d / d2 has length 1 / distance,
            // so 2 m gives 3 and 1 m gives 6.
            if (d2 < 9.0f && d2 > 1e-6f) steer += d / d2 * 6.0f;
        }
        b.velocity += steer * dt;
        float v = glm::length(b.velocity);
        float target = speed * (0.9f + 0.2f * std::sin(b.phase));
        // Eases the speed by at most 5 percent a frame: at half the target the ratio 2 is cut to
        // 1.5, and the factor is 1.05.
        if (v > 1e-4f) b.velocity *= std::clamp(target / v, 0.5f, 1.5f) * 0.1f + 0.9f;
        b.position += b.velocity * dt;
        b.phase += dt * 9.0f;

        Object* o = birds_[i];
        // A destroyed bird keeps its slot, so the indices of the others still match.
        if (o->IsDestroyed()) continue;
        o->SetPosition(b.position);
        Vec3 f = glm::length(b.velocity) > 1e-4f ? glm::normalize(b.velocity) : Vec3(0, 0, 1);
        float yaw = portable::Atan2(f.x, f.z) * 57.29578f;
        float pitch = -portable::Asin(std::clamp(f.y, -1.0f, 1.0f)) * 57.29578f;
        o->SetEulerAngles(Vec3(pitch, yaw, 0));
        float flap = std::sin(b.phase) * 35.0f;
        // Children 0 and 1 are the wings in the order Awake made them; opposite angles make them
        // beat together.
        if (Object* l = o->ChildAt(0)) l->local.rotation = QuatFromEuler(Vec3(0, 0, -flap));
        if (Object* r = o->ChildAt(1)) r->local.rotation = QuatFromEuler(Vec3(0, 0, flap));
    }
}

void BirdFlock::Describe(FieldTable<BirdFlock>& t) {
    t.Field("count", &BirdFlock::count);
    t.Field("radius", &BirdFlock::radius);
    t.Field("height", &BirdFlock::height);
    t.Field("speed", &BirdFlock::speed);
    t.Field("seed", &BirdFlock::seed);
    t.Field("color", &BirdFlock::color);
}

}  // namespace eng
