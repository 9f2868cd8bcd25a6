#include "engine/kit/flight/HelicopterFlight.h"
#include "game/rewards/OnUserEarnedReward.h"
#include "tests/game/GameFixture.h"

using eng::Object;

class RewardHookTest : public GameFixture {
protected:
    void SetUp() override {
        Run(0.2);  // past the scene start and the controllers switched off at 0.1 s
        cars.calls.clear();
    }
};

TEST_F(RewardHookTest, NothingPendingDoesNothing) {
    OnUserEarnedReward();
    Run(7);
    EXPECT_TRUE(cars.calls.empty());
    EXPECT_TRUE(character->ActiveSelf());
}

TEST_F(RewardHookTest, RewardSeatsThePlayerInTheParkedCar) {
    ads.rewardedLoaded = true;
    ads.onShowRewarded = [] { OnUserEarnedReward(); };
    des->TriggerEntered(*parked);
    des->Drive();
    Run(6.1);
    EXPECT_EQ(character->Parent(), parked);
    EXPECT_TRUE(Child(parked, 0));
    EXPECT_FALSE(Child(parked, 6));
}

TEST_F(RewardHookTest, CarFirstThenQuadBike) {
    des->TriggerEntered(*parked);
    des->TriggerEntered(*quad);
    OnUserEarnedReward();
    Run(1.1);  // the quad bike boards after one second
    EXPECT_EQ(character->Parent(), quad);
    Run(5.1);  // the car's seating ends at six seconds and takes the character
    EXPECT_EQ(character->Parent(), parked);
    ASSERT_GE(cars.calls.size(), 2u);
    EXPECT_EQ(cars.calls.front(), "SetCameraTarget Quad");
    EXPECT_EQ(cars.calls[cars.calls.size() - 4], "SetCameraTarget Parked");
}

TEST_F(RewardHookTest, DestroyedCarIsSkippedAndTheOthersStillRun) {
    des->TriggerEntered(*parked2);
    des->TriggerEntered(*quad);
    GameManager::Chopperget = true;
    world->Destroy(parked2);
    Frames(1);
    OnUserEarnedReward();
    EXPECT_TRUE(flight->Enabled());  // helicopter boarded at once
    Run(7);
    EXPECT_EQ(character->Parent(), quad);  // quad bike boarded; no car seating took it back
    for (auto& c : cars.calls) EXPECT_EQ(c.find("Parked2"), std::string::npos) << c;
}

TEST_F(RewardHookTest, FlagsNotSetMeanNoOutcome) {
    DriveExitSys::currentCar = parked;  // record without the flag
    DriveExitSys::CurrentQaurd = quad;
    OnUserEarnedReward();
    Run(7);
    EXPECT_TRUE(cars.calls.empty());
}

TEST_F(RewardHookTest, HelicopterRequestRunsOnceThenLapses) {
    GameManager::Chopperget = true;
    OnUserEarnedReward();
    EXPECT_TRUE(flight->Enabled());
    EXPECT_FALSE(GameManager::Chopperget);
    gm->Exit_Chopper();
    OnUserEarnedReward();  // a later reward for something else does not board it again
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(RewardHookTest, ClosingWithoutARewardCancelsTheHelicopterRequest) {
    gm->Drive_Chopper();
    EXPECT_TRUE(GameManager::Chopperget);
    OnRewardedAdClosed();
    EXPECT_FALSE(GameManager::Chopperget);
    OnUserEarnedReward();
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(RewardHookTest, MissingReferenceInOneOutcomeLeavesTheOthers) {
    GameManager::Chopperget = true;
    gm->Chopper_Controller = nullptr;  // ChopperDrive stops at step 6
    des->TriggerEntered(*quad);
    OnUserEarnedReward();
    EXPECT_TRUE(flight->Enabled());    // steps before stay done
    EXPECT_TRUE(character->ActiveSelf());
    Run(1.1);
    EXPECT_EQ(character->Parent(), quad);
}

TEST_F(RewardHookTest, SceneGoneMeansNoTargets) {
    des->TriggerEntered(*parked);
    des->TriggerEntered(*quad);
    GameManager::Chopperget = true;
    world->Clear();
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_FALSE(DriveExitSys::currentCar);
    OnUserEarnedReward();  // must not reach anything
    EXPECT_TRUE(cars.calls.empty());
}
