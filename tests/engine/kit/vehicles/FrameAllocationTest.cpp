// Counts heap allocations in steady-state frames of driving: player car, AI car, camera, walker.
#include "AllocationCounter.h"
#include <atomic>
#include <cstdlib>
#include <new>

#include "VehicleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/WaypointFollower.h"

using namespace eng;

namespace {

TEST_F(VehicleFixture, SteadyStateDrivingFramesAllocateNothing) {
    CarController* player = Car("Player", Vec3(0), 0.0f);
    auto* sound = player->GetObject().AddComponent<AudioSource>();
    sound->clip = "engine";
    player->engineSound = sound;
    CarController* other = Car("AI", Vec3(20, 0, 0), 0.0f);
    auto* ai = other->GetObject().AddComponent<AIDriver>();
    // The car already stands on point 0, so it heads for point 1 first.
    ai->SetRoute({{20, 0, 0}, {20, 0, 80}, {60, 0, 80}, {60, 0, 0}}, 1);
    auto* cam = world->CreateObject("CarCam")->AddComponent<CarCamera>();
    cam->SetTarget(player);
    cam->autoChangeView = true;
    // A change every half second puts about six view switches, hook calls among them, inside the
    // measured 3 seconds.
    cam->autoChangeInterval = 0.5f;
    int hookCalls = 0;
    cam->viewHook = [&hookCalls](int) { ++hookCalls; };
    Object* walker = world->CreateObject("Walker");
    auto* wf = walker->AddComponent<WaypointFollower>();
    wf->points = {{-10, 0, 0}, {-10, 0, 30}};
    wf->pingPong = true;
    wf->pauseWhenBlocked = true;
    Input::SetHeld(Action::Throttle, true);
    Input::SetHeld(Action::SteerLeft, true);
    // Warm-up: buffers that grow on first use reach their size here, before counting starts.
    Seconds(4.0f);
    // The counter belongs to this thread, so allocations made on other threads do not show in the
    // difference.
    auto before = alloc_counter::ThisThread();
    Seconds(3.0f);
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
    // These checks prove the load was real: a camera that never switched or cars that stood still
    // would also allocate nothing.
    EXPECT_GT(hookCalls, 0);
    EXPECT_GT(player->SpeedKmh(), 10.0f);
    EXPECT_GT(other->SpeedKmh(), 10.0f);
}

}  // namespace
