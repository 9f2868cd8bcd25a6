/*
 * Builds a grid city under one object: roads, pavements, buildings, trees, lamps, a boundary wall
 * and their collision. Awake calls Generate, which removes an earlier city, corrects the settings,
 * makes the groups and runs the Build steps in a fixed order. One Rng passes through the blocks in
 * turn, so an added or dropped draw changes the random choices after it. The steps only record
 * boxes in solids_ or treeSolids_, and BuildColliders turns these into collision meshes. Placement
 * is in world coordinates, because Group undoes the generator's own pose.
 */
#include "engine/kit/world/CityGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/StaticMeshBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

namespace {
constexpr float kKerb = 0.15f;           // pavement height above the road
constexpr float kPropDistance = 200.0f;  // trees, lamps and road marks fade out of drawing beyond this

// Takes channels from 0 to 255 and returns an opaque colour from 0 to 1.
Vec4 Rgb(int r, int g, int b) {
    return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

const Vec4 kAsphalt = Rgb(58, 60, 66);
const Vec4 kGrass = Rgb(92, 138, 70);
const Vec4 kPavement = Rgb(150, 148, 143);
const Vec4 kKerbStone = Rgb(196, 194, 188);
const Vec4 kBoundary = Rgb(170, 168, 160);
const Vec4 kMarkWhite = Rgb(236, 236, 228);
const Vec4 kMarkYellow = Rgb(232, 190, 60);
const Vec4 kFacades[] = {Rgb(214, 196, 166), Rgb(176, 94, 72),   Rgb(132, 148, 168), Rgb(226, 218, 196),
                         Rgb(150, 78, 64),   Rgb(170, 186, 160), Rgb(104, 112, 126), Rgb(206, 170, 120),
                         Rgb(188, 188, 196), Rgb(120, 96, 84)};
const Vec4 kRoofs[] = {Rgb(70, 72, 78), Rgb(96, 90, 84), Rgb(120, 118, 112), Rgb(84, 60, 52)};

// Scales brightness and leaves alpha alone. The clamp matters for factors above 1, such as 1.3 for
// roof huts.
Vec4 Shade(const Vec4& c, float f) {
    return Vec4(glm::clamp(Vec3(c) * f, 0.0f, 1.0f), c.a);
}
}  // namespace

// An xorshift64* step: three shifts, then a multiplication whose upper 32 bits are returned. The
// state must not be zero, since the shifts would keep it at zero.
uint32_t CityGenerator::Rng::Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 2685821657736338717ull) >> 32);
}
// Drops 8 bits so that the remaining 24 fit a float exactly, then scales by 2^24 into the range
// from lo to hi.
float CityGenerator::Rng::Range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 8) / 16777216.0f;
}
// Both ends can come up: Int(2, 3) adds a remainder of 0 or 1 to 2. hiInclusive must not be below
// lo.
int CityGenerator::Rng::Int(int lo, int hiInclusive) {
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hiInclusive - lo + 1));
}

float CityGenerator::LineX(int i) const {
    return origin.x + static_cast<float>(i) * (blockSize + roadWidth);
}
float CityGenerator::LineZ(int j) const {
    return origin.z + static_cast<float>(j) * (blockSize + roadWidth);
}

// A reserved lot holds the block indices in x and y and the kind in z, all as floats, hence the
// rounding. The first match wins, and -1 means an ordinary block.
int CityGenerator::ReservedKind(int bx, int bz) const {
    for (auto& r : reservedLots)
        if (static_cast<int>(std::lround(r.x)) == bx && static_cast<int>(std::lround(r.y)) == bz)
            return static_cast<int>(std::lround(r.z));
    return -1;
}

// The block between four road centre lines, less half a road on each side. With 60 m blocks and 12
// m roads, block 0 runs from 6 to 66, pavement included. Both corners are at road height.
void CityGenerator::BlockRect(int bx, int bz, Vec3& minCorner, Vec3& maxCorner) const {
    float h = roadWidth * 0.5f;
    minCorner = Vec3(LineX(bx) + h, origin.y, LineZ(bz) + h);
    maxCorner = Vec3(LineX(bx + 1) - h, origin.y, LineZ(bz + 1) - h);
}

// A clear area is a circle with world x and z in its x and y and the radius in its z. True when it
// overlaps the given circle; circles that just touch do not count.
bool CityGenerator::Blocked(float x, float z, float radius) const {
    for (auto& c : clearAreas)
        if (glm::length(Vec2(x - c.x, z - c.y)) < c.z + radius) return true;
    return false;
}

Object* CityGenerator::Group(const char* name) {
    Object* g = GetObject().GetWorld().CreateObject(name, &GetObject());
    // Groups cancel the generator's own pose so children are placed in world coordinates.
    g->SetRotation(Quat(1, 0, 0, 0));
    g->SetPosition(Vec3(0.0f));
    Vec3 s = GetObject().LossyScale();
    // The inverse of the inherited scale: a generator scaled by 2 gets groups scaled by 0.5. A
    // zero axis counts as 1 to avoid dividing by zero.
    g->local.scale = Vec3(1.0f / (s.x != 0 ? s.x : 1), 1.0f / (s.y != 0 ? s.y : 1), 1.0f / (s.z != 0 ? s.z : 1));
    return g;
}

// Adds one primitive to the object; size and offset are in the object's own space. Several parts
// may share an object, as a building's do. Static parts cast no shadow unless the caller changes
// that on the returned renderer.
MeshRenderer* CityGenerator::Part(Object* o, PrimitiveShape shape, const Vec3& size, const Vec3& offset,
                                  const Vec4& color, bool isStatic) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = PrimitiveShapeName(shape);
    r->size = size;
    r->offset = offset;
    r->color = color;
    r->isStatic = isStatic;
    r->segments = shape == PrimitiveShape::Box ? 4 : 7;
    r->castShadow = !isStatic;
    return r;
}

// Like Part, but for a mesh file. node and excludeNodes choose which pieces of it this renderer
// shows, and callers that want the whole model pass both empty.
MeshRenderer* CityGenerator::Model(Object* o, const std::string& file, const std::string& node,
                                   const std::string& excludeNodes) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = file;
    r->node = node;
    r->excludeNodes = excludeNodes;
    r->isStatic = true;
    r->castShadow = false;
    return r;
}

void CityGenerator::AddBoxCollider(Object* o, const Vec3& size, const Vec3& centre) {
    // Recorded here, made into colliders at the end of Generate (trees apart: they can be switched off).
    bool tree = o->Parent() == treesGroup_;
    (tree ? treeSolids_ : solids_).push_back({o->Position() + o->Rotation() * centre, size});
}

// The extent of the solid ground: from the outermost road centre lines, half a road and then
// margin further out. BuildBoundary and BuildColliders both use it, which keeps the wall on the
// edge of the collision ground.
void CityGenerator::GroundRect(Vec3& lo, Vec3& hi) const {
    lo = Vec3(LineX(0) - roadWidth * 0.5f - margin, origin.y, LineZ(0) - roadWidth * 0.5f - margin);
    hi = Vec3(LineX(blocksX) + roadWidth * 0.5f + margin, origin.y, LineZ(blocksZ) + roadWidth * 0.5f + margin);
}

void CityGenerator::BuildBoundary() {
    // The solid ground ends `margin` beyond the outer road while the grass is drawn to the horizon:
    // a concrete wall along that edge keeps everything that drives inside.
    Vec3 lo, hi;
    GroundRect(lo, hi);
    // The walls stand just within the edge, their centres half a thickness in. The two side walls
    // are shorter by 2 * t, so they fit between the others without overlapping at the corners.
    const float t = kBoundaryThickness, h = kBoundaryHeight;
    const float w = hi.x - lo.x, d = hi.z - lo.z;
    const Vec3 mid((lo.x + hi.x) * 0.5f, origin.y, (lo.z + hi.z) * 0.5f);
    const Solid walls[] = {
        {Vec3(mid.x, origin.y + h * 0.5f, lo.z + t * 0.5f), Vec3(w, h, t)},
        {Vec3(mid.x, origin.y + h * 0.5f, hi.z - t * 0.5f), Vec3(w, h, t)},
        {Vec3(lo.x + t * 0.5f, origin.y + h * 0.5f, mid.z), Vec3(t, h, d - 2.0f * t)},
        {Vec3(hi.x - t * 0.5f, origin.y + h * 0.5f, mid.z), Vec3(t, h, d - 2.0f * t)},
    };
    Object* o = GetObject().GetWorld().CreateObject("Boundary", blocksGroup_);
    o->SetPosition(mid);
    for (const Solid& s : walls) {
        // The drawn part is placed relative to the object at mid, while the recorded solid keeps
        // its world centre.
        Part(o, PrimitiveShape::Box, s.size, s.centre - mid, kBoundary);
        solids_.push_back(s);
    }
}

// Must run after all the steps that record solids, as later boxes would not be in the meshes.
// Vertices are in world coordinates, which works because both holders are groups left at the world
// origin without rotation or scale.
void CityGenerator::BuildColliders() {
    Vec3 lo, hi;
    GroundRect(lo, hi);
    // Two triangle meshes for the whole city: everything fixed, and the trees.
    auto make = [&](Object* holder, const std::vector<Solid>& boxes, bool withGround) {
        StaticMeshBuilder b;
        if (withGround) b.AddGround(lo.x, lo.z, hi.x, hi.z, origin.y);
        for (auto& s : boxes) b.AddBox(s.centre, s.size);
        // With no triangles no collider is added, as happens for the trees when none were planted.
        if (b.TriangleCount() == 0) return;
        auto* c = holder->AddComponent<MeshCollider>();
        c->SetMesh(b.Build());
    };
    make(collision_, solids_, true);
    // The tree mesh sits on the trees' own group, so switching that group off takes its collision
    // along with the drawing.
    make(treesGroup_, treeSolids_, false);
}

void CityGenerator::Awake() {
    Generate();
}

void CityGenerator::OnDestroy() {
    // Checked because another generator may have become current since; destroying this one must
    // not clear that.
    if (current_ == this) current_ = nullptr;
}

// Can be called again to rebuild the city. Out-of-range settings are corrected in the fields
// themselves, so they read back as the values used.
void CityGenerator::Generate() {
    World& world = GetObject().GetWorld();
    // The old groups go at once, before new ones with the same names are made.
    for (Object* g : {ground_, roadsGroup_, blocksGroup_, buildingsGroup_, treesGroup_, lampsGroup_, collision_})
        if (g && !g->IsDestroyed()) world.DestroyImmediate(g);
    // The station is a group of its own with no member pointing to it, so it is found by name.
    if (Object* s = GetObject().FindChild("PoliceStation")) world.DestroyImmediate(s);
    roads_.Clear();
    buildings_.clear();
    solids_.clear();
    treeSolids_.clear();
    treeCount_ = lampCount_ = 0;
    blocksX = std::clamp(blocksX, 1, 64);
    blocksZ = std::clamp(blocksZ, 1, 64);
    if (blockSize < 10.0f) {
        LogWarning("CityGenerator on " + GetObject().Path() + ": blockSize below 10, using 60");
        blockSize = 60.0f;
    }
    if (roadWidth < 4.0f) {
        LogWarning("CityGenerator on " + GetObject().Path() + ": roadWidth below 4, using 12");
        roadWidth = 12.0f;
    }
    // At most a quarter of the block on each side, which leaves at least half of it inside: a 60 m
    // block allows up to 15 m.
    pavementWidth = std::clamp(pavementWidth, 1.0f, blockSize * 0.25f);
    if (maxHeight < minHeight) std::swap(minHeight, maxHeight);

    ground_ = Group("Ground");
    roadsGroup_ = Group("Roads");
    blocksGroup_ = Group("Blocks");
    buildingsGroup_ = Group("Buildings");
    treesGroup_ = Group("Trees");
    lampsGroup_ = Group("Lamps");
    collision_ = Group("Collision");

    BuildRoads();
    // The cast to 32 bits unsigned comes first so that a negative seed is not sign-extended: -1
    // becomes 4294967295. Multiplying spreads neighbouring seeds over the whole state.
    Rng rng{0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0xBF58476D1CE4E5B9ull)};
    // One draw is thrown away so that the first choice does not come straight from the seed.
    rng.Next();
    for (int bz = 0; bz < blocksZ; ++bz)
        for (int bx = 0; bx < blocksX; ++bx) BuildBlock(bx, bz, rng);
    // Needs the slabs that BuildBlock has recorded for each block.
    BuildPavements();
    BuildBoundary();
    BuildColliders();
    // The ground goes last so it draws after what stands on it.
    BuildGround();
    // Last, after the trees and their collider are in place.
    treesGroup_->SetActive(trees);
    current_ = this;
}

// Draws one asphalt plane under the whole city, blocks included, and a frame of grass around it.
// Nothing here is solid: the collision ground comes from BuildColliders.
void CityGenerator::BuildGround() {
    float w = LineX(blocksX) - LineX(0) + roadWidth;
    float d = LineZ(blocksZ) - LineZ(0) + roadWidth;
    Vec3 centre((LineX(0) + LineX(blocksX)) * 0.5f, origin.y, (LineZ(0) + LineZ(blocksZ)) * 0.5f);
    ground_->SetPosition(centre);
    Part(ground_, PrimitiveShape::Plane, Vec3(w, 0, d), Vec3(0.0f), kAsphalt);
    // Grass out to the horizon around the asphalt (not under it: no fighting for the same pixels).
    float m = std::max(margin, 3000.0f), hw = w * 0.5f, hd = d * 0.5f;
    Mesh grass;
    uint32_t g = PackColor(kGrass);
    auto quad = [&](float x0, float z0, float x1, float z1) {
        grass.AddQuad(Vec3(x0, 0, z0), Vec3(x0, 0, z1), Vec3(x1, 0, z1), Vec3(x1, 0, z0), g);
    };
    // Two strips run the full width and two fill the gaps beside the asphalt, so the four neither
    // overlap nor leave a hole. Coordinates are relative to ground_, which stands at the city's
    // centre.
    quad(-hw - m, -hd - m, hw + m, -hd);
    quad(-hw - m, hd, hw + m, hd + m);
    quad(-hw - m, -hd, -hw, hd);
    quad(hw, -hd, hw + m, hd);
    grass.ComputeBounds();
    // The plane only provides a renderer, and SetMeshId then gives it the grass mesh. The colours
    // are in the quads, so the renderer's own is white.
    auto* r = Part(ground_, PrimitiveShape::Plane, Vec3(1.0f), Vec3(0.0f), Vec4(1.0f));
    r->SetMeshId(MeshLibrary::Custom("city:" + GetObject().Path() + ":grass", std::move(grass)));
}

// Fills roads_ with junctions, segments and loops, then draws the markings. The data and the paint
// both come from LineX and LineZ, so they agree on where the roads are.
void CityGenerator::BuildRoads() {
    float y = origin.y;
    // Junctions are stored row by row: (i, j) is at j * (blocksX + 1) + i, so with four blocks
    // across, (2, 1) is number 7.
    for (int j = 0; j <= blocksZ; ++j)
        for (int i = 0; i <= blocksX; ++i) roads_.junctions.push_back(Vec3(LineX(i), y, LineZ(j)));
    // Segments along z come first, then those along x, each one block long between neighbouring
    // junctions. A city of 2 by 2 blocks gets 6 + 6.
    for (int i = 0; i <= blocksX; ++i)
        for (int j = 0; j < blocksZ; ++j)
            roads_.segments.push_back({Vec3(LineX(i), y, LineZ(j)), Vec3(LineX(i), y, LineZ(j + 1)), roadWidth});
    for (int j = 0; j <= blocksZ; ++j)
        for (int i = 0; i < blocksX; ++i)
            roads_.segments.push_back({Vec3(LineX(i), y, LineZ(j)), Vec3(LineX(i + 1), y, LineZ(j)), roadWidth});

    // Loops, clockwise from above: the ring road, then rings around groups of two by two blocks.
    auto ring = [&](int i0, int j0, int i1, int j1) {
        roads_.loops.push_back({Vec3(LineX(i0), y, LineZ(j0)), Vec3(LineX(i0), y, LineZ(j1)),
                                Vec3(LineX(i1), y, LineZ(j1)), Vec3(LineX(i1), y, LineZ(j0))});
    };
    ring(0, 0, blocksX, blocksZ);
    // Groups do not share blocks, and an odd row or column left over gets no inner ring: with five
    // blocks i takes 0 and 2. In a 2 by 2 city the only group would repeat the outer ring, so it
    // is skipped.
    for (int j = 0; j + 2 <= blocksZ; j += 2)
        for (int i = 0; i + 2 <= blocksX; i += 2)
            if (!(i == 0 && j == 0 && blocksX == 2 && blocksZ == 2)) ring(i, j, i + 2, j + 2);

    // Lane marks and crossings as one mesh: dashed centre lines, zebra stripes before junctions.
    Mesh marks;
    // Two centimetres above the road, so that the paint does not flicker against the asphalt.
    float my = y + 0.02f;
    auto flat = [&](float x0, float z0, float x1, float z1, const Vec4& c) {
        marks.AddQuad(Vec3(x0, my, z0), Vec3(x0, my, z1), Vec3(x1, my, z1), Vec3(x1, my, z0), PackColor(c));
    };
    float half = roadWidth * 0.5f;
    float zebraDepth = 3.0f, stripe = 0.6f;
    for (int i = 0; i <= blocksX; ++i)
        for (int j = 0; j < blocksZ; ++j) {
            // Dashes begin and end 1 m clear of the crossings. With 60 m blocks and 12 m roads
            // they run from 10.5 to 61.5 m past the junction centre, which holds nine dashes of 3
            // m.
            float x = LineX(i), z0 = LineZ(j) + half + zebraDepth + 1.5f, z1 = LineZ(j + 1) - half - zebraDepth - 1.5f;
            bool outer = i == 0 || i == blocksX;
            for (float z = z0; z + 3.0f <= z1; z += 6.0f)
                flat(x - 0.12f, z, x + 0.12f, z + 3.0f, outer ? kMarkYellow : kMarkWhite);
            // Stripes of 0.6 m with equal gaps, kept 0.8 m off the road's edges: a 12 m road gets
            // nine. Each pass paints one stripe at either end of the segment.
            for (float s = -half + 0.8f; s + stripe <= half - 0.8f; s += stripe * 2.0f) {
                flat(x + s, LineZ(j) + half + 0.5f, x + s + stripe, LineZ(j) + half + 0.5f + zebraDepth, kMarkWhite);
                flat(x + s, LineZ(j + 1) - half - 0.5f - zebraDepth, x + s + stripe, LineZ(j + 1) - half - 0.5f,
                     kMarkWhite);
            }
        }
    // The same marks for the roads along x, with the axes swapped. Change both loops together.
    for (int j = 0; j <= blocksZ; ++j)
        for (int i = 0; i < blocksX; ++i) {
            float z = LineZ(j), x0 = LineX(i) + half + zebraDepth + 1.5f, x1 = LineX(i + 1) - half - zebraDepth - 1.5f;
            bool outer = j == 0 || j == blocksZ;
            for (float x = x0; x + 3.0f <= x1; x += 6.0f)
                flat(x, z - 0.12f, x + 3.0f, z + 0.12f, outer ? kMarkYellow : kMarkWhite);
            for (float s = -half + 0.8f; s + stripe <= half - 0.8f; s += stripe * 2.0f) {
                flat(LineX(i) + half + 0.5f, z + s, LineX(i) + half + 0.5f + zebraDepth, z + s + stripe, kMarkWhite);
                flat(LineX(i + 1) - half - 0.5f - zebraDepth, z + s, LineX(i + 1) - half - 0.5f, z + s + stripe,
                     kMarkWhite);
            }
        }
    marks.ComputeBounds();
    Object* lanes = GetObject().GetWorld().CreateObject("LaneMarks", roadsGroup_);
    auto* r = Part(lanes, PrimitiveShape::Plane, Vec3(1.0f), Vec3(0.0f), Vec4(1.0f));
    // Marks are one mesh for the whole city, so they get a longer draw distance than single props:
    // 300 m.
    r->drawDistance = kPropDistance * 1.5f;
    r->SetMeshId(MeshLibrary::Custom("city:" + GetObject().Path() + ":lanes", std::move(marks)));
}

// Lays the pavement, then fills the block by its kind. A station or a park takes over after the
// lamps, an Open block stops after the street trees, and any other goes on to buildings.
void CityGenerator::BuildBlock(int bx, int bz, Rng& rng) {
    Vec3 lo, hi;
    BlockRect(bx, bz, lo, hi);
    Vec3 centre = (lo + hi) * 0.5f;
    Vec3 slabSize(hi.x - lo.x, kKerb, hi.z - lo.z);
    // Recorded twice: pavementSlabs_ is for drawing, solids_ for collision. The centre is half a
    // kerb up, so the slab runs from road height to the pavement's top.
    pavementSlabs_.push_back({centre + Vec3(0, kKerb * 0.5f, 0), slabSize});
    solids_.push_back({centre + Vec3(0, kKerb * 0.5f, 0), slabSize});

    int kind = ReservedKind(bx, bz);
    float top = origin.y + kKerb;
    // Before the kind is looked at, so reserved blocks have lamps too. They use no random numbers,
    // and switching them off leaves the rest of the layout alone.
    if (lamps) {
        float in = 1.0f;
        const float yaw[4] = {225.0f, 315.0f, 135.0f, 45.0f};
        const Vec3 corners[4] = {Vec3(lo.x + in, 0, lo.z + in), Vec3(hi.x - in, 0, lo.z + in),
                                 Vec3(lo.x + in, 0, hi.z - in), Vec3(hi.x - in, 0, hi.z - in)};
        for (int c = 0; c < 4; ++c)
            if (!Blocked(corners[c].x, corners[c].z, 0.5f)) AddLamp(corners[c].x, corners[c].z, yaw[c]);
    }
    if (kind == PoliceStation) return BuildStation(bx, bz);
    if (kind == Park) return BuildPark(bx, bz, rng);

    // Street trees along the pavement, clear of the corners.
    float edge = pavementWidth * 0.5f;
    for (float t = lo.x + 8.0f; t <= hi.x - 8.0f; t += treeSpacing) {
        AddTree(t, lo.z + edge, rng);
        AddTree(t, hi.z - edge, rng);
    }
    // Starts half a spacing later than the other pair of rows, so the trees do not crowd at the
    // corners.
    for (float t = lo.z + 8.0f + treeSpacing * 0.5f; t <= hi.z - 8.0f; t += treeSpacing) {
        AddTree(lo.x + edge, t, rng);
        AddTree(hi.x - edge, t, rng);
    }
    if (kind == Open) return;

    // Buildings: the block inside the pavement split into k by k lots.
    float inner = pavementWidth + 0.5f;
    Vec3 ilo = lo + Vec3(inner, 0, inner), ihi = hi - Vec3(inner, 0, inner);
    // Two or three lots a side. With a 60 m block and a 4 m pavement, 51 m remain inside, so three
    // lots are 17 m each.
    int k = rng.Int(2, 3);
    float lotW = (ihi.x - ilo.x) / static_cast<float>(k), lotD = (ihi.z - ilo.z) / static_cast<float>(k);
    // Taller towers towards the middle of the city.
    float cx = (static_cast<float>(bx) + 0.5f) / static_cast<float>(blocksX) - 0.5f;
    float cz = (static_cast<float>(bz) + 0.5f) / static_cast<float>(blocksZ) - 0.5f;
    // Fades from 1 at the city's centre to 0 at about 0.56 of its width away. In a 4 by 4 city the
    // middle blocks get about 0.68 and the corner ones 0.05.
    float downtown = std::clamp(1.0f - 1.8f * std::sqrt(cx * cx + cz * cz), 0.0f, 1.0f);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) {
            if (rng.Range(0, 1) < 0.08f) continue;  // an empty lot now and then
            float gap = 1.5f;
            // Leaves a gap on both sides and shrinks by up to a fifth of the lot: a 17 m lot gives
            // 10.6 to 14 m.
            float w = lotW - 2.0f * gap - rng.Range(0.0f, lotW * 0.2f);
            float d = lotD - 2.0f * gap - rng.Range(0.0f, lotD * 0.2f);
            // Lots too narrow for a believable house stay empty.
            if (w < 4.0f || d < 4.0f) continue;
            float x = ilo.x + (static_cast<float>(a) + 0.5f) * lotW, z = ilo.z + (static_cast<float>(b) + 0.5f) * lotD;
            // Uses half the diagonal, the circle around the footprint, so that no corner reaches
            // into a clear area: 12 by 9 m tests a radius of 7.5.
            if (Blocked(x, z, 0.5f * std::sqrt(w * w + d * d))) continue;
            float base = minHeight +
                         (maxHeight - minHeight) * (0.25f * rng.Range(0, 1) + 0.75f * downtown * rng.Range(0.3f, 1.0f));
            // A base of 25 rounds to 24. The clamp has the last word over whole floors: with a
            // minimum of 10, a base of 10 rounds to 9 and returns to 10.
            float h = std::clamp(std::round(base / 3.0f) * 3.0f, minHeight, maxHeight);  // whole floors where it can
            BuildBuilding(buildingsGroup_, Vec3(x, top, z), Vec3(w, std::max(h, 3.0f), d), rng);
        }
}

void CityGenerator::BuildPavements() {
    // Every block's pavement in one mesh: a pale top and lighter kerb stones on the sides.
    Mesh m;
    uint32_t top = PackColor(kPavement), kerb = PackColor(kKerbStone);
    for (auto& s : pavementSlabs_) {
        Vec3 h = s.size * 0.5f, c = s.centre;
        Vec3 p[8];
        // The bits of i choose the side on each axis: 1 for x, 2 for y, 4 for z. So p[5] is +x,
        // -y, +z.
        for (int i = 0; i < 8; ++i) p[i] = c + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        // The top, then four sides. There is no bottom face, as it would lie on the road plane
        // where nobody sees it.
        m.AddQuad(p[2], p[6], p[7], p[3], top);
        m.AddQuad(p[0], p[2], p[3], p[1], kerb);  // -z
        m.AddQuad(p[5], p[7], p[6], p[4], kerb);  // +z
        m.AddQuad(p[4], p[6], p[2], p[0], kerb);  // -x
        m.AddQuad(p[1], p[3], p[7], p[5], kerb);  // +x
    }
    // Emptied here and not in Generate; without this a rebuild would draw the old slabs again.
    pavementSlabs_.clear();
    m.ComputeBounds();
    Object* o = GetObject().GetWorld().CreateObject("Pavements", blocksGroup_);
    auto* r = Part(o, PrimitiveShape::Box, Vec3(1.0f), Vec3(0.0f), Vec4(1.0f));
    r->SetMeshId(MeshLibrary::Custom("city:" + GetObject().Path() + ":pavements", std::move(m)));
}

void CityGenerator::BuildBuilding(Object* parent, const Vec3& base, const Vec3& size, Rng& rng) {
    // The number is the building's index in buildings_, which holds as long as its entry is pushed
    // at the end of this method.
    Object* b = GetObject().GetWorld().CreateObject("Building" + std::to_string(buildings_.size()), parent);
    b->SetPosition(base);
    Vec4 facade = Shade(kFacades[rng.Next() % (sizeof kFacades / sizeof kFacades[0])], rng.Range(0.9f, 1.08f));
    // Tall ones now and then step back into a narrower tower above a podium.
    float podium = size.y;
    // A height of zero stands for no tower, and the tests on tower.y below rely on it.
    Vec3 tower(0.0f);
    if (size.y >= 24.0f && rng.Range(0, 1) < 0.45f) {
        // Whole floors again: 30 m with a draw of 0.4 gives a 12 m podium and leaves 18 m for the
        // tower.
        podium = std::round(size.y * rng.Range(0.3f, 0.5f) / 3.0f) * 3.0f;
        tower = Vec3(size.x * rng.Range(0.55f, 0.75f), size.y - podium, size.z * rng.Range(0.55f, 0.75f));
    }
    auto* body = Part(b, PrimitiveShape::Box, Vec3(size.x, podium, size.z), Vec3(0, podium * 0.5f, 0), facade);
    body->surface = static_cast<int>(Surface::Windows);
    body->occluder = true;  // solid walls: the renderer leaves out what they hide
    Vec4 roof = kRoofs[rng.Next() % (sizeof kRoofs / sizeof kRoofs[0])];
    if (tower.y > 0.0f) {
        Vec4 towerFacade = Shade(facade, rng.Range(0.85f, 1.1f));
        auto* upper = Part(b, PrimitiveShape::Box, tower, Vec3(0, podium + tower.y * 0.5f, 0), towerFacade);
        upper->surface = static_cast<int>(Surface::Windows);
        upper->occluder = true;
        // Covers the podium's top around the tower, overhanging by 0.15 m on each side.
        Part(b, PrimitiveShape::Box, Vec3(size.x + 0.3f, 0.5f, size.z + 0.3f), Vec3(0, podium + 0.25f, 0), roof);
    }
    // Shop fronts: a darker, slightly wider ground floor with big panes.
    if (rng.Range(0, 1) < 0.6f)
        Part(b, PrimitiveShape::Box, Vec3(size.x + 0.4f, 3.2f, size.z + 0.4f), Vec3(0, 1.6f, 0), Shade(facade, 0.55f))
            ->surface = static_cast<int>(Surface::Windows);
    // Roof slab, then now and then a water tank or a plant room.
    Vec3 top = tower.y > 0.0f ? tower : size;
    // The slab fills the 0.6 m above size.y, and the tank and the hut stand on top of it, hence
    // the 0.6 in their heights.
    Part(b, PrimitiveShape::Box, Vec3(top.x + 0.3f, 0.6f, top.z + 0.3f), Vec3(0, size.y + 0.3f, 0), roof);
    float r = rng.Range(0, 1);
    if (r < 0.35f) {
        Part(b, PrimitiveShape::Cylinder, Vec3(2.6f, 3.0f, 2.6f),
             Vec3(rng.Range(-0.25f, 0.25f) * top.x, size.y + 2.1f, rng.Range(-0.25f, 0.25f) * top.z), Rgb(120, 92, 70));
    } else if (r < 0.7f) {
        Vec3 hut(top.x * rng.Range(0.25f, 0.4f), 2.4f, top.z * rng.Range(0.25f, 0.4f));
        Part(b, PrimitiveShape::Box, hut, Vec3(0, size.y + 0.6f + hut.y * 0.5f, 0), Shade(roof, 1.3f));
    }
    // Podium and tower get separate boxes, so the ledge between them is not filled with solid air.
    // The shop front and roof pieces have no collision.
    if (tower.y > 0.0f) {
        AddBoxCollider(b, Vec3(size.x, podium, size.z), Vec3(0, podium * 0.5f, 0));
        AddBoxCollider(b, tower, Vec3(0, podium + tower.y * 0.5f, 0));
    } else {
        AddBoxCollider(b, size, Vec3(0, size.y * 0.5f, 0));
    }
    // base is the middle of the footprint at pavement height; size has the podium's width and
    // depth and the full height.
    buildings_.push_back({base, size});
}

// The station built from boxes, used when no model is set. The front faces -z, so the sign, canopy
// and garage sit just outside -d / 2. Only the main body is solid.
void CityGenerator::BuildStationBoxes(Object* building, const Vec3& base, float w, float d) {
    const Vec3 size(w, 10.0f, d);
    const Vec4 white = Rgb(228, 230, 236), blue = Rgb(30, 70, 160), glass = Rgb(40, 60, 90);
    auto* body = Part(building, PrimitiveShape::Box, size, Vec3(0, size.y * 0.5f, 0), white);
    body->surface = static_cast<int>(Surface::Windows);
    body->occluder = true;
    Part(building, PrimitiveShape::Box, Vec3(w + 0.3f, 1.2f, d + 0.3f), Vec3(0, 4.2f, 0), blue);  // stripe
    Part(building, PrimitiveShape::Box, Vec3(w * 0.35f, 6.0f, d * 0.6f), Vec3(w * 0.3f, size.y + 3.0f, 0),
         white);  // tower
    Part(building, PrimitiveShape::Box, Vec3(w + 0.4f, 0.6f, d + 0.4f), Vec3(0, size.y + 0.3f, 0), Rgb(60, 64, 72));
    auto* sign = Part(building, PrimitiveShape::Box, Vec3(w * 0.5f, 1.6f, 0.4f), Vec3(0, 7.4f, -d * 0.5f - 0.3f), blue);
    sign->emissive = Rgb(60, 120, 255);
    sign->emissiveOn = true;
    // Entrance canopy and the garage front.
    Part(building, PrimitiveShape::Box, Vec3(8.0f, 0.4f, 3.0f), Vec3(-w * 0.2f, 3.6f, -d * 0.5f - 1.5f), blue);
    Part(building, PrimitiveShape::Box, Vec3(w * 0.3f, 3.4f, 0.2f), Vec3(w * 0.28f, 1.7f, -d * 0.5f - 0.1f), glass);
    AddBoxCollider(building, size, Vec3(0, size.y * 0.5f, 0));
    buildings_.push_back({base, size});
}

// Lays out the station from the back of the block forwards. With a 60 m block and a 4 m pavement
// the building is 46 by 23.4 m, and the yard takes the 25.6 m left in front.
void CityGenerator::BuildStation(int bx, int bz) {
    Vec3 lo, hi;
    BlockRect(bx, bz, lo, hi);
    float top = origin.y + kKerb;
    World& world = GetObject().GetWorld();
    // Made with Group so that its children too are placed in world coordinates.
    Object* st = Group("PoliceStation");
    Vec3 c = (lo + hi) * 0.5f;
    float w = (hi.x - lo.x) - 2.0f * pavementWidth - 6.0f;
    float d = ((hi.z - lo.z) - 2.0f * pavementWidth) * 0.45f;
    // The building stands at the back (+z) of the lot; the yard in front faces the road at -z.
    Vec3 base(c.x, top, hi.z - pavementWidth - 2.0f - d * 0.5f);
    const Vec4 blue = Rgb(30, 70, 160), glass = Rgb(40, 60, 90);

    Object* building = world.CreateObject("Building", st);
    if (!stationModel.empty()) {
        // The model's entrance where the boxed one has its doors, its front on the same line.
        const Vec3& m = stationModelSize;
        const Vec3 at(base.x - w * 0.2f, top, base.z - d * 0.5f + m.z * 0.5f);
        building->SetPosition(at);
        // The half turn points the model's front at the yard; a box centred on the model is
        // unchanged by it.
        building->SetEulerAngles(Vec3(0, 180, 0));
        MeshRenderer* r = Model(building, stationModel, "", "");
        r->lodMesh = stationLodModel;
        r->lodDistance = stationLodDistance;
        AddBoxCollider(building, m, Vec3(0, m.y * 0.5f, 0));
        buildings_.push_back({at, m});
    } else {
        building->SetPosition(base);
        BuildStationBoxes(building, base, w, d);
    }

    // Doors that the game may open: two dynamic leaves in the entrance.
    Object* doors = world.CreateObject("Doors", st);
    doors->SetPosition(base + Vec3(-w * 0.2f, 0, -d * 0.5f - 0.15f));
    for (int i = 0; i < 2; ++i) {
        Object* leaf = world.CreateObject(i == 0 ? "DoorLeft" : "DoorRight", doors);
        // Leaves 1.6 m wide at 0.8 m either side of the middle meet there and close a 3.2 m
        // entrance. They are made non-static so that they can move.
        leaf->local.position = Vec3(i == 0 ? -0.8f : 0.8f, 1.3f, 0);
        Part(leaf, PrimitiveShape::Box, Vec3(1.6f, 2.6f, 0.15f), Vec3(0.0f), glass, false)->castShadow = false;
    }

    // Yard with parking bays in front.
    Object* yard = world.CreateObject("Yard", st);
    float yardD = (base.z - d * 0.5f) - (lo.z + pavementWidth) - 1.0f;
    // Raised 1 cm above the pavement so that the two surfaces do not flicker, with half a metre
    // left free at front and back.
    yard->SetPosition(Vec3(c.x, top + 0.01f, lo.z + pavementWidth + 0.5f + yardD * 0.5f));
    Part(yard, PrimitiveShape::Plane, Vec3(w, 0, yardD), Vec3(0.0f), Rgb(72, 74, 80));
    // Lines every 3.2 m, each 5 m long, ending half a metre before the yard's edge at the
    // building. A 46 m wide yard gets 13.
    for (float x = -w * 0.5f + 3.0f; x <= w * 0.5f - 3.0f; x += 3.2f)
        Part(yard, PrimitiveShape::Plane, Vec3(0.15f, 0, 5.0f), Vec3(x, 0.01f, yardD * 0.5f - 3.0f), kMarkWhite);
    Object* flag = world.CreateObject("Flagpole", st);
    flag->SetPosition(Vec3(lo.x + pavementWidth + 2.0f, top, lo.z + pavementWidth + 2.0f));
    Part(flag, PrimitiveShape::Cylinder, Vec3(0.2f, 9.0f, 0.2f), Vec3(0, 4.5f, 0), Rgb(210, 210, 215));
    Part(flag, PrimitiveShape::Box, Vec3(0.05f, 1.2f, 2.0f), Vec3(0, 8.2f, 1.0f), blue);
}

// Covers the block within the pavement with grass, a path along z through the middle and trees on
// a loose 9 m grid.
void CityGenerator::BuildPark(int bx, int bz, Rng& rng) {
    Vec3 lo, hi;
    BlockRect(bx, bz, lo, hi);
    Object* park =
        GetObject().GetWorld().CreateObject("Park" + std::to_string(bx) + "_" + std::to_string(bz), blocksGroup_);
    Vec3 c = (lo + hi) * 0.5f;
    park->SetPosition(Vec3(c.x, origin.y + kKerb + 0.01f, c.z));
    float in = pavementWidth;
    Part(park, PrimitiveShape::Plane, Vec3(hi.x - lo.x - 2 * in, 0, hi.z - lo.z - 2 * in), Vec3(0.0f),
         Shade(kGrass, 1.1f));
    // Grass and path each lie 1 cm above the surface below them, so neither flickers.
    Part(park, PrimitiveShape::Plane, Vec3(3.0f, 0, hi.z - lo.z - 2 * in), Vec3(0, 0.01f, 0), Rgb(190, 170, 130));
    for (float x = lo.x + in + 5.0f; x < hi.x - in - 3.0f; x += 9.0f)
        for (float z = lo.z + in + 5.0f; z < hi.z - in - 3.0f; z += 9.0f)
            if (std::abs(x - c.x) > 4.0f) AddTree(x + rng.Range(-2, 2), z + rng.Range(-2, 2), rng);
}

void CityGenerator::AddTree(float x, float z, Rng& rng) {
    if (!trees) return;
    // A tree turned down by Blocked still uses these two draws; a planted one takes a third for
    // its leaf shade.
    float h = rng.Range(0.8f, 1.25f);
    bool round = rng.Range(0, 1) < 0.5f;
    if (Blocked(x, z, 1.5f)) return;
    Object* t = GetObject().GetWorld().CreateObject("Tree", treesGroup_);
    t->SetPosition(Vec3(x, origin.y + kKerb, z));
    // The trunk's centre is at half its height, so it stands on the pavement at every scale h.
    Part(t, PrimitiveShape::Box, Vec3(0.3f, 2.4f * h, 0.3f), Vec3(0, 1.2f * h, 0), Rgb(104, 74, 50))->drawDistance =
        kPropDistance;
    Vec4 leaf = Shade(Rgb(62, 124, 56), rng.Range(0.8f, 1.15f));
    MeshRenderer* crown = round
                              ? Part(t, PrimitiveShape::Sphere, Vec3(3.2f * h), Vec3(0, 3.6f * h, 0), leaf)
                              : Part(t, PrimitiveShape::Cone, Vec3(3.0f * h, 4.5f * h, 0), Vec3(0, 4.4f * h, 0), leaf);
    crown->segments = 6;
    crown->drawDistance = kPropDistance;
    // Only the trunk is solid. The parent is treesGroup_, so the box goes into the trees' own
    // list.
    AddBoxCollider(t, Vec3(0.4f, 2.4f * h, 0.4f), Vec3(0, 1.2f * h, 0));
    ++treeCount_;
}

// Puts up a lamp from the model if one is set, else from boxes. Both ways end with the same solid
// post and count one lamp.
void CityGenerator::AddLamp(float x, float z, float yawDegrees) {
    Object* l = GetObject().GetWorld().CreateObject("Lamp", lampsGroup_);
    l->SetPosition(Vec3(x, origin.y + kKerb, z));
    l->SetEulerAngles(Vec3(0, yawDegrees, 0));
    if (!lampModel.empty()) {
        // The post, and the light on its own so that it alone glows.
        auto* post = Model(l, lampModel, "", "Lamp");
        post->drawDistance = kPropDistance;
        auto* light = Model(l, lampModel, "Lamp", "");
        light->drawDistance = kPropDistance;
        // Both renderers switch to the simpler mesh at the same distance, so the post and its
        // light change together.
        for (MeshRenderer* r : {post, light}) {
            r->lodMesh = lampLodModel;
            r->lodDistance = lodDistance;
        }
        light->emissive = Rgb(255, 226, 160);
        light->emissiveOn = lampsLit;
        AddBoxCollider(l, Vec3(0.25f, 6.0f, 0.25f), Vec3(0, 3.0f, 0));
        ++lampCount_;
        return;
    }
    Part(l, PrimitiveShape::Box, Vec3(0.18f, 6.0f, 0.18f), Vec3(0, 3.0f, 0), Rgb(70, 74, 80))->drawDistance =
        kPropDistance;
    // The arm reaches out along the lamp's own +z with the head near its end, so the yaw decides
    // where the light hangs.
    Part(l, PrimitiveShape::Box, Vec3(0.12f, 0.12f, 1.6f), Vec3(0, 5.9f, 0.8f), Rgb(70, 74, 80))->drawDistance =
        kPropDistance;
    auto* head = Part(l, PrimitiveShape::Box, Vec3(0.5f, 0.2f, 0.8f), Vec3(0, 5.8f, 1.5f), Rgb(90, 90, 90));
    head->drawDistance = kPropDistance;
    head->emissive = Rgb(255, 226, 160);
    head->emissiveOn = lampsLit;
    // Only the post is solid; the arm and head hang overhead without collision.
    AddBoxCollider(l, Vec3(0.25f, 6.0f, 0.25f), Vec3(0, 3.0f, 0));
    ++lampCount_;
}

// Lists the settings only. Groups, road data and counts are left out because Generate makes them
// afresh.
void CityGenerator::Describe(FieldTable<CityGenerator>& t) {
    t.Field("blocksX", &CityGenerator::blocksX);
    t.Field("blocksZ", &CityGenerator::blocksZ);
    t.Field("blockSize", &CityGenerator::blockSize);
    t.Field("roadWidth", &CityGenerator::roadWidth);
    t.Field("pavementWidth", &CityGenerator::pavementWidth);
    t.Field("seed", &CityGenerator::seed);
    t.Field("origin", &CityGenerator::origin);
    t.Field("minHeight", &CityGenerator::minHeight);
    t.Field("maxHeight", &CityGenerator::maxHeight);
    t.Field("reservedLots", &CityGenerator::reservedLots);
    t.Field("clearAreas", &CityGenerator::clearAreas);
    t.Field("trees", &CityGenerator::trees);
    t.Field("treeSpacing", &CityGenerator::treeSpacing);
    t.Field("lamps", &CityGenerator::lamps);
    t.Field("lampsLit", &CityGenerator::lampsLit);
    t.Field("lampModel", &CityGenerator::lampModel);
    t.Field("lampLodModel", &CityGenerator::lampLodModel);
    t.Field("lodDistance", &CityGenerator::lodDistance);
    t.Field("stationModel", &CityGenerator::stationModel);
    t.Field("stationModelSize", &CityGenerator::stationModelSize);
    t.Field("stationLodModel", &CityGenerator::stationLodModel);
    t.Field("stationLodDistance", &CityGenerator::stationLodDistance);
    t.Field("margin", &CityGenerator::margin);
}

}  // namespace eng
