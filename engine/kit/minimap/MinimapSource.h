#pragma once
#include <vector>

#include "engine/core/Transform.h"

namespace eng {

// A stretch of road as the minimap draws it: ends on the ground plane (world x, z) and width, metres.
struct MinimapSegment {
    Vec2 a{0.0f};
    Vec2 b{0.0f};
    float width = 8.0f;
};

// Where minimaps get their roads (the city generator offers its road network through this).
class MinimapSource {
public:
    virtual ~MinimapSource() {
        if (current_ == this) current_ = nullptr;
    }
    // The road segments to draw; the list may change between frames.
    virtual const std::vector<MinimapSegment>& MinimapSegments() const = 0;
    // The source minimaps draw from unless given their own, or nullptr.
    static MinimapSource* Current() { return current_; }
    static void SetCurrent(MinimapSource* s) { current_ = s; }

private:
    static inline MinimapSource* current_ = nullptr;
};

}  // namespace eng
