#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/kit/world/RoadNetwork.h"
#include "engine/render/Primitives.h"

namespace eng {

class MeshRenderer;

// Builds a city on Awake as child objects of its own object: ground, a grid of roads with lane
// markings and crossings, kerbed pavements, buildings of varied height and colour (with static
// box colliders), trees (under a child group "Trees"), street lamps (group "Lamps"), the
// police station (group "PoliceStation") and a wall round the edge of the solid ground
// ("Blocks/Boundary").
//
// Road centre lines run at x = origin.x + i * (blockSize + roadWidth) for i = 0..blocksX, and at
// z = origin.z + j * (blockSize + roadWidth) for j = 0..blocksZ; the road surface is at origin.y.
// Block (bx, bz) lies between lines bx and bx+1 and between lines bz and bz+1.
class CityGenerator : public Component {
public:
    // What a reserved block holds instead of buildings.
    enum LotKind { Open = 0, PoliceStation = 1, Park = 2 };

    int blocksX = 6;
    int blocksZ = 6;
    float blockSize = 60.0f;
    float roadWidth = 12.0f;
    float pavementWidth = 3.5f;
    int seed = 1;
    Vec3 origin{0.0f};
    float minHeight = 8.0f;
    float maxHeight = 48.0f;
    // Blocks kept free of buildings: [bx, bz, kind] with kind 0 open plaza, 1 police station, 2 park.
    std::vector<Vec3> reservedLots;
    // Circles [x, z, radius] (world) where no building, tree or lamp may stand.
    std::vector<Vec3> clearAreas;
    bool trees = true;
    float treeSpacing = 18.0f;
    bool lamps = true;
    bool lampsLit = false;
    // Model file drawn for each street lamp instead of the boxes (empty: boxes): it stands on its
    // post's foot with the arm along +z and its light in a node named "Lamp". The collider stays.
    std::string lampModel;
    // A simpler model of the lamp (the same nodes), drawn from `lodDistance` on (empty: none).
    std::string lampLodModel;
    float lodDistance = 70.0f;
    // Model file drawn for the police station instead of its boxes (empty: boxes): its main block
    // is `stationModelSize` (the collider), centred on its origin, its entrance in the middle of
    // its +z face. It stands where the boxed station's entrance and front are, facing the yard.
    std::string stationModel;
    Vec3 stationModelSize{18.0f, 7.6f, 12.0f};
    // A simpler model of the station (the same frame), drawn from `stationLodDistance` on (empty: none).
    std::string stationLodModel;
    float stationLodDistance = 60.0f;
    float margin = 200.0f;  // solid grass beyond the outer road, walled in at its edge
    static constexpr float kBoundaryHeight = 5.0f;
    static constexpr float kBoundaryThickness = 1.5f;

    // Footprint of one generated building (world centre of its base and full size).
    struct Building {
        Vec3 base{0.0f};
        Vec3 size{0.0f};
    };

    void Awake() override;
    void OnDestroy() override;
    // Removes what an earlier call built and builds the city again from the fields.
    void Generate();

    const RoadNetwork& Roads() const { return roads_; }
    const std::vector<Building>& Buildings() const { return buildings_; }
    // Kind of block (bx, bz): -1 for ordinary blocks, else its LotKind.
    int ReservedKind(int bx, int bz) const;
    // World rectangle of a block's pavement (min and max corners on the ground plane).
    void BlockRect(int bx, int bz, Vec3& minCorner, Vec3& maxCorner) const;
    // Number of trees and lamps built.
    int TreeCount() const { return treeCount_; }
    int LampCount() const { return lampCount_; }

    // The generator built last that still exists (the minimap and traffic read its roads), or nullptr.
    static CityGenerator* Current() { return current_; }

    static void Describe(FieldTable<CityGenerator>& t);

private:
    struct Rng {
        uint64_t state;
        uint32_t Next();
        float Range(float lo, float hi);
        int Int(int lo, int hiInclusive);
    };
    Object* Group(const char* name);
    MeshRenderer* Part(Object* o, PrimitiveShape shape, const Vec3& size, const Vec3& offset, const Vec4& color,
                       bool isStatic = true);
    // A static renderer drawing a model file (one node of it, or all but some nodes).
    MeshRenderer* Model(Object* o, const std::string& file, const std::string& node, const std::string& excludeNodes);
    void AddBoxCollider(Object* o, const Vec3& size, const Vec3& centre);
    bool Blocked(float x, float z, float radius) const;
    float LineX(int i) const;
    float LineZ(int j) const;

    struct Solid {
        Vec3 centre;
        Vec3 size;
    };
    void GroundRect(Vec3& lo, Vec3& hi) const;
    void BuildBoundary();
    void BuildColliders();
    void BuildPavements();
    void BuildGround();
    void BuildRoads();
    void BuildBlock(int bx, int bz, Rng& rng);
    void BuildBuilding(Object* parent, const Vec3& base, const Vec3& size, Rng& rng);
    void BuildStation(int bx, int bz);
    // The boxed station building (no model given), its front at -z.
    void BuildStationBoxes(Object* building, const Vec3& base, float w, float d);
    void BuildPark(int bx, int bz, Rng& rng);
    void AddTree(float x, float z, Rng& rng);
    void AddLamp(float x, float z, float yawDegrees);

    RoadNetwork roads_;
    std::vector<Building> buildings_;
    std::vector<Solid> solids_, treeSolids_, pavementSlabs_;
    Object *collision_ = nullptr, *ground_ = nullptr, *roadsGroup_ = nullptr, *blocksGroup_ = nullptr,
           *buildingsGroup_ = nullptr, *treesGroup_ = nullptr, *lampsGroup_ = nullptr;
    int treeCount_ = 0, lampCount_ = 0;
    static inline CityGenerator* current_ = nullptr;
};

}  // namespace eng
