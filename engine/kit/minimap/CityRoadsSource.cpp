/*
 * Turns the current city's roads into flat minimap segments, dropping the height, and caches them
 * between calls. The copy is rebuilt when the city pointer, the segment count or the first road's
 * start point differs from the remembered one.
 */
#include "engine/kit/minimap/CityRoadsSource.h"

#include "engine/kit/world/CityGenerator.h"

namespace eng {

CityRoadsSource& CityRoadsSource::Shared() {
    static CityRoadsSource source;
    return source;
}

const std::vector<MinimapSegment>& CityRoadsSource::MinimapSegments() const {
    const CityGenerator* city = CityGenerator::Current();
    if (!city) {
        // With no city the list is emptied, and forgetting the pointer forces a fresh copy later.
        segments_.clear();
        city_ = nullptr;
        return segments_;
    }
    const auto& roads = city->Roads().segments;
    Vec2 first = roads.empty() ? Vec2(0.0f) : Vec2(roads[0].a.x, roads[0].a.z);
    if (city != city_ || roads.size() != count_ || first != first_) {
        segments_.clear();
        segments_.reserve(roads.size());
        for (const RoadSegment& r : roads) segments_.push_back({{r.a.x, r.a.z}, {r.b.x, r.b.z}, r.width});
        city_ = city;
        count_ = roads.size();
        first_ = first;
    }
    return segments_;
}

}  // namespace eng
