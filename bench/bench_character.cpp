// Cost of a street fight and a flight: the player walking a circle, 24 thugs chasing it and
// striking, a helicopter flying figures, with real physics. Prints the heap allocations of the
// steady-state frames and the time a frame takes.
#include "AllocationCounter.h"
#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"
#include "engine/kit/character/ThirdPersonCamera.h"
#include "engine/kit/flight/HelicopterCamera.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"

using namespace eng;

// Builds a small world in code, then plays it by writing stick and button values into Input before
// each World::Frame. The first 600 frames go unmeasured; the next 1800 run between two readings of
// the allocation counter and the clock. The thugs' states and distances are read afterwards, to
// show whether the measured frames really held a fight. One frame number runs through both phases,
// so the walk does not jump where measuring starts.
int main() {
    World world;
    PhysicsWorld physics;
    world.AddSystem(&physics);
    Object* ground = world.CreateObject("Ground");
    // Half the box's height below zero, so a box centred here has its top at y = 0, the height the
    // thugs are placed at.
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};

    Object* player = world.CreateObject("Player");
    player->tag = "Player";
    player->AddComponent<CharacterController>();
    auto* playerHealth = player->AddComponent<Health>();
    playerHealth->maxHealth = playerHealth->currentHealth = 1e6f;  // survives the whole run
    Object* cam = world.CreateObject("Cam");
    cam->AddComponent<ThirdPersonCamera>()->target = player;
    // Player and camera refer to each other, so this link has to wait until both exist.
    player->GetComponent<CharacterController>()->cameraObject = cam;

    for (int i = 0; i < 24; ++i) {
        Object* t = world.CreateObject("Thug");
        // 24 steps of 0.26 radians reach 5.98 at the last thug, just short of a full turn (6.28),
        // so the ring of radius 9 closes without two thugs sharing a spot.
        const float a = static_cast<float>(i) * 0.26f;
        t->SetPosition({std::sin(a) * 9.0f, 0, std::cos(a) * 9.0f});
        t->AddComponent<CharacterController>()->playerControlled = false;
        t->AddComponent<Health>();
        Object* arm = world.CreateObject("Arm", t);
        auto* m = t->AddComponent<MeleeAttack>();
        m->damage = 1;
        m->arm = arm;
        t->AddComponent<EnemyAI>()->targetTag = "Player";
    }

    auto* slider = world.CreateObject("Propeller")->AddComponent<Slider>();
    Object* heli = world.CreateObject("Helicopter");
    heli->SetPosition({60, 0, 60});
    auto* box = heli->AddComponent<BoxCollider>();
    box->size = {2, 1.5f, 5};
    // Raised by half its height of 1.5, so the box's bottom lies at the object's own origin.
    box->center = {0, 0.75f, 0};
    heli->AddComponent<RigidBody>()->mass = 1;
    auto* flight = heli->AddComponent<HelicopterFlight>();
    flight->propellerSlider = slider;
    flight->mainRotor = world.CreateObject("Rotor", heli);
    world.CreateObject("HeliCam")->AddComponent<HelicopterCamera>()->target = heli;
    slider->SetValue(0.3f);

    auto frame = [&](int i) {
        // Walk a slow circle with the stick, strike now and then.
        const float t = static_cast<float>(i) / 60.0f;
        // Sine and cosine of the same angle keep the stick's deflection at 0.4 while its direction
        // turns once in about 12.6 s, or 754 frames.
        Input::SetAxis(Input::MoveX, 0.4f * std::sin(t * 0.5f));  // slower than the thugs
        Input::SetAxis(Input::MoveY, 0.4f * std::cos(t * 0.5f));
        // Held for a single frame in every 40, which makes 45 presses over the measured frames.
        Input::SetHeld(Action::Attack, i % 40 == 0);
        world.Frame(1.0f / 60.0f);
        Input::EndFrame();
    };
    int i = 0;
    for (; i < 600; ++i) frame(i);  // warm-up: the fight is on, buffers reach their size

    const int frames = 1800;
    // Counts this thread's allocations only; work done on other threads would not show.
    const auto allocsBefore = alloc_counter::ThisThread();
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < frames; ++n, ++i) frame(i);
    const auto t1 = std::chrono::steady_clock::now();
    const auto allocations = alloc_counter::ThisThread() - allocsBefore;

    int fighting = 0, striking = 0;
    float nearest = 1e9f;
    // The thugs were created without a parent, so looking at the roots finds them all without
    // descending.
    for (auto& r : world.Roots())
        if (auto* ai = r->GetComponent<EnemyAI>()) {
            // Everything but Idle counts as fighting, so the striking thugs are included in this
            // number.
            fighting += ai->CurrentState() != EnemyAI::State::Idle;
            striking += ai->CurrentState() == EnemyAI::State::Attack;
            nearest = std::min(nearest, glm::length(r->Position() - player->Position()));
        }
    std::printf("%d striking, nearest %.2f m, player at %.1f %.1f %.1f\n", striking, nearest, player->Position().x, player->Position().y, player->Position().z);
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
    std::printf("%d of 24 thugs fighting, helicopter at %.1f m, player health lost %.0f\n", fighting, flight->Altitude(),
                1e6 - playerHealth->currentHealth);
    // The cast avoids integer division: 9 allocations in 1800 frames print as 0.005, not 0.
    std::printf("character_allocs: %.3f allocs/frame\n", static_cast<double>(allocations) / frames);
    std::printf("character_frame: %.1f us/frame\n", us);
    return 0;
}
