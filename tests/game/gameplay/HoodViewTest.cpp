// The car camera's hood view stands at the vehicle's own "HoodView" point when it has one, and at
// the camera's offset otherwise, turning with the vehicle.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/RigidBody.h"
#include "tests/game/GameFixture.h"

using eng::Object;
using eng::Vec3;

namespace {

class HoodViewTest : public GameFixture {
protected:
    eng::CarCamera* CameraOn(Object* car) {
        Object* cam = Make("Cam");
        auto* c = cam->AddComponent<eng::CarCamera>();
        c->target = car->GetComponent<eng::CarController>();
        // Differs from the HoodView point used below in both height and depth, so the result tells
        // which of the two the camera used.
        c->hoodOffset = Vec3(0, 1.4f, 0.5f);
        c->SetView(eng::CarCamera::Hood);
        return c;
    }
    Object* Car(const Vec3& at, float yawDegrees) {
        Object* car = Make("Car");
        // Without gravity the car stays where it is placed while the frame is stepped.
        car->AddComponent<eng::RigidBody>()->useGravity = false;
        car->AddComponent<eng::CarController>();
        car->SetPosition(at);
        car->SetRotation(glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0)));
        return car;
    }
};

TEST_F(HoodViewTest, StandsAtTheVehiclesOwnPointElseAtTheOffset) {
    struct Case {
        const char* what;
        bool ownPoint;
        float yaw;
        Vec3 expected;  // from the car's origin, in world axes
    };
    // The third case shows that the point is local to the car. Turning 90 degrees about y carries
    // the forward part (z = 1.1) onto x, so (0, 1.9, 1.1) becomes (1.1, 1.9, 0).
    const Case cases[] = {
        {"offset", false, 0.0f, Vec3(0, 1.4f, 0.5f)},
        {"own point", true, 0.0f, Vec3(0, 1.9f, 1.1f)},
        {"own point, car turned right", true, 90.0f, Vec3(1.1f, 1.9f, 0.0f)},
    };
    for (const Case& c : cases) {
        Object* car = Car(Vec3(10, 0, -4), c.yaw);
        if (c.ownPoint) Make("HoodView", car)->local.position = Vec3(0, 1.9f, 1.1f);
        eng::CarCamera* cam = CameraOn(car);
        Frames(1);
        cam->LateUpdate();
        // Subtracting the car's position leaves an offset in world axes, which is why the turned
        // car expects different numbers.
        Vec3 got = cam->GetObject().Position() - car->Position();
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f) << c.what;
        // Each case builds a new car and camera, so both are removed at once. The camera goes
        // first because it targets the car.
        world->DestroyImmediate(&cam->GetObject());
        world->DestroyImmediate(car);
    }
}

}  // namespace
