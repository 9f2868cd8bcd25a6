// Steady frames of a crowd allocate nothing, recycling included (its own executable: it replaces
// the global allocator to count).
#include "AllocationCounter.h"
#include "CrowdFixture.h"

using namespace eng;

TEST_F(CrowdFixture, RecyclingThePoolAllocatesNothing) {
    Crowd* crowd = MakeCrowd(30);
    crowd->spawnRadius = 50.0f;
    crowd->despawnRadius = 70.0f;
    crowd->minSpawnDistance = 15.0f;
    crowd->crossingChance = 0.5f;
    const Vec3 ends[2] = {Vec3(26, 0, 26), Vec3(130, 0, 130)};
    // Warm-up: every walker's buffers and the physics' lists reach their size.
    for (int k = 0; k < 6; ++k) {
        focus->SetPosition(ends[k % 2]);
        Seconds(2.0f);
    }
    const int recycled = crowd->Recycled();
    const auto before = alloc_counter::ThisThread();
    for (int k = 0; k < 10; ++k) {
        focus->SetPosition(ends[k % 2]);
        Seconds(1.0f);
    }
    const auto allocations = alloc_counter::ThisThread() - before;
    EXPECT_GT(crowd->Recycled(), recycled + 30);
    EXPECT_EQ(allocations, 0u);
}
