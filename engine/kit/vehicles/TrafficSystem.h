#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class CarController;
class Object;

// One traffic group: the AI cars below its object circulate on a closed road loop. It takes the
// child vehicles it finds (each with a CarController) and spawns `spawnCount` more, spaced evenly
// along the loop; each gets an AIDriver on the loop. Deactivating the group's object parks and
// hides the whole group.
class TrafficSystem : public Component {
public:
    RefArray<Object> route;         // the loop as scene objects...
    std::vector<Vec3> routePoints;  // ...or as points
    int spawnCount = 0;             // cars built in addition to the children found
    float cruiseSpeed = 35.0f;      // km/h
    float cornerSpeed = 15.0f;

    // Dresses each spawned car (meshes, sounds); the game or the city sets it.
    static inline std::function<void(Object& car)> onCarSpawned;

    // The group's cars (taken and spawned), after Start.
    int CarCount() const { return cars_.Length(); }
    CarController* Car(int i) const { return i >= 0 && i < cars_.Length() ? cars_[i].Get() : nullptr; }
    // A point and heading `distance` metres along the loop from its first point.
    void PointAlong(float distance, Vec3& position, Vec3& direction, int& nextIndex) const;
    // Length of the closed loop, metres.
    float LoopLength() const;

    void Start() override;
    static void Describe(FieldTable<TrafficSystem>& t);

private:
    void Collect(Object& o, std::vector<CarController*>& found) const;
    int PointCount() const;
    Vec3 RoutePoint(int i) const;
    RefArray<CarController> cars_;
};

}  // namespace eng
