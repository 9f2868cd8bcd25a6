#pragma once
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// One straight stretch of road between two junctions, on its centre line.
struct RoadSegment {
    Vec3 a{0.0f};
    Vec3 b{0.0f};
    float width = 10.0f;  // kerb to kerb
};

// The drivable roads as straight segments between junctions, plus closed loops along them that
// traffic can follow. Filled by the city generator; read by the minimap and the traffic system.
class RoadNetwork {
public:
    std::vector<RoadSegment> segments;
    std::vector<Vec3> junctions;
    // Closed routes on the centre lines (the last point joins the first), each running clockwise seen
    // from above (+z north, +x east), so the right-hand lane lies on the inside of the loop.
    std::vector<std::vector<Vec3>> loops;

    // Distance on the ground plane from p to the nearest centre line (a large number when empty).
    float DistanceToCentre(const Vec3& p) const;
    // True when p lies on a road surface (within half a road width of a centre line).
    bool IsOnRoad(const Vec3& p) const;
    // Nearest point on any centre line.
    Vec3 NearestPoint(const Vec3& p) const;
    // Loop `index` moved sideways by `offset` metres to the right of the direction of travel
    // (the lane a right-hand-traffic car drives in). Empty when out of range.
    std::vector<Vec3> LaneLoop(int index, float offset) const;
    // True when every segment can be reached from the first through shared ends.
    bool Connected(float tolerance = 0.01f) const;
    void Clear();
};

}  // namespace eng
