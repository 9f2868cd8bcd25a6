// Vehicles and physics configured from a scene file, as the game's scenes do it.
#include "VehicleFixture.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/VehicleKitTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/SceneLoader.h"

using namespace eng;

namespace {

class SceneFields : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        // The loader looks up component types by the names in the file, so these must be
        // registered before the first Load.
        RegisterPhysicsTypes();
        RegisterVehicleKitTypes();
    }
    bool Load(const std::string& text) {
        // Cleared so that a test sees only the problems of its latest load.
        problems.clear();
        SceneLoader loader(*world, SC_SOURCE_DIR "/scenes");
        return loader.LoadText(text, "test.json", problems);
    }
    std::vector<SceneProblem> problems;
};

TEST_F(SceneFields, AQuadBikeAndItsCameraComeUpAsTheFileSays) {
    // The message after the assertion is evaluated only when Load returns false, so a good load
    // never indexes the empty problem list.
    ASSERT_TRUE(Load(R"({ "objects": [
      { "name": "Quad", "tag": "Quard", "position": [0, 0, 0], "components": [
          { "type": "BoxCollider", "size": [1.1, 0.6, 1.9], "center": [0, 0.65, 0] },
          { "type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3] },
          { "type": "RigidBody", "mass": 300, "drag": 10, "freezeRotation": false },
          { "type": "CarController", "quadBike": true, "maxSpeed": 70 } ] },
      { "name": "CarCam", "components": [
          { "type": "CarCamera", "target": "Quad#CarController", "distance": 6, "height": 1.5,
            "viewEnabled": [true, true, false, true, true, true], "view": 3 } ] } ] })"))
        << problems[0].ToString();
    Object* quad = world->Find("Quad");
    auto* car = quad->GetComponent<CarController>();
    EXPECT_FLOAT_EQ(car->maxSpeed, 70.0f);    // set in the file
    EXPECT_FLOAT_EQ(car->wheelRadius, 0.3f);  // the quad bike's, not the car's
    EXPECT_FLOAT_EQ(quad->GetComponent<RigidBody>()->drag, 10.0f);
    auto* cam = world->Find("CarCam")->GetComponent<CarCamera>();
    // "Quad#CarController" names an object and a component on it, and must resolve to that very
    // instance.
    EXPECT_EQ(cam->target.Get(), car);
    EXPECT_FALSE(cam->viewEnabled[2]);
    EXPECT_EQ(cam->CurrentView(), 3);
    Seconds(1.0f);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    // Two colliders and one RigidBody on the same object make a single body; the trigger does not
    // add another.
    EXPECT_EQ(physics->BodyCount(), 1);
}

TEST_F(SceneFields, WrongValuesAreReportedWithTheirPlace) {
    // Both values have the wrong type. The first must not end the load, or the second would go
    // unreported; each pointer gives the path by array index down to the field.
    EXPECT_FALSE(Load(R"({ "objects": [ { "name": "Cam", "components": [
        { "type": "CarCamera", "viewEnabled": "all" },
        { "type": "RigidBody", "mass": "heavy" } ] } ] })"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].pointer, "/objects/0/components/0/viewEnabled");
    EXPECT_EQ(problems[1].pointer, "/objects/0/components/1/mass");
}

}  // namespace
