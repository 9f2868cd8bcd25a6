/*
 * Builds primitive meshes and checks them as plain vertex and index data: triangle counts,
 * winding, flat normals, extents and centring, then the segment limits and the name lookup. One
 * table of cases feeds one loop, which makes sure the indices are in range before it hands the
 * mesh to the normal check, because that helper follows them into the vertex array.
 */
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

using namespace eng;

namespace {
// The size is a full extent, not a half: the box of (2, 4, 6) must measure 4 from bottom to top.
struct ShapeCase {
    PrimitiveShape shape;
    Vec3 size;
    int segments;
    int triangles;  // expected
};

// Faces must point away from the middle: the renderer culls back faces.
void ExpectOutwardUnitNormals(const Mesh& m, const char* what) {
    Vec3 inside(0.0f);  // mean of the corners: inside any closed convex shape
    for (auto& v : m.vertices) inside += v.position;
    inside /= static_cast<float>(m.vertices.size());
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        // The direction of this product comes from the order of the indices alone, so the winding
        // is tested apart from the stored normal, which is then compared with it.
        Vec3 geometric = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(geometric) < 1e-7f) continue;  // degenerate sliver at a pole
        Vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f) << what;
        EXPECT_GT(glm::dot(geometric, centroid - inside), 0.0f) << what << " triangle " << i / 3 << " winds inwards";
        EXPECT_GT(glm::dot(a.normal, glm::normalize(geometric)), 0.999f) << what << " normal is not the face's";
        // Flat shading: the three corners share one normal.
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.normal, c.normal);
    }
}
}  // namespace

TEST(Primitives, CountsNormalsAndBounds) {
    // The cylinder has 8 sides of two triangles and two caps, each a fan of 8 - 2 = 6, so 28. The
    // sphere has 8 segments by 4 rings of two triangles, less one per segment at each pole where a
    // quad shrinks to a triangle: 64 - 16 = 48. The capsule is such a sphere with a band of 8 * 2
    // between its halves: 64.
    const ShapeCase cases[] = {
        {PrimitiveShape::Box, Vec3(2, 4, 6), 0, 12},
        {PrimitiveShape::Wedge, Vec3(2, 1, 3), 0, 8},
        {PrimitiveShape::Cylinder, Vec3(1, 2, 1), 8, 8 * 2 + 2 * 6},
        {PrimitiveShape::Cone, Vec3(2, 3, 2), 6, 6 + 4},
        {PrimitiveShape::Sphere, Vec3(2, 2, 2), 8, 8 * 4 * 2 - 2 * 8},
        {PrimitiveShape::Capsule, Vec3(1, 3, 1), 8, 8 * 2 * 2 * 2 - 2 * 8 + 8 * 2},
    };
    for (const auto& c : cases) {
        const char* name = PrimitiveShapeName(c.shape);
        Mesh m = Primitives::Make(c.shape, c.size, c.segments);
        EXPECT_EQ(m.TriangleCount(), c.triangles) << name;
        EXPECT_EQ(m.indices.size() % 3, 0u) << name;
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
        ExpectOutwardUnitNormals(m, name);
        // Round shapes span their diameter in x and z only up to the polygon's corners.
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, c.size.y, 1e-4f) << name;
        // Depth in z is left out because it can fall short: a hexagon with corners at x = -1 and 1
        // spans only 2 * sin 60 = 1.73 in z.
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, c.size.x, 1e-4f) << name;
        EXPECT_NEAR(m.boundsMax.y + m.boundsMin.y, 0.0f, 1e-4f) << name << " is not centred";
    }
}

TEST(Primitives, PlaneFacesUpAndSegmentsAreClamped) {
    Mesh p = Primitives::Plane(Vec3(4, 0, 2));
    ASSERT_EQ(p.TriangleCount(), 2);
    for (auto& v : p.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    Vec3 n = glm::cross(p.vertices[1].position - p.vertices[0].position, p.vertices[2].position - p.vertices[0].position);
    EXPECT_GT(n.y, 0.0f);

    // Segment counts are held to 3..64: 1 must give the same mesh size as 3, and 1000 the same as
    // 64.
    EXPECT_EQ(Primitives::Cylinder(Vec3(1), 1).TriangleCount(), Primitives::Cylinder(Vec3(1), 3).TriangleCount());
    EXPECT_EQ(Primitives::Cylinder(Vec3(1), 1000).TriangleCount(), Primitives::Cylinder(Vec3(1), 64).TriangleCount());
}

TEST(Primitives, ShapeNames) {
    for (int i = 0; i < static_cast<int>(PrimitiveShape::Count); ++i) {
        // Count is no real shape, so a lookup that returned true without writing its result would
        // fail the comparison below.
        PrimitiveShape s = PrimitiveShape::Count;
        ASSERT_TRUE(PrimitiveShapeByName(PrimitiveShapeName(static_cast<PrimitiveShape>(i)), s));
        EXPECT_EQ(static_cast<int>(s), i);
    }
    PrimitiveShape s;
    EXPECT_FALSE(PrimitiveShapeByName("teapot", s));
    // The lookup is case-sensitive.
    EXPECT_FALSE(PrimitiveShapeByName("Box", s));
}
