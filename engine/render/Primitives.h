#pragma once
#include <string>

#include "engine/render/Mesh.h"

namespace eng {

// The procedural shapes a MeshRenderer can draw.
enum class PrimitiveShape : uint8_t { Box, Cylinder, Sphere, Plane, Capsule, Wedge, Cone, Count };

// Shape by its scene name ("box", "cylinder", ...); false when unknown.
bool PrimitiveShapeByName(const std::string& name, PrimitiveShape& out);
const char* PrimitiveShapeName(PrimitiveShape s);

// Flat-shaded low-poly primitives centred on the origin, white, counter-clockwise outside.
// `size` is the full extent: box/wedge x,y,z; plane x,z; cylinder/cone/capsule/sphere x = diameter,
// y = height. `segments` is the number of sides around (clamped to 3..64).
class Primitives {
public:
    // Box of extents size.
    static Mesh Box(const Vec3& size);
    // Horizontal quad facing up.
    static Mesh Plane(const Vec3& size);
    // Upright cylinder with flat caps.
    static Mesh Cylinder(const Vec3& size, int segments);
    // Upright cone, apex on top.
    static Mesh Cone(const Vec3& size, int segments);
    // Low-poly sphere of `segments` sides and segments/2 rings.
    static Mesh Sphere(const Vec3& size, int segments);
    // Upright capsule: cylinder body with hemispherical ends, total height size.y.
    static Mesh Capsule(const Vec3& size, int segments);
    // Ramp: full height at -z falling to nothing at +z.
    static Mesh Wedge(const Vec3& size);
    // Any shape by kind.
    static Mesh Make(PrimitiveShape shape, const Vec3& size, int segments);
};

}  // namespace eng
