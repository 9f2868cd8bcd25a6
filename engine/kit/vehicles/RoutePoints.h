#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

// A route given either as scene objects (their positions) or as plain points; objects win when set.
struct RoutePoints {
    // Number of points of the route.
    static int Count(const RefArray<Object>& objects, const std::vector<Vec3>& points) {
        return objects.Length() > 0 ? objects.Length() : static_cast<int>(points.size());
    }
    // Point i (a missing object reads as the last good point's place: the origin).
    static Vec3 At(const RefArray<Object>& objects, const std::vector<Vec3>& points, int i) {
        if (objects.Length() > 0) {
            Object* o = objects[i].Get();
            return o ? o->Position() : Vec3(0.0f);
        }
        return points[static_cast<size_t>(i)];
    }
};

}  // namespace eng
