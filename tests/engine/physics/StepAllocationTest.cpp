// Counts heap allocations made while the world steps in steady state.
#include "AllocationCounter.h"
#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsFixture.h"

using namespace eng;

namespace {

TEST_F(PhysicsFixture, SteadyStateStepsAllocateNothing) {
    Ground();
    std::vector<std::string> lines;
    Object* zone = world->CreateObject("Zone");
    zone->local.position = Vec3(0, 1, 0);
    auto* z = zone->AddComponent<BoxCollider>();
    z->isTrigger = true;
    z->size = Vec3(6, 2, 6);
    zone->AddComponent<EventLog>();
    for (int i = 0; i < 40; ++i) {
        RigidBody* rb = Crate("Crate", Vec3((i % 8) * 1.5f - 6.0f, 0.5f + (i / 8) * 1.1f, 0));
        rb->drag = 0.5f;
    }
    RigidBody* mover = Ball("Mover", Vec3(-20, 0.5f, 4));
    mover->useGravity = false;
    // Settle: Bullet's pools and the engine's buffers reach their size.
    Seconds(4.0f);
    mover->SetVelocity(Vec3(1, 0, 0));
    Seconds(1.0f);
    auto before = alloc_counter::ThisThread();
    Seconds(2.0f);
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
}

}  // namespace
