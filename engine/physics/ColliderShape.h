#pragma once
#include <memory>

#include "engine/physics/BulletPtr.h"

namespace eng {

class MeshRayGrid;

// A collider's Bullet shape together with everything it is built on, released as one: a scaled
// triangle mesh wraps the unscaled mesh shape, which reads the triangles through an index array,
// which points into the mesh data. Members go in reverse order: a mesh's ray grid, then the shape.
struct ColliderShape {
    std::shared_ptr<const void> data;              // memory the shape reads (a mesh's triangles)
    BulletPtr<btStridingMeshInterface> triangles;  // a mesh shape's view of `data`
    BulletPtr<btCollisionShape> inner;             // the shape `shape` wraps (a scaled mesh's mesh)
    BulletPtr<btCollisionShape> shape;             // what collision objects and compounds use
    std::shared_ptr<const MeshRayGrid> rayGrid;    // a mesh's grid for short rays (refers to its tree)

    btCollisionShape* Get() const { return shape.get(); }
    explicit operator bool() const { return shape != nullptr; }
};

}  // namespace eng
