#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Primitives.h"
#include "engine/render/StaticBatcher.h"

using namespace eng;

namespace {
Mat4 At(float x, float z) { return glm::translate(Mat4(1.0f), Vec3(x, 0, z)); }
}  // namespace

TEST(StaticBatcher, BakesTransformAndColour) {
    StaticBatcher b(100.0f);
    Mesh box = Primitives::Box(Vec3(2.0f));
    Mat4 m = glm::rotate(At(10, 20), glm::radians(90.0f), Vec3(0, 1, 0));
    b.Add(box, m, Vec4(1, 0, 0, 1), nullptr, 1);
    ASSERT_EQ(b.Batches().size(), 1u);
    const Mesh& out = b.Batches()[0];
    ASSERT_EQ(out.vertices.size(), box.vertices.size());
    EXPECT_NEAR(out.boundsMin.x, 9.0f, 1e-4f);
    EXPECT_NEAR(out.boundsMax.z, 21.0f, 1e-4f);
    for (size_t i = 0; i < out.vertices.size(); ++i) {
        EXPECT_EQ(out.vertices[i].color, PackColor(Vec4(1, 0, 0, 1)));
        EXPECT_EQ(out.vertices[i].material, 1);
        EXPECT_EQ(out.vertices[i].emissive, 0);
        Vec3 expected = glm::normalize(glm::mat3(m) * box.vertices[i].normal);
        EXPECT_NEAR(glm::dot(out.vertices[i].normal, expected), 1.0f, 1e-4f);
    }
}

TEST(StaticBatcher, GlowingMeshesTakeTheEmissiveColour) {
    StaticBatcher b;
    Vec4 glow(1, 0.9f, 0.6f, 1);
    b.Add(Primitives::Box(Vec3(1)), At(0, 0), Vec4(0.2f), &glow, 0);
    for (auto& v : b.Batches()[0].vertices) {
        EXPECT_EQ(v.color, PackColor(glow));
        EXPECT_EQ(v.emissive, 255);
    }
}

TEST(StaticBatcher, GroupsByCellAndSplitsFullBatches) {
    Mesh box = Primitives::Box(Vec3(1));
    {
        StaticBatcher b(50.0f);
        b.Add(box, At(10, 10), Vec4(1), nullptr, 0);
        b.Add(box, At(40, 5), Vec4(1), nullptr, 0);    // same cell
        b.Add(box, At(60, 10), Vec4(1), nullptr, 0);   // next cell in x
        b.Add(box, At(10, -10), Vec4(1), nullptr, 0);  // negative side in z
        ASSERT_EQ(b.Batches().size(), 3u);
        EXPECT_EQ(b.Batches()[0].vertices.size(), 2 * box.vertices.size());
        EXPECT_EQ(b.VertexCount(), 4 * box.vertices.size());
        // Indices of the second box point at its own vertices.
        const Mesh& first = b.Batches()[0];
        for (size_t i = box.indices.size(); i < first.indices.size(); ++i) EXPECT_GE(first.indices[i], box.vertices.size());
    }
    {
        StaticBatcher b(1000.0f, 2 * box.vertices.size());
        for (int i = 0; i < 5; ++i) b.Add(box, At(static_cast<float>(i), 0), Vec4(1), nullptr, 0);
        EXPECT_EQ(b.Batches().size(), 3u);  // 2 + 2 + 1
        for (auto& m : b.Batches()) EXPECT_LE(m.vertices.size(), 2 * box.vertices.size());
    }
}

TEST(StaticBatcher, MirroredPlacementKeepsFacesOutward) {
    StaticBatcher b;
    Mesh box = Primitives::Box(Vec3(1));
    b.Add(box, glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)), Vec4(1), nullptr, 0);
    const Mesh& out = b.Batches()[0];
    for (size_t i = 0; i < out.indices.size(); i += 3) {
        Vec3 a = out.vertices[out.indices[i]].position, c1 = out.vertices[out.indices[i + 1]].position,
             c2 = out.vertices[out.indices[i + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(c1 - a, c2 - a), (a + c1 + c2) / 3.0f), 0.0f);
    }
}

TEST(StaticBatcher, WideMeshOfManyTrianglesIsSplitAmongCells) {
    // A row of 40 small quads over 400 m (like lane marks along a road).
    Mesh marks;
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>(i) * 10.0f;
        marks.AddQuad(Vec3(x, 0, 0), Vec3(x, 0, 1), Vec3(x + 3, 0, 1), Vec3(x + 3, 0, 0));
    }
    marks.ComputeBounds();
    StaticBatcher b(50.0f);
    b.Add(marks, Mat4(1.0f), Vec4(1), nullptr, 0);
    ASSERT_EQ(b.Batches().size(), 8u);
    int triangles = 0;
    for (size_t i = 0; i < b.Batches().size(); ++i) {
        const Mesh& m = b.Batches()[i];
        EXPECT_FALSE(b.Info(i).backdrop);
        EXPECT_LE(m.boundsMax.x - m.boundsMin.x, 50.0f + 3.0f);
        EXPECT_EQ(m.vertices.size(), 4u * m.indices.size() / 6u) << "quads keep sharing their corners";
        for (uint32_t k : m.indices) ASSERT_LT(k, m.vertices.size());
        triangles += m.TriangleCount();
    }
    EXPECT_EQ(triangles, marks.TriangleCount());
}

TEST(StaticBatcher, WideMeshesGoToTheBackdrop) {
    StaticBatcher b(50.0f);
    b.Add(Primitives::Plane(Vec3(500, 0, 500)), At(0, 0), Vec4(1), nullptr, 0);
    b.Add(Primitives::Box(Vec3(1)), At(0, 0), Vec4(1), nullptr, 0);
    ASSERT_EQ(b.Batches().size(), 2u);
    EXPECT_TRUE(b.Info(0).backdrop);
    EXPECT_FALSE(b.Info(1).backdrop);
    b.Clear();
    EXPECT_TRUE(b.Batches().empty());
}

// The levels of detail of one thing land in the cell of its origin, each level in batches of its
// own, whatever the levels' own bounds; the cell distance then picks exactly one level.
TEST(StaticBatcher, LevelsOfDetailTakeTurnsByTheCellOfTheirOrigin) {
    const float cell = StaticBatcher::kLevelCell;
    Mesh full = Primitives::Box(Vec3(1.0f));
    // A simpler model reaching well past the cell edge: its middle lies in the next cell.
    Mesh simple = Primitives::Box(Vec3(1.0f));
    for (auto& v : simple.vertices) v.position.x += cell * 0.4f;
    StaticBatcher b;
    const Mat4 near = At(cell * 0.9f, 3.0f), other = At(cell * 0.5f, 5.0f);  // both in cell (0, 0)
    b.AddLevel(full, near, Vec4(1), nullptr, 0, 0.0f, 70.0f);
    b.AddLevel(simple, near, Vec4(1), nullptr, 0, 70.0f, 200.0f);
    b.AddLevel(full, other, Vec4(1), nullptr, 0, 0.0f, 70.0f);
    b.AddLevel(simple, other, Vec4(1), nullptr, 0, 70.0f, 200.0f);
    b.Add(full, near, Vec4(1), nullptr, 0, 70.0f);  // a plain thing of the same distance stays apart
    ASSERT_EQ(b.Batches().size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(b.Info(i).level);
        EXPECT_EQ(b.Batches()[i].vertices.size(), 2 * full.vertices.size()) << "both things share the cell's batch";
        EXPECT_EQ(b.Info(i).cellMin, Vec2(0.0f));
        EXPECT_EQ(b.Info(i).CellMax(), Vec2(cell));
    }
    EXPECT_EQ(b.Info(0).from, 0.0f);
    EXPECT_EQ(b.Info(0).to, 70.0f);
    EXPECT_EQ(b.Info(1).from, 70.0f);
    EXPECT_EQ(b.Info(1).to, 200.0f);
    EXPECT_FALSE(b.Info(2).level);
    EXPECT_EQ(b.Info(2).from, 0.0f);

    // Distance on the ground to the cell's square: height does not count, inside is 0.
    struct Case {
        Vec3 eye;
        float distance;
    };
    const Case cases[] = {{{10, 0, 10}, 0.0f},
                          {{10, 50, 10}, 0.0f},
                          {{-30, 0, 10}, 30.0f},
                          {{cell + 4, 0, -3}, 5.0f},
                          {{cell + 40, 9, 10}, 40.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(StaticBatcher::CellDistance(c.eye, b.Info(0).cellMin, b.Info(0).CellMax()), c.distance, 1e-4f);
    // A thing on the negative side goes to the cell below zero.
    StaticBatcher neg;
    neg.AddLevel(full, At(-1.0f, -cell - 1.0f), Vec4(1), nullptr, 0, 0.0f, 70.0f);
    EXPECT_EQ(neg.Info(0).cellMin, Vec2(-cell, -2.0f * cell));
}
