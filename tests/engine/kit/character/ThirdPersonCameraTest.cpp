// The on-foot camera's near and far views: the camera action changes between them, eased, and a
// wall behind the character still pulls the camera in whichever view is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/character/ThirdPersonCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;

namespace {

// A character marker standing at the origin facing +z on a slab, and the camera following it.
class CameraViews : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        world.AddSystem(&physics);
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200});
        player = world.CreateObject("Player");
        Object* camObj = world.CreateObject("Cam");
        cam = camObj->AddComponent<ThirdPersonCamera>();
        cam->target = player;
        cam->pitch = 0.0f;  // level, so the camera's height is the pivot's
        cam->Snap();
        Frames(2);
    }
    void TearDown() override { Input::Reset(); }
    Object* Box(const char* name, Vec3 at, Vec3 size) {
        Object* o = world.CreateObject(name);
        o->SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
    }
    // Presses the camera action for one frame.
    void PressCamera() {
        Input::SetHeld(Action::NextCamera, true);
        Frames(1);
        Input::SetHeld(Action::NextCamera, false);
    }
    // Frames until the blend settles (at most 2 s); the largest change of distance in one frame.
    float Settle() {
        float largest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            const float before = cam->CurrentDistance();
            Frames(1);
            largest = std::max(largest, std::fabs(cam->CurrentDistance() - before));
        }
        return largest;
    }
    Vec3 CamPos() const { return cam->GetObject().Position(); }

    World world;
    PhysicsWorld physics;
    Object* player = nullptr;
    ThirdPersonCamera* cam = nullptr;
};

TEST_F(CameraViews, TheCameraActionChangesBetweenTheFarAndTheNearViewEased) {
    struct Step {
        const char* what;
        float distance, height;  // where the camera settles: metres behind and above the origin
    };
    const float farD = cam->distance, farH = cam->pivotHeight;
    const float nearD = cam->nearDistance, nearH = cam->nearPivotHeight;
    ASSERT_LT(nearD, farD - 1.0f);
    EXPECT_NEAR(cam->CurrentDistance(), farD, 1e-3f) << "starts in the far view";
    const Step steps[] = {{"near", nearD, nearH}, {"far again", farD, farH}, {"near again", nearD, nearH}};
    for (const Step& s : steps) {
        const float from = cam->CurrentDistance();
        PressCamera();
        Frames(3);
        const float early = cam->CurrentDistance();
        EXPECT_GT(std::fabs(early - from), 0.01f) << s.what << ": did not start moving";
        EXPECT_GT(std::fabs(early - s.distance), 0.3f) << s.what << ": jumped instead of easing";
        // Eased: never more than a fraction of the change in one frame.
        EXPECT_LT(Settle(), std::fabs(farD - nearD) * 0.25f) << s.what;
        EXPECT_NEAR(cam->CurrentDistance(), s.distance, 1e-3f) << s.what;
        EXPECT_NEAR(CamPos().z, -s.distance, 0.01f) << s.what;
        EXPECT_NEAR(CamPos().y, s.height, 0.01f) << s.what;
    }
    // ToggleView (the on-screen button's way) does the same as the action; no input, no change.
    cam->ToggleView();
    Settle();
    EXPECT_NEAR(cam->CurrentDistance(), farD, 1e-3f);
    cam->useInput = false;
    PressCamera();
    Settle();
    EXPECT_NEAR(cam->CurrentDistance(), farD, 1e-3f);
}

TEST_F(CameraViews, AWallBehindPullsInTheFarViewButNotTheNearOneInFrontOfIt) {
    Box("WallBehind", {0, 2, -3.2f}, {20, 4, 0.4f});
    Frames(2);
    EXPECT_LT(cam->CurrentDistance(), 3.0f) << "far view pulled in front of the wall";
    PressCamera();
    Settle();
    EXPECT_NEAR(cam->CurrentDistance(), cam->nearDistance, 1e-3f) << "the near view stands clear of it";
    PressCamera();
    Settle();
    EXPECT_LT(cam->CurrentDistance(), 3.0f);
    EXPECT_GT(CamPos().z, -3.0f) << "never behind the wall";
}

}  // namespace
