#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

class Object;

// A few birds circling over the city: on Awake it makes `count` child birds (a body and two
// flapping wings each) that follow a simple boid rule around a point that itself circles the
// flock's object at `radius` and `height`.
class BirdFlock : public Component {
public:
    int count = 12;
    float radius = 60.0f;  // metres around the flock's object
    float height = 45.0f;  // above the flock's object
    float speed = 11.0f;   // metres per second
    int seed = 7;
    Vec4 color{0.12f, 0.12f, 0.14f, 1.0f};

    void Awake() override;
    void Update() override;

    // The birds' objects (tests, debugging).
    const std::vector<Object*>& Birds() const { return birds_; }
    static void Describe(FieldTable<BirdFlock>& t);

private:
    struct Bird {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float phase = 0.0f;
    };
    std::vector<Bird> state_;
    std::vector<Object*> birds_;
    float angle_ = 0.0f;
};

}  // namespace eng
