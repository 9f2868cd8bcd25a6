#pragma once
#include <vector>

#include "engine/kit/minimap/MinimapSource.h"

namespace eng {

class CityGenerator;

// The roads of the city generator built last, as the minimap draws them. Copied once per city
// (and again when its road list changes).
class CityRoadsSource : public MinimapSource {
public:
    static CityRoadsSource& Shared();
    const std::vector<MinimapSegment>& MinimapSegments() const override;

private:
    mutable std::vector<MinimapSegment> segments_;
    mutable const CityGenerator* city_ = nullptr;
    mutable size_t count_ = 0;
    mutable Vec2 first_{0.0f};
};

}  // namespace eng
