#include <string>
#include <vector>

#include "VehicleFixture.h"
#include "engine/core/MissingReference.h"
#include "engine/kit/vehicles/CarCamera.h"

using namespace eng;

namespace {

class CarCameraTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        car = Car();
        cam = world->CreateObject("CarCam")->AddComponent<CarCamera>();
        cam->SetTarget(car);
        // The hook records the view it was called for and the view shown at that moment.
        cam->viewHook = [this](int view) {
            calls.push_back(std::to_string(view) + "@" + std::to_string(cam->CurrentView()));
        };
        Frames(1);
    }
    CarController* car = nullptr;
    CarCamera* cam = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(CarCameraTest, FullCycleCallsTheHookBeforeTheWheelViewAndAfterThirdPerson) {
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        cam->NextView();
        seen.push_back(cam->CurrentView());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    // "2@1": called for the wheel view while the hood view still showed; "0@0": after the change.
    EXPECT_EQ(calls, (Calls{"2@1", "0@0"}));
}

TEST_F(CarCameraTest, DirectViewSetDoesNotCallTheHook) {
    cam->SetView(2);
    cam->SetView(0);
    cam->SetView(5);
    EXPECT_EQ(cam->CurrentView(), 5);
    EXPECT_TRUE(calls.empty());
    cam->NextView();  // 5 -> 0 through the cycle: called
    EXPECT_EQ(calls, (Calls{"0@0"}));
}

TEST_F(CarCameraTest, SwitchedOffViewsAreSkipped) {
    cam->viewEnabled[2] = false;
    cam->viewEnabled[4] = false;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        cam->NextView();
        seen.push_back(cam->CurrentView());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5, 0}));
    EXPECT_EQ(calls, (Calls{"0@0"}));  // never the wheel view
    // Only one view left on: the cycle stays on it, and it counts as selected again.
    for (int v = 1; v < 6; ++v) cam->viewEnabled[static_cast<size_t>(v)] = false;
    cam->NextView();
    EXPECT_EQ(cam->CurrentView(), 0);
}

TEST_F(CarCameraTest, NextCameraActionAndTheAutomaticChangeStepTheCycle) {
    Input::SetHeld(Action::NextCamera, true);
    Frames(1);
    EXPECT_EQ(cam->CurrentView(), 1);
    Frames(3);  // held, not pressed again
    EXPECT_EQ(cam->CurrentView(), 1);
    Input::SetHeld(Action::NextCamera, false);
    cam->autoChangeView = true;
    cam->autoChangeInterval = 2.0f;
    Seconds(2.05f);
    EXPECT_EQ(cam->CurrentView(), 2);
    EXPECT_EQ(calls, (Calls{"2@1"}));
    Seconds(8.2f);
    EXPECT_EQ(cam->CurrentView(), 0);
}

TEST_F(CarCameraTest, ThirdPersonSitsBehindAndAboveTheTargetAtTheOffset) {
    car->GetObject().SetPosition(Vec3(10, 0, 10));
    car->GetObject().SetRotation(QuatFromEuler(Vec3(0, 90, 0)));  // facing +x
    cam->Snap();
    Frames(1);
    Vec3 p = cam->GetObject().Position();
    Vec3 carPos = car->GetObject().Position();
    EXPECT_NEAR(p.x, carPos.x - 8.0f, 0.05f);
    EXPECT_NEAR(p.z, carPos.z, 0.05f);
    EXPECT_NEAR(p.y, carPos.y + 2.5f, 0.05f);
    EXPECT_GT(cam->GetObject().Forward().x, 0.9f);  // looking at the car
    cam->SetOffset(6.0f, 1.5f);
    cam->Snap();
    Frames(1);
    p = cam->GetObject().Position();
    EXPECT_NEAR(carPos.x - p.x, 6.0f, 0.05f);
    EXPECT_NEAR(p.y - car->GetObject().Position().y, 1.5f, 0.05f);
    // The hood view rides with the car, looking where it looks.
    cam->SetView(CarCamera::Hood);
    Frames(1);
    EXPECT_GT(cam->GetObject().Forward().x, 0.99f);
}

TEST_F(CarCameraTest, AHookThatMeetsAMissingReferenceStillLetsTheViewChange) {
    cam->viewHook = [](int) { throw MissingReference("currentCar"); };
    cam->SetView(1);
    cam->NextView();
    EXPECT_EQ(cam->CurrentView(), 2);
    cam->SetView(5);
    cam->NextView();
    EXPECT_EQ(cam->CurrentView(), 0);
}

TEST_F(CarCameraTest, ThirdPersonPullsInFrontOfAWallBehindTheCar) {
    Object* wall = world->CreateObject("Wall");
    wall->local.position = Vec3(0, 2, -5);  // between the car and where the camera would be (z = -8)
    wall->AddComponent<BoxCollider>()->size = Vec3(10, 4, 0.5f);
    cam->Snap();
    Frames(1);
    float z = cam->GetObject().Position().z;
    EXPECT_GT(z, -4.75f);  // on the car's side of the wall
    EXPECT_LT(z, -3.0f);
    cam->avoidWalls = false;
    cam->Snap();
    Frames(1);
    EXPECT_NEAR(cam->GetObject().Position().z, car->GetObject().Position().z - 8.0f, 0.05f);
}

TEST_F(CarCameraTest, NoTargetLeavesTheCameraWhereItIs) {
    cam->SetTarget(nullptr);
    cam->GetObject().SetPosition(Vec3(1, 2, 3));
    Frames(2);
    EXPECT_EQ(cam->GetObject().Position(), Vec3(1, 2, 3));
}

}  // namespace
