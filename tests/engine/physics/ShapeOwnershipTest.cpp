// Who owns the Bullet objects behind colliders and bodies: rebuilding a shape releases the old one
// with everything it was built on, and a replaced mesh is never read after it is gone. The live
// count comes from Bullet's own allocator hook; the sanitizer build's leak checker sees the rest.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "PhysicsFixture.h"
#include "engine/physics/RaycastHit.h"

using namespace eng;

namespace {

std::atomic<long> liveBulletBlocks{0};

// The same layout as Bullet's default aligned allocator (the block's start stored just before
// the aligned pointer), so blocks made before the hook went in are freed correctly by it.
void* CountingAlloc(size_t size, int alignment) {
    char* real = static_cast<char*>(std::malloc(size + sizeof(void*) + static_cast<size_t>(alignment - 1)));
    if (!real) return nullptr;
    auto at = reinterpret_cast<uintptr_t>(real + sizeof(void*));
    at = (at + static_cast<uintptr_t>(alignment - 1)) & ~static_cast<uintptr_t>(alignment - 1);
    void* p = reinterpret_cast<void*>(at);
    static_cast<void**>(p)[-1] = real;
    ++liveBulletBlocks;
    return p;
}

void CountingFree(void* p) {
    if (!p) return;
    --liveBulletBlocks;
    std::free(static_cast<void**>(p)[-1]);
}

const bool hooked = [] {
    btAlignedAllocSetCustomAligned(CountingAlloc, CountingFree);
    return true;
}();

struct RebuildCase {
    const char* name;
    Vec3 scale;  // the object's scale before the rebuilds start
    bool onBody;
    std::function<void(Object&)> add;  // puts the collider(s) on the object
};

void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << c.name;
}

std::shared_ptr<const TriangleMesh> Slab() {
    StaticMeshBuilder b;
    b.AddBox(Vec3(0.0f), Vec3(4, 0.5f, 4));
    return b.Build();
}

class ShapeRebuildTest : public PhysicsFixture, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(ShapeRebuildTest, RebuildingTheShapeReleasesTheOldOne) {
    ASSERT_TRUE(hooked);
    Ground();
    Object* o = world->CreateObject("Thing");
    o->local.position = Vec3(0, 3, 0);
    o->local.scale = GetParam().scale;
    GetParam().add(*o);
    if (GetParam().onBody) o->AddComponent<RigidBody>()->isKinematic = true;
    auto rebuild = [&](int i) {
        o->local.scale = GetParam().scale * (1.0f + 0.1f * static_cast<float>(i % 3 + 1));
        for (auto& c : o->Components())
            if (auto* k = dynamic_cast<Collider*>(c.get())) k->Refresh();
        Frames(1);
    };
    // A few rounds first: Bullet's pools and pair arrays reach their size.
    for (int i = 0; i < 4; ++i) rebuild(i);
    long settled = liveBulletBlocks.load();
    for (int i = 0; i < 30; ++i) rebuild(i);
    EXPECT_EQ(liveBulletBlocks.load(), settled) << "Bullet blocks left behind by 30 rebuilds";
    // The rebuilt shape still collides: a ball dropped on it comes to rest on top.
    RigidBody* ball = Ball("Ball", Vec3(0, 8, 0), 0.25f);
    Seconds(3.0f);
    EXPECT_GT(ball->GetObject().Position().y, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, ShapeRebuildTest,
    ::testing::Values(RebuildCase{"ScaledMesh", Vec3(2, 1, 2), false,
                                  [](Object& o) { o.AddComponent<MeshCollider>()->SetMesh(Slab()); }},
                      RebuildCase{"ScaledMeshOnKinematicBody", Vec3(2, 1, 2), true,
                                  [](Object& o) { o.AddComponent<MeshCollider>()->SetMesh(Slab()); }},
                      RebuildCase{"Box", Vec3(2, 1, 2), false,
                                  [](Object& o) { o.AddComponent<BoxCollider>()->size = Vec3(4, 0.5f, 4); }},
                      RebuildCase{"CompoundOnBody", Vec3(2, 1, 2), true,
                                  [](Object& o) {
                                      o.AddComponent<BoxCollider>()->size = Vec3(4, 0.5f, 4);
                                      auto* s = o.AddComponent<SphereCollider>();
                                      s->center = Vec3(0, -1, 0);
                                      auto* t = o.AddComponent<CapsuleCollider>();
                                      t->isTrigger = true;
                                  }}),
    [](const ::testing::TestParamInfo<RebuildCase>& i) { return std::string(i.param.name); });

// Scaling from 1 and back switches the mesh between its plain and its scaled (wrapped) form.
TEST_F(PhysicsFixture, MeshSwitchingBetweenPlainAndScaledKeepsBulletMemoryFlat) {
    Object* o = world->CreateObject("Slab");
    auto* mc = o->AddComponent<MeshCollider>();
    mc->SetMesh(Slab());
    auto flip = [&](int i) {
        o->local.scale = i % 2 ? Vec3(2, 1, 2) : Vec3(1.0f);
        mc->Refresh();
        Frames(1);
    };
    for (int i = 0; i < 4; ++i) flip(i);
    long settled = liveBulletBlocks.load();
    for (int i = 0; i < 20; ++i) flip(i);
    EXPECT_EQ(liveBulletBlocks.load(), settled);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 20.0f, hit));  // 3 m out: only the wide form
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
}

// A mesh given while the old one is in use: rays see the new one at once and never read the old
// triangles after they are freed.
TEST_F(PhysicsFixture, ReplacedMeshIsWhatTheNextRayMeets) {
    Object* o = world->CreateObject("Slab");
    auto* mc = o->AddComponent<MeshCollider>();
    mc->SetMesh(Slab());
    Frames(1);
    StaticMeshBuilder high;
    high.AddBox(Vec3(0, 5, 0), Vec3(4, 0.5f, 4));
    mc->SetMesh(high.Build());  // the first slab's only owner lets it go here
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 5.25f, 1e-3f);
}

// Everything a scene built goes with it: only the world's own blocks stay.
TEST_F(PhysicsFixture, DestroyingTheObjectsReleasesTheirBulletObjects) {
    Frames(1);
    long empty = liveBulletBlocks.load();
    for (int round = 0; round < 3; ++round) {
        std::vector<Object*> made;
        made.push_back(Ground());
        Object* slab = world->CreateObject("Slab");
        slab->local.scale = Vec3(3, 1, 3);
        slab->AddComponent<MeshCollider>()->SetMesh(Slab());
        made.push_back(slab);
        made.push_back(&Ball("Ball", Vec3(0, 3, 0))->GetObject());
        made.push_back(&Crate("Crate", Vec3(2, 3, 0))->GetObject());
        Seconds(0.5f);
        EXPECT_GT(liveBulletBlocks.load(), empty);
        for (Object* m : made) world->Destroy(m);
        Frames(1);
        if (round == 0) empty = liveBulletBlocks.load();  // the pair cache keeps what it grew to
        EXPECT_EQ(liveBulletBlocks.load(), empty) << "round " << round;
    }
}

}  // namespace
