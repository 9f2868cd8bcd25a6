/*
 * Builds small cities from a seed and checks the result: roads, buildings, reserved blocks, trees,
 * lamps, the police station and the wall around it all. The fixture owns one world per test. A
 * generator is put on an inactive object, its fields are set, and switching the object on starts
 * the build, so whatever a test wants to vary must be set before that point. The tests then read
 * the generator's records and the objects under it. The model tests build a plain city with the
 * same seed as well, and compare the two. RoadNetwork is also tested alone on hand-made segments
 * and loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/kit/world/KitWorldTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

using namespace eng;

namespace {
// A small city: 4 x 3 blocks of 40 m with 10 m roads, a station, a plaza and a park.
class CityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterKitWorldTypes();
        world = std::make_unique<World>();
    }
    // The numbers used in the tests follow from this layout: one block plus one road is 50 m, so
    // road centres run at x = -100, -50, 0, 50, 100 and z = 50, 100, 150, 200. The origin is the
    // centre of the south-west junction, and block (0, 0) has its middle at x = -75, z = 75.
    CityGenerator* Make(int seed, std::vector<Vec3> reserved = {}, std::vector<Vec3> clear = {}) {
        Object* o = world->CreateObject("City");
        o->SetActive(false);  // fields first; Awake builds when it turns active
        auto* g = o->AddComponent<CityGenerator>();
        g->blocksX = 4;
        g->blocksZ = 3;
        g->blockSize = 40.0f;
        g->roadWidth = 10.0f;
        g->seed = seed;
        g->origin = Vec3(-100.0f, 5.0f, 50.0f);
        g->reservedLots = std::move(reserved);
        g->clearAreas = std::move(clear);
        o->SetActive(true);
        return g;
    }
    // `base` is the middle of the footprint, so two buildings overlap when the distance of their
    // middles is under half the sum of their sizes, on both axes. Widths of 10 and 6 overlap below
    // 8 m. The comparison is strict, so walls that just touch pass, and height plays no part.
    static bool Overlap2D(const CityGenerator::Building& a, const CityGenerator::Building& b) {
        return std::abs(a.base.x - b.base.x) * 2.0f < a.size.x + b.size.x &&
               std::abs(a.base.z - b.base.z) * 2.0f < a.size.z + b.size.z;
    }
    std::unique_ptr<World> world;
};
}  // namespace

TEST_F(CityFixture, BuildingsStandApartInsideTheirBlocksOffTheRoads) {
    CityGenerator* g = Make(3);
    const auto& b = g->Buildings();
    // Twelve is the number of blocks, so at least one block must hold more than one building; this
    // also keeps the loops below from passing on an empty list.
    ASSERT_GT(b.size(), 12u);
    for (size_t i = 0; i < b.size(); ++i) {
        for (size_t j = i + 1; j < b.size(); ++j) EXPECT_FALSE(Overlap2D(b[i], b[j])) << i << " overlaps " << j;
        EXPECT_GE(b[i].size.y, g->minHeight);
        EXPECT_LE(b[i].size.y, g->maxHeight);
        // Every corner of the footprint is off the road surface.
        for (int k = 0; k < 4; ++k) {
            // The two low bits of k choose the corner: bit 0 the east or west side, bit 1 the
            // north or south side, so k = 0 is south-west and k = 3 north-east.
            Vec3 c = b[i].base + Vec3((k & 1 ? 0.5f : -0.5f) * b[i].size.x, 0, (k & 2 ? 0.5f : -0.5f) * b[i].size.z);
            EXPECT_FALSE(g->Roads().IsOnRoad(c)) << "building " << i << " stands on a road";
        }
    }
}

TEST_F(CityFixture, RoadsFormAConnectedGridWithClockwiseLoops) {
    CityGenerator* g = Make(1);
    const RoadNetwork& r = g->Roads();
    // Four by three blocks need five north-south and four east-west road lines, which cross at 20
    // junctions. Each of the five is cut into 3 pieces and each of the four into 4, giving 15 + 16
    // = 31 segments.
    EXPECT_EQ(r.junctions.size(), 5u * 4u);
    EXPECT_EQ(r.segments.size(), 5u * 3u + 4u * 4u);
    EXPECT_TRUE(r.Connected());
    ASSERT_FALSE(r.loops.empty());
    for (auto& loop : r.loops) {
        // Shoelace area with +x east and +z north: negative for clockwise.
        float area = 0;
        // The sum is twice the signed area, which is enough because only the sign is tested. The
        // square (0,0), (0,10), (10,10), (10,0) in x, z gives 0 - 100 - 100 + 0 = -200, clockwise.
        // The modulo closes the loop from the last point to the first.
        for (size_t i = 0; i < loop.size(); ++i) {
            const Vec3& p = loop[i];
            const Vec3& q = loop[(i + 1) % loop.size()];
            area += p.x * q.z - q.x * p.z;
        }
        EXPECT_LT(area, 0.0f);
        for (auto& p : loop) EXPECT_LT(r.DistanceToCentre(p), 1e-3f);
    }
    // Road centre lines where the layout says.
    EXPECT_TRUE(r.IsOnRoad(Vec3(-100.0f, 5.0f, 75.0f)));
    // x comes to 0, the third north-south centre line, and z lies 4.9 m from the southern road's
    // centre, inside its half width of 5 m.
    EXPECT_TRUE(r.IsOnRoad(Vec3(-100.0f + 50.0f * 2, 5.0f, 50.0f + 4.9f)));
    EXPECT_FALSE(r.IsOnRoad(Vec3(-75.0f, 5.0f, 75.0f)));  // middle of block (0, 0)
}

// A reserved lot packs block x, block z and the kind into one vector; a clear area packs x, z and
// a radius. The circle sits in the middle of block (0, 2): x = -100 + 25 and z = 50 + 2 * 50 + 25
// = 175.
TEST_F(CityFixture, ReservedLotsAndClearAreasStayFree) {
    // Block (1, 1) open, (2, 0) the station, (3, 2) a park; a circle kept clear in block (0, 2).
    CityGenerator* g = Make(5, {Vec3(1, 1, 0), Vec3(2, 0, 1), Vec3(3, 2, 2)}, {Vec3(-75.0f, 175.0f, 12.0f)});
    EXPECT_EQ(g->ReservedKind(1, 1), CityGenerator::Open);
    EXPECT_EQ(g->ReservedKind(0, 0), -1);
    // Goes by the middle of the building alone, which is enough here since buildings stay inside
    // their blocks.
    auto inBlock = [&](const CityGenerator::Building& b, int bx, int bz) {
        Vec3 lo, hi;
        g->BlockRect(bx, bz, lo, hi);
        return b.base.x > lo.x && b.base.x < hi.x && b.base.z > lo.z && b.base.z < hi.z;
    };
    int stationBuildings = 0;
    for (auto& b : g->Buildings()) {
        EXPECT_FALSE(inBlock(b, 1, 1));
        EXPECT_FALSE(inBlock(b, 3, 2));
        if (inBlock(b, 2, 0)) ++stationBuildings;
        // Distance from the circle's centre to the nearest point of the footprint, not to its
        // middle. A building 20 m wide whose middle is 30 m east gives dx = 30 - 10 = 20; the
        // clamp makes it 0 when the centre lies within the building's width.
        float dx = std::max(std::abs(b.base.x + 75.0f) - b.size.x * 0.5f, 0.0f);
        float dz = std::max(std::abs(b.base.z - 175.0f) - b.size.z * 0.5f, 0.0f);
        EXPECT_GE(std::sqrt(dx * dx + dz * dz), 12.0f - 1e-3f) << "building inside the clear area";
    }
    // The station is itself listed among the buildings, and nothing else may share its block.
    EXPECT_EQ(stationBuildings, 1);
    Object* station = g->GetObject().FindChild("PoliceStation");
    ASSERT_NE(station, nullptr);
    EXPECT_NE(station->FindChild("Doors"), nullptr);
}

TEST_F(CityFixture, SameSeedSameCityOtherSeedOtherCity) {
    // Flattens the list in its own order, heights included, so the comparison also fails when the
    // same buildings come out in a different order. The floats are compared exactly.
    auto footprint = [](CityGenerator* g) {
        std::vector<float> v;
        for (auto& b : g->Buildings()) v.insert(v.end(), {b.base.x, b.base.z, b.size.x, b.size.y, b.size.z});
        return v;
    };
    auto a = footprint(Make(11));
    auto b = footprint(Make(11));
    auto c = footprint(Make(12));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(CityFixture, GroupsTheGameSwitches) {
    CityGenerator* g = Make(2);
    Object* trees = g->GetObject().FindChild("Trees");
    ASSERT_NE(trees, nullptr);
    EXPECT_GT(g->TreeCount(), 0);
    EXPECT_EQ(trees->ChildCount(), g->TreeCount());
    EXPECT_GT(g->LampCount(), 0);
    EXPECT_EQ(CityGenerator::Current(), g);

    // Switching the trees off takes their renderers out of what is drawn.
    auto treeRenderers = [&] {
        // Looks at the direct parent only, so it relies on the tree renderers sitting on the
        // children of the group and not deeper.
        int n = 0;
        for (MeshRenderer* r : MeshRenderer::Live())
            if (r->GetObject().Parent() == trees) ++n;
        return n;
    };
    // A tree is drawn by two renderers on the same object, hence twice the tree count while the
    // group holds one child per tree.
    EXPECT_EQ(treeRenderers(), 2 * g->TreeCount());
    // Taken before the switch, because the version is only useful as a difference: a changed
    // number shows that the set of static renderers is no longer the same.
    uint64_t before = MeshRenderer::StaticVersion();
    trees->SetActive(false);
    EXPECT_EQ(treeRenderers(), 0);
    EXPECT_NE(MeshRenderer::StaticVersion(), before);
}

TEST_F(CityFixture, RegeneratingReplacesTheOldCity) {
    CityGenerator* g = Make(4);
    int children = g->GetObject().ChildCount();
    size_t buildings = g->Buildings().size();
    g->Generate();
    world->Frame(1.0f / 60.0f);
    EXPECT_EQ(g->Buildings().size(), buildings);
    // Children marked as destroyed are skipped, so the count holds whether or not the frame has
    // already taken them out of the list. Without the skip, leftovers of the first build could be
    // counted as part of the second.
    int live = 0;
    for (int i = 0; i < g->GetObject().ChildCount(); ++i)
        if (!g->GetObject().ChildAt(i)->IsDestroyed()) ++live;
    EXPECT_EQ(live, children);
}

TEST_F(CityFixture, NonsenseSizesFallBackToUsableOnes) {
    Object* o = world->CreateObject("City");
    o->SetActive(false);
    auto* g = o->AddComponent<CityGenerator>();
    g->blocksX = -3;
    g->blocksZ = 0;
    g->blockSize = 0.0f;
    g->roadWidth = -1.0f;
    g->minHeight = 30.0f;
    g->maxHeight = 10.0f;
    o->SetActive(true);
    // The corrected values are written back into the fields, so the component shows what was
    // really built: -3 and 0 blocks both become 1.
    EXPECT_EQ(g->blocksX, 1);
    EXPECT_EQ(g->blocksZ, 1);
    EXPECT_GE(g->blockSize, 10.0f);
    EXPECT_GE(g->roadWidth, 4.0f);
    EXPECT_TRUE(g->Roads().Connected());
    // The height limits were given the wrong way round, 30 to 10; the larger of the two still
    // bounds the buildings.
    for (auto& b : g->Buildings()) EXPECT_LE(b.size.y, 30.0f);
}

TEST(RoadNetwork, LanesAndConnectivity) {
    RoadNetwork r;
    // The two pieces share the end point (0, 0, 10), which is what connects them; the piece added
    // next touches neither.
    r.segments = {{Vec3(0, 0, 0), Vec3(0, 0, 10), 8}, {Vec3(0, 0, 10), Vec3(10, 0, 10), 8}};
    EXPECT_TRUE(r.Connected());
    r.segments.push_back({Vec3(50, 0, 50), Vec3(60, 0, 50), 8});
    EXPECT_FALSE(r.Connected());
    // Height is ignored: the point is 7 m up but 3 m beside the line x = 0, and the answer is 3.
    EXPECT_NEAR(r.DistanceToCentre(Vec3(3, 7, 5)), 3.0f, 1e-5f);
    EXPECT_EQ(r.NearestPoint(Vec3(3, 0, 5)), Vec3(0, 0, 5));

    // A clockwise square: the right-hand lane lies inside it, the same distance from both sides at corners.
    r.loops = {{Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, 0)}};
    // Going north along x = 0, right is east, so that side moves to x = 2; the side along z = 0
    // moves to z = 2. The corner (0, 0) thus becomes (2, 2) and the opposite one (8, 8). An index
    // outside the list gives an empty loop.
    auto lane = r.LaneLoop(0, 2.0f);
    ASSERT_EQ(lane.size(), 4u);
    EXPECT_NEAR(lane[0].x, 2.0f, 1e-4f);
    EXPECT_NEAR(lane[0].z, 2.0f, 1e-4f);
    EXPECT_NEAR(lane[2].x, 8.0f, 1e-4f);
    EXPECT_NEAR(lane[2].z, 8.0f, 1e-4f);
    EXPECT_TRUE(r.LaneLoop(1, 2.0f).empty());
    EXPECT_TRUE(r.LaneLoop(-1, 2.0f).empty());
}

namespace {
// Colliders anywhere under `o`.
int Colliders(const Object& o) {
    // The cast accepts any class derived from Collider, and the recursion includes `o` itself, so
    // a whole city can be compared by one number.
    int n = 0;
    for (auto& c : o.Components())
        if (dynamic_cast<const Collider*>(c.get())) ++n;
    for (auto& ch : o.Children()) n += Colliders(*ch);
    return n;
}
}  // namespace

TEST_F(CityFixture, StreetLampsDrawTheirModelWithTheSameCollidersAndOnlyTheLightGlows) {
    // The reference city names no lamp model. The cities below repeat its seed and sizes, so lamp
    // and collider counts must agree exactly.
    CityGenerator* boxes = Make(5);
    const int lamps = boxes->LampCount(), colliders = Colliders(boxes->GetObject());
    ASSERT_GT(lamps, 0);
    for (bool lit : {false, true}) {
        Object* o = world->CreateObject(lit ? "LitCity" : "ModelCity");
        o->SetActive(false);
        auto* g = o->AddComponent<CityGenerator>();
        g->blocksX = 4;
        g->blocksZ = 3;
        g->blockSize = 40.0f;
        g->roadWidth = 10.0f;
        g->seed = 5;
        g->origin = Vec3(-100.0f, 5.0f, 50.0f);
        g->lampModel = "assets/models/street_lamp.glb";
        g->lampsLit = lit;
        o->SetActive(true);
        EXPECT_EQ(g->LampCount(), lamps);
        EXPECT_EQ(Colliders(*o), colliders) << "a lamp lost or gained a collider";
        Object* group = o->FindChild("Lamps");
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->ChildCount(), lamps);
        for (int i = 0; i < group->ChildCount(); ++i) {
            int drawn = 0;
            for (auto& c : group->Child(i).Components())
                if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                    ++drawn;
                    EXPECT_EQ(r->mesh, g->lampModel);
                    // Two conditions must hold together: the city is lit and the renderer draws
                    // the node "Lamp". The post stays dark even in the lit city, and in the unlit
                    // one nothing glows.
                    EXPECT_EQ(r->emissiveOn, lit && r->node == "Lamp") << "node '" << r->node << "'";
                }
            EXPECT_EQ(drawn, 2) << "the post and its light, no boxes";
        }
    }
}

TEST_F(CityFixture, TheStationModelStandsInTheBoxedStationsEntranceWithItsOwnCollider) {
    const std::vector<Vec3> reserved = {Vec3(2, 0, 1)};
    CityGenerator* boxes = Make(5, reserved);
    Object* boxedDoors = boxes->GetObject().FindChild("PoliceStation")->FindChild("Doors");
    const Vec3 doors = boxedDoors->Position();
    Object* o = world->CreateObject("ModelCity");
    o->SetActive(false);
    auto* g = o->AddComponent<CityGenerator>();
    g->blocksX = 4;
    g->blocksZ = 3;
    g->blockSize = 40.0f;
    g->roadWidth = 10.0f;
    g->seed = 5;
    g->origin = Vec3(-100.0f, 5.0f, 50.0f);
    g->reservedLots = reserved;
    g->stationModel = "assets/models/police_station.glb";
    g->stationLodModel = "assets/models/police_station_lod.glb";
    g->stationLodDistance = 45.0f;
    o->SetActive(true);
    Object* station = o->FindChild("PoliceStation");
    ASSERT_NE(station, nullptr);
    Object* building = station->FindChild("Building");
    ASSERT_NE(building, nullptr);
    // One renderer, the model; no boxes.
    int drawn = 0;
    for (auto& c : building->Components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            ++drawn;
            EXPECT_EQ(r->mesh, g->stationModel);
            EXPECT_EQ(r->lodMesh, g->stationLodModel);  // the simpler one from afar
            EXPECT_EQ(r->lodDistance, 45.0f);
        }
    EXPECT_EQ(drawn, 1);
    // The doors the game opens stay where they were, in the middle of the model's front.
    ASSERT_NE(station->FindChild("Doors"), nullptr);
    EXPECT_EQ(station->FindChild("Doors")->Position(), doors);
    // The entrance looks towards -z, so the front face is half the model's depth south of its
    // middle. The doors sit 0.15 m further south, just in front of that face.
    const Vec3 front = building->Position() - Vec3(0, 0, g->stationModelSize.z * 0.5f);
    EXPECT_NEAR(front.x, doors.x, 1e-3f);
    EXPECT_NEAR(front.z, doors.z + 0.15f, 1e-3f);
    EXPECT_NEAR(building->Forward().z, -1.0f, 1e-4f) << "the entrance faces the yard";
    // Its footprint is the model's, and it still stops cars.
    int stationFootprints = 0;
    for (const CityGenerator::Building& b : g->Buildings())
        if (b.base == building->Position()) {
            ++stationFootprints;
            EXPECT_EQ(b.size, g->stationModelSize);
        }
    EXPECT_EQ(stationFootprints, 1);
    EXPECT_EQ(Colliders(*o), Colliders(boxes->GetObject()));
}

// The solid ground ends `margin` beyond the outer road (the grass is drawn on to the horizon):
// a wall along that edge stops whatever drives off the roads, on all four sides.
TEST_F(CityFixture, AWallAlongTheEdgeOfTheSolidGroundKeepsEverythingIn) {
    // Local to the test, so it would be destroyed before the fixture's world, which was given its
    // address; that is why the world is reset by hand at the end.
    PhysicsWorld physics;
    world->AddSystem(&physics);
    CityGenerator* g = Make(3);
    const float y = g->origin.y;
    const float step = g->blockSize + g->roadWidth;
    // Outer edges of the outer roads: x from -105 to 105 and z from 45 to 205. The rays start 1 m
    // outside them, at mid-side or at the north-east corner.
    const float west = g->origin.x - g->roadWidth * 0.5f, east = g->origin.x + g->blocksX * step + g->roadWidth * 0.5f;
    const float south = g->origin.z - g->roadWidth * 0.5f, north = g->origin.z + g->blocksZ * step + g->roadWidth * 0.5f;
    const float midX = (west + east) * 0.5f, midZ = (south + north) * 0.5f;
    const float inner = g->margin - CityGenerator::kBoundaryThickness;
    struct Side {
        const char* name;
        Vec3 from, dir;
    };
    const Side sides[] = {
        {"east", Vec3(east + 1, y + 1, midZ), Vec3(1, 0, 0)},
        {"west", Vec3(west - 1, y + 1, midZ), Vec3(-1, 0, 0)},
        {"north", Vec3(midX, y + 1, north + 1), Vec3(0, 0, 1)},
        {"south", Vec3(midX, y + 1, south - 1), Vec3(0, 0, -1)},
        {"a corner", Vec3(east + 1, y + 1, north + 1), glm::normalize(Vec3(1, 0, 1))},
    };
    for (const Side& s : sides) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast(s.from, s.dir, 2.0f * g->margin, hit)) << s.name;
        // One bound serves all five rays. Straight out, the wall's inner face is at most `inner`
        // away; diagonally the way is longer by the square root of 2, about 1.41421, and 1.4143
        // leaves a little room.
        EXPECT_LE(hit.distance, inner * 1.4143f) << s.name;
        // A straight hit gives -1; at the corner the ray meets a wall at 45 degrees, giving about
        // -0.7071, which still passes.
        EXPECT_LT(glm::dot(hit.normal, s.dir), -0.7f) << s.name << ": the wall faces the city";
        // Solid ground right up to it, and the wall too high to drive over.
        const Vec3 before = s.from + s.dir * (hit.distance - 0.5f);
        RaycastHit ground;
        ASSERT_TRUE(physics.Raycast(before + Vec3(0, 2, 0), Vec3(0, -1, 0), 5.0f, ground)) << s.name;
        EXPECT_NEAR(ground.point.y, y, 1e-3f) << s.name;
        RaycastHit top;
        EXPECT_TRUE(physics.Raycast(before + Vec3(0, 3, 0), s.dir, 2.0f, top)) << s.name << ": 4 m up it is still wall";
    }
    world.reset();  // before the physics world goes
}
