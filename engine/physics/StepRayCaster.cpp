/*
 * Answers short rays from a snapshot of the broadphase boxes, hashed by their x-z cells, instead
 * of walking Bullet's trees. RayTest takes the snapshot when needed, GridRayTest gathers the boxes
 * the ray crosses and puts them in order, and CastAgainst runs the exact test on an object. The
 * snapshot stores pointers to Bullet's objects and proxies, so it must be invalidated when they
 * move or go away. A ray that GridRayTest refuses goes to rayTest with its callback still
 * untouched.
 */
#include "engine/physics/StepRayCaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/MeshRayGrid.h"

namespace eng {
namespace {

constexpr float kCell = 8.0f;         // metres
constexpr uint32_t kMinBuckets = 64;  // powers of two, about twice the cell entries
constexpr uint32_t kMaxBuckets = 8192;
constexpr int kMaxObjectCells = 16;  // bigger objects are tested by every ray
constexpr int kMaxRayCells = 16;     // longer rays go to rayTest
constexpr float kFar = 1e6f;         // boxes reaching beyond this are tested by every ray

// How far beyond a box a ray may pass and still be let through by the ray-box test's rounding.
float Slack(float v) {
    return 0.01f + 1e-5f * std::abs(v);
}

// What btCollisionWorld::rayTestSingleInternal does for a triangle mesh, with the grid in place of
// the tree walk.
struct MeshRay : btTriangleRaycastCallback {
    MeshRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* cb,
            const btCollisionObject* object, const btTransform& objectTransform)
        : btTriangleRaycastCallback(from, to, cb->m_flags), cb_(cb), object_(object), transform_(objectTransform) {}
    // The returned fraction becomes the new limit in Bullet's triangle callback, so later
    // triangles count only when they are nearer. The normal is already in world space, which the
    // `true` tells the callback.
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        btVector3 hitNormalWorld = transform_.getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(object_, &shapeInfo, hitNormalWorld, hitFraction);
        return cb_->addSingleResult(rayResult, true);
    }
    btCollisionWorld::RayResultCallback* cb_;
    const btCollisionObject* object_;
    btTransform transform_;
};

}  // namespace

StepRayCaster::StepRayCaster(int groups) : groups_(groups) {
    bucketStart_.reserve(kMaxBuckets + 1);
    candidates_.reserve(kMaxBuckets);
}

// Different cells may share a bucket, which costs only extra box tests. The unsigned casts let
// negative cells wrap, and the mask works because buckets_ is a power of two.
uint32_t StepRayCaster::Bucket(int x, int z) const {
    return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) & (buckets_ - 1);
}

// Rounds down, not towards zero: -0.5 lands in cell -1 and 0.5 in cell 0.
int StepRayCaster::Cell(float v) {
    return static_cast<int>(std::floor(v / kCell));
}

void StepRayCaster::Snapshot(btCollisionWorld& world) {
    ++snapshots_;
    world_ = &world;
    // Set even when the broadphase turns out to be another type, so that rays then fall back
    // without a new snapshot each time.
    valid_ = true;
    entries_.clear();
    big_.clear();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    objectCount_ = objects.size();
    dbvt_ = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase()) != nullptr;
    if (!dbvt_) return;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf || !(proxy->m_collisionFilterGroup & groups_)) continue;
        const btDbvtVolume& v = proxy->leaf->volume;
        // The top bit sorts the fixed set after the moving one; the cell range starts out empty
        // (x1 < x0).
        Entry e{o, proxy, (proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1u << 31 : 0u) | static_cast<uint32_t>(i),
                0, 0,     -1,
                -1};
        const float lx = v.Mins().x(), lz = v.Mins().z(), hx = v.Maxs().x(), hz = v.Maxs().z();
        const bool inRange = std::abs(lx) < kFar && std::abs(lz) < kFar && std::abs(hx) < kFar && std::abs(hz) < kFar;
        if (inRange) {
            e.x0 = Cell(lx - Slack(lx));
            e.z0 = Cell(lz - Slack(lz));
            e.x1 = Cell(hx + Slack(hx));
            e.z1 = Cell(hz + Slack(hz));
        }
        // A box over 4 x 4 cells still fits the grid; one over 5 x 4 goes to big_.
        if (!inRange || (int64_t(e.x1) - e.x0 + 1) * (int64_t(e.z1) - e.z0 + 1) > kMaxObjectCells) {
            big_.push_back(static_cast<uint32_t>(entries_.size()));
            e.x1 = e.x0 - 1;  // in no cell
        }
        entries_.push_back(e);
    }
    // Counting sort into the buckets.
    size_t total = 0;
    for (const Entry& e : entries_)
        if (e.x1 >= e.x0) total += static_cast<size_t>(e.x1 - e.x0 + 1) * static_cast<size_t>(e.z1 - e.z0 + 1);
    // With 100 cell entries the count doubles from 64 to 256, the first power of two not below
    // 200; at the cap the buckets just get longer.
    buckets_ = kMinBuckets;
    while (buckets_ < kMaxBuckets && buckets_ < 2 * total) buckets_ *= 2;
    bucketStart_.assign(buckets_ + 1, 0u);
    // Counts go one slot up so that the running sum below yields start offsets: counts 2, 0, 3
    // become 0, 2, 2, 5, and bucket 2 holds places 2 to 4.
    for (const Entry& e : entries_)
        for (int z = e.z0; z <= e.z1 && e.x1 >= e.x0; ++z)
            for (int x = e.x0; x <= e.x1; ++x) ++bucketStart_[Bucket(x, z) + 1];
    for (uint32_t b = 0; b < buckets_; ++b) bucketStart_[b + 1] += bucketStart_[b];
    bucketEntries_.resize(total);
    // Each cursor moves on as its bucket fills, while bucketStart_ keeps the offsets the rays
    // need.
    candidates_.assign(bucketStart_.begin(), bucketStart_.end() - 1);  // the fill cursors for now
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        for (int z = e.z0; z <= e.z1 && e.x1 >= e.x0; ++z)
            for (int x = e.x0; x <= e.x1; ++x) bucketEntries_[candidates_[Bucket(x, z)]++] = static_cast<uint32_t>(i);
    }
    candidates_.clear();
    if (stamp_.size() < entries_.size()) stamp_.resize(entries_.size(), 0);
}

void StepRayCaster::RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                            btCollisionWorld::RayResultCallback& cb) {
    // A mask bit outside groups_ could ask for objects the snapshot left out.
    if ((cb.m_collisionFilterMask & ~groups_) == 0) {
        // The count reveals an added or removed object, but not a moved one or an equal swap;
        // those need Invalidate.
        if (!valid_ || world_ != &world || objectCount_ != world.getNumCollisionObjects()) Snapshot(world);
        if (dbvt_ && GridRayTest(from, to, cb)) {
            ++gridRays_;
            return;
        }
    }
    ++fallbackRays_;
    world.rayTest(from, to, cb);
}

bool StepRayCaster::GridRayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    const float lx = std::min(from.x(), to.x()), hx = std::max(from.x(), to.x());
    const float lz = std::min(from.z(), to.z()), hz = std::max(from.z(), to.z());
    if (!(std::abs(lx) < kFar && std::abs(hx) < kFar && std::abs(lz) < kFar && std::abs(hz) < kFar)) return false;
    // The cells cover the whole x-z rectangle around the ray, not just those on its line: from x =
    // 1 to x = 20 at z = 4 they are 0 to 2 in x and 0 in z.
    const int x0 = Cell(lx - Slack(lx)), x1 = Cell(hx + Slack(hx));
    const int z0 = Cell(lz - Slack(lz)), z1 = Cell(hz + Slack(hz));
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMaxRayCells) return false;

    // The ray as btCollisionWorld::rayTest sets it up for the broadphase.
    btTransform rayFrom, rayTo;
    rayFrom.setIdentity();
    rayFrom.setOrigin(from);
    rayTo.setIdentity();
    rayTo.setOrigin(to);
    btVector3 rayDir = (to - from);
    rayDir.normalize();
    btVector3 inverse;
    inverse[0] = rayDir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[0];
    inverse[1] = rayDir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[1];
    inverse[2] = rayDir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDir[2];
    unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btScalar lambdaMax = rayDir.dot(to - from);
    const btVector3 zero(0, 0, 0);
    // The broadphase's own leaf test on an object's box.
    auto overlaps = [&](const Entry& e) {
        // Reads the live box from the tree leaf; the snapshot kept only the cells it covered.
        const btDbvtVolume& v = e.proxy->leaf->volume;
        btVector3 bounds[2] = {v.Mins() - zero, v.Maxs() - zero};
        btScalar tmin = 1.0f;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
    };

    // The objects under the ray whose boxes it crosses, in the broadphase's set order.
    if (++ray_ == 0) {
        // The counter has wrapped to 0, the value of fresh stamps; without the reset, entries no
        // ray has gathered would count as gathered already.
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        ray_ = 1;
    }
    candidates_.clear();
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t b = Bucket(x, z);
            for (uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                const uint32_t i = bucketEntries_[k];
                // An object spanning several cells can turn up repeatedly, but the ray must be
                // cast against it only once.
                if (stamp_[i] == ray_) continue;
                stamp_[i] = ray_;
                if (overlaps(entries_[i])) candidates_.push_back(i);
            }
        }
    for (uint32_t i : big_)
        if (overlaps(entries_[i])) candidates_.push_back(i);
    // Gathering follows the cells, so the order is restored here; it decides which of two equally
    // near hits is reported first.
    std::sort(candidates_.begin(), candidates_.end(),
              [this](uint32_t a, uint32_t b) { return entries_[a].order < entries_[b].order; });

    for (uint32_t i : candidates_) {
        const Entry& e = entries_[i];
        // As btSingleRayCallback::process.
        if (cb.m_closestHitFraction == btScalar(0.f)) break;
        if (!cb.needsCollision(e.object->getBroadphaseHandle())) continue;
        CastAgainst(e.object, rayFrom, rayTo, cb);
    }
    return true;
}

void StepRayCaster::CastAgainst(btCollisionObject* o, const btTransform& rayFrom, const btTransform& rayTo,
                                btCollisionWorld::RayResultCallback& cb) const {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& t = o->getWorldTransform();
    const int type = shape->getShapeType();
    const btBvhTriangleMeshShape* mesh = nullptr;
    btVector3 scale(1, 1, 1);
    if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        mesh = static_cast<const btBvhTriangleMeshShape*>(shape);
    } else if (type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        auto* scaled = static_cast<const btScaledBvhTriangleMeshShape*>(shape);
        mesh = scaled->getChildShape();
        scale = scaled->getLocalScaling();
    }
    // The tag tells that the user pointer is a MeshRayGrid; other meshes, and shapes that are no
    // mesh, take Bullet's own path below.
    const MeshRayGrid* grid = mesh && mesh->getUserIndex() == MeshRayGrid::kShapeTag
                                  ? static_cast<const MeshRayGrid*>(mesh->getUserPointer())
                                  : nullptr;
    if (!grid) {
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, shape, t, cb);
        return;
    }
    // As rayTestSingleInternal: the ray in the mesh's space (and its scale), the callback bridged.
    btTransform worldToObject = t.inverse();
    btVector3 fromLocal = worldToObject * rayFrom.getOrigin();
    btVector3 toLocal = worldToObject * rayTo.getOrigin();
    // Dividing by the scale takes the ray into the unscaled child mesh: with scale 2, local x = 6
    // becomes 3. The hit fraction along the ray is the same in both spaces.
    if (type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        fromLocal = fromLocal / scale;
        toLocal = toLocal / scale;
    }
    MeshRay ray(fromLocal, toLocal, &cb, o, t);
    // Starts from the nearest hit so far, so triangles behind an earlier object's hit are not
    // reported.
    ray.m_hitFraction = cb.m_closestHitFraction;
    // When the grid declines the ray, the mesh's own tree answers through the same callback.
    if (!grid->Raycast(ray, fromLocal, toLocal))
        const_cast<btBvhTriangleMeshShape*>(mesh)->performRaycast(&ray, fromLocal, toLocal);
}

}  // namespace eng
