// The game's service bindings on the real kit: the house advert network and the car controller.
#include "engine/kit/ads/AdNetwork.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/kit/vehicles/CarCamera.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/controls/TouchControls.h"
#include "game/platform/AdNetworkAdService.h"
#include "game/platform/KitCarControllerService.h"
#include "game/rewards/OnUserEarnedReward.h"
#include "tests/game/GameFixture.h"

using eng::Object;

// Runs the game's advert calls against the real network rather than a fake, so a test plays the
// user's part itself through ForceReward and CloseAll.
class AdBindingTest : public GameFixture {
protected:
    void SetUp() override {
        AdService::SetInstance(nullptr);  // the house network instead of the recording fake
        // The hooks carry the network's reward and close events back to game code; the helicopter
        // tests depend on both.
        AdNetworkAdService::SetRewardHooks(&OnUserEarnedReward, &OnRewardedAdClosed);  // as at start-up
        Run(0.2);
        // The network is made as the scene starts, so its instance can be read only after frames
        // have run.
        network = eng::AdNetwork::Instance.Get();
    }
    void Load() { Run(2); }  // online adverts fill after a short load (real time)
    eng::AdNetwork* network = nullptr;
};

TEST_F(AdBindingTest, SceneStartMakesTheNetworkAndForwardsBanners) {
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->GetObject().persistent);
    Load();
    EXPECT_TRUE(network->IsBannerShowing(eng::AdCorner::TopLeft));
    EXPECT_FALSE(network->IsBannerShowing(eng::AdCorner::TopRight));
    gm->Home();
    EXPECT_FALSE(network->IsBannerShowing(eng::AdCorner::TopLeft));
}

// The request, the advert and the boarding are separate steps: Drive_Chopper only opens the
// advert, and the reward is what enables flight. The request flag must be down again afterwards,
// so that it cannot serve a second time.
TEST_F(AdBindingTest, EarnedRewardBoardsTheHelicopter) {
    Load();
    ASSERT_TRUE(AdService::Instance().IsRewardedInterstitialLoaded());
    gm->Drive_Chopper();
    EXPECT_EQ(network->Showing(), eng::AdNetwork::FullScreen::RewardedInterstitial);
    network->ForceReward();
    Frames(2);
    EXPECT_TRUE(flight->Enabled());
    EXPECT_FALSE(GameManager::Chopperget);
}

TEST_F(AdBindingTest, ClosingWithoutTheRewardCancelsTheHelicopterRequest) {
    Load();
    gm->Drive_Chopper();
    ASSERT_TRUE(GameManager::Chopperget);
    Frames(1);
    // Closing with no reward before it takes the other path: the pending request is dropped and
    // flight stays off.
    network->CloseAll();
    Frames(2);
    EXPECT_FALSE(GameManager::Chopperget);
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(AdBindingTest, NoFillShowsTheNoConnectionPanel) {
    // Fill is switched off before the load time passes; otherwise an advert would be ready and
    // Drive would show it instead of the panel.
    network->SetFill(false);
    Load();
    des->TriggerEntered(*quad);
    des->Drive();
    EXPECT_TRUE(gm->NoInternet_Panel->ActiveSelf());
    EXPECT_EQ(network->Showing(), eng::AdNetwork::FullScreen::None);
}

// Puts the controller on the car and the camera on a separate rig. The camera is never handed to
// the service, which has to find it in the scene.
class CarBindingTest : public GameFixture {
protected:
    void SetUp() override {
        CarControllerService::SetInstance(nullptr);
        car = MakeVehicle("KitCar", "Car");
        controller = car->AddComponent<eng::CarController>();
        Object* rig = Make("Rig");
        camera = rig->AddComponent<eng::CarCamera>();
        Run(0.2);
    }
    Object* car = nullptr;
    eng::CarController* controller = nullptr;
    eng::CarCamera* camera = nullptr;
    CarControllerService& service() { return CarControllerService::Instance(); }
};

// The engine and the enabled flag are switched both ways, so neither result can come from the
// controller's starting state.
TEST_F(CarBindingTest, EngineControllerAndSound) {
    service().EngineOff(*car);
    EXPECT_FALSE(controller->EngineRunning());
    service().EngineOn(*car);
    EXPECT_TRUE(controller->EngineRunning());
    service().SetControllerEnabled(*car, false);
    EXPECT_FALSE(controller->Enabled());
    service().SetControllerEnabled(*car, true);
    EXPECT_TRUE(controller->Enabled());
    service().SetEngineSoundVolumes(*car, 0.2f, 0.02f, 0.4f);
    EXPECT_FLOAT_EQ(controller->idleVolume, 0.2f);
    EXPECT_FLOAT_EQ(controller->minVolume, 0.02f);
    EXPECT_FLOAT_EQ(controller->maxVolume, 0.4f);
}

TEST_F(CarBindingTest, CameraFollowsTheTargetAtTheOffset) {
    service().SetCameraTarget(*car);
    service().SetCameraOffset(6.0f, 1.5f);
    // The service is given the car's object, but the camera ends up holding that car's
    // CarController.
    EXPECT_EQ(camera->target.Get(), controller);
    EXPECT_FLOAT_EQ(camera->distance, 6.0f);
    EXPECT_FLOAT_EQ(camera->height, 1.5f);
}

TEST_F(CarBindingTest, TouchModeIsProcessWide) {
    // Two different modes are tried, so a value that happened to be set already cannot satisfy
    // both checks.
    for (int mode : {2, 0}) {
        service().SetTouchControlMode(mode);
        EXPECT_EQ(eng::TouchControls::Mode(), mode);
    }
}

// A vehicle with no controller is an error that reaches the caller as an exception, not a call
// that is quietly ignored.
TEST_F(CarBindingTest, VehicleWithoutAControllerEndsTheCaller) {
    Object* bare = Make("Bare");
    EXPECT_THROW(service().EngineOn(*bare), eng::MissingReference);
    EXPECT_THROW(service().SetControllerEnabled(*bare, true), eng::MissingReference);
}
