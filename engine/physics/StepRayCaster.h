#pragma once
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng {

// Short rays (the vehicles' wheel rays during a step, the scripts' rays between steps), answered
// exactly as btCollisionWorld::rayTest answers them without walking the broadphase trees for each
// ray. At the first ray after a change (each internal step, and every change the physics world
// makes to Bullet's objects, calls Invalidate) the broadphase boxes of the world's objects in
// `groups` go into a hash grid over x-z; a ray then looks only at the objects listed in the cells
// under it (and at the few objects too big for the grid, such as the city's mesh), tests each
// against its broadphase box exactly as the broadphase does and casts against it exactly as
// rayTest does, a triangle mesh through its MeshRayGrid. The same objects are tested with the same
// arithmetic, so the closest hit is Bullet's own. Objects of the moving set come before the fixed
// set, as in the broadphase; within a set only the order of exact ties could differ.
// Long rays, and callbacks whose mask reaches beyond `groups`, go to rayTest itself.
class StepRayCaster {
public:
    explicit StepRayCaster(int groups);
    // The broadphase changed: the next ray takes a new snapshot.
    void Invalidate() { valid_ = false; }
    // The closest hits (as `cb` keeps them) along the ray, as world.rayTest(from, to, cb).
    // `world` must use a btDbvtBroadphase; cb.needsCollision must refuse objects outside its mask.
    void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb);

    // Rays answered through the grid and through rayTest, and snapshots taken (tests, benchmarks).
    int64_t GridRays() const { return gridRays_; }
    int64_t FallbackRays() const { return fallbackRays_; }
    int64_t Snapshots() const { return snapshots_; }

private:
    struct Entry {
        btCollisionObject* object;
        const btDbvtProxy* proxy;
        uint32_t order;  // moving set first, then by place in the world's object array
        int x0, z0, x1, z1;
    };
    void Snapshot(btCollisionWorld& world);
    bool GridRayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);
    void CastAgainst(btCollisionObject* o, const btTransform& rayFrom, const btTransform& rayTo,
                     btCollisionWorld::RayResultCallback& cb) const;
    uint32_t Bucket(int x, int z) const;
    static int Cell(float v);

    int groups_;
    bool valid_ = false;
    bool dbvt_ = false;
    const btCollisionWorld* world_ = nullptr;
    int objectCount_ = 0;
    std::vector<Entry> entries_;
    std::vector<uint32_t> big_;          // entries too big for the grid
    uint32_t buckets_ = 1;               // a power of two
    std::vector<uint32_t> bucketStart_;  // per bucket, into bucketEntries_ (one more than buckets)
    std::vector<uint32_t> bucketEntries_;
    std::vector<uint32_t> stamp_;  // per entry: the last ray that gathered it
    std::vector<uint32_t> candidates_;
    uint32_t ray_ = 0;
    int64_t gridRays_ = 0, fallbackRays_ = 0, snapshots_ = 0;
};

}  // namespace eng
