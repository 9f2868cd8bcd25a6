/*
 * Calls the reward callback against the driving scene and a small garage, and checks which pending
 * outcomes it runs. Requests are left beforehand in statics and by entering vehicles: a garage
 * unlock, a helicopter, a quad bike, a car. The first two take effect within the call, while the
 * quad bike seats the player after one second and the car after six, so those tests run frames
 * before they look. Unlock and helicopter requests are used up by the reward or dropped when the
 * advert closes, so a later reward cannot repeat them.
 */
#include "engine/kit/anim/Spinner.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/rewards/OnUserEarnedReward.h"
#include "game/rewards/PrefKeys.h"
#include "tests/game/GameFixture.h"

using eng::Object;

class RewardHookTest : public GameFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();  // warnings name the script by its registered type
        // Carunlock and _index are static and would carry over into the next test, so they are
        // reset here and again in TearDown.
        VehicleSelection::ResetStatics();
        Run(0.2);  // past the scene start and the controllers switched off at 0.1 s
        // Drops whatever was recorded during start-up, so an empty list later means that the
        // reward caused no call.
        cars.calls.clear();
    }
    void TearDown() override { VehicleSelection::ResetStatics(); }

    // A garage of three vehicles showing vehicle `shown`; only vehicle 0 is owned.
    VehicleSelection* MakeGarage(int shown) {
        // Ownership lives in the process-wide store, so it is written here and not assumed.
        for (int i = 1; i < 3; ++i) SetOwned(i, false);
        garageRoot = Make("Garage");
        VehicleSelection* g = garageRoot->AddComponent<VehicleSelection>();
        g->Vehicle.Resize(3);
        for (int i = 0; i < 3; ++i) {
            Object* v = Make("Model" + std::to_string(i), garageRoot, false);
            v->AddComponent<eng::Spinner>()->SetEnabled(false);
            g->Vehicle[i] = v;
        }
        g->price = Make("Price", garageRoot)->AddComponent<eng::Text>();
        g->lockImage = Make("Lock", garageRoot);
        g->buyButton = Make("Buy", garageRoot);
        g->selectButton = Make("Select", garageRoot);
        g->BtnLeft = Make("Left", garageRoot);
        g->BtnRight = Make("Right", garageRoot);
        g->NoInteret_Panel = Make("NoAdvert", garageRoot, false);
        // Set before the first frame, because the garage shows the vehicle at _index when it
        // starts.
        VehicleSelection::_index = shown;
        Frames(1);  // the garage starts
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_EQ(VehicleSelection::instance.Get(), g);
        return g;
    }
    static bool Owned(int i) {
        return eng::PrefStore::Instance().GetInt(PrefKeys::Family(PrefKeys::Vehicle, i), 0) == 1;
    }
    static void SetOwned(int i, bool owned) {
        eng::PrefStore::Instance().SetInt(PrefKeys::Family(PrefKeys::Vehicle, i), owned ? 1 : 0);
    }

    Object* garageRoot = nullptr;
};

TEST_F(RewardHookTest, NothingPendingDoesNothing) {
    OnUserEarnedReward();
    // Seven seconds outlast the longest seating, so an outcome that comes late would be noticed
    // too.
    Run(7);
    EXPECT_TRUE(cars.calls.empty());
    EXPECT_TRUE(character->ActiveSelf());
}

TEST_F(RewardHookTest, RewardSeatsThePlayerInTheParkedCar) {
    ads.rewardedLoaded = true;
    // The fake advert grants the reward from inside the show call, so the callback runs before
    // Drive returns.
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
    // The frame lets the destruction take effect before the reward arrives.
    Frames(1);
    OnUserEarnedReward();
    EXPECT_TRUE(flight->Enabled());  // helicopter boarded at once
    Run(7);
    EXPECT_EQ(character->Parent(), quad);  // quad bike boarded; no car seating took it back
    for (auto& c : cars.calls) EXPECT_EQ(c.find("Parked2"), std::string::npos) << c;
}

TEST_F(RewardHookTest, FlagsNotSetMeanNoOutcome) {
    DriveExitSys::currentCar = parked;  // record without the flag
    // Both records are written directly and not through TriggerEntered, so the reward finds
    // vehicles but no request for them.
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
    // Leaving the helicopter turns its flight off, so the last check can tell a second boarding
    // from the first.
    gm->Exit_Chopper();
    OnUserEarnedReward();  // a later reward for something else does not board it again
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(RewardHookTest, ClosingWithoutARewardCancelsTheHelicopterRequest) {
    gm->Drive_Chopper();
    EXPECT_TRUE(GameManager::Chopperget);
    OnRewardedAdClosed();
    EXPECT_FALSE(GameManager::Chopperget);
    // With the request dropped, even a real reward has nothing left to board.
    OnUserEarnedReward();
    EXPECT_FALSE(flight->Enabled());
}

// One reward can carry several outcomes. A helicopter boarding that breaks off part way must not
// stop the quad bike's seating.
TEST_F(RewardHookTest, MissingReferenceInOneOutcomeLeavesTheOthers) {
    GameManager::Chopperget = true;
    gm->Chopper_Controller = nullptr;  // ChopperDrive stops at step 6
    des->TriggerEntered(*quad);
    OnUserEarnedReward();
    EXPECT_TRUE(flight->Enabled());  // steps before stay done
    EXPECT_TRUE(character->ActiveSelf());
    Run(1.1);
    EXPECT_EQ(character->Parent(), quad);
}

TEST_F(RewardHookTest, SceneGoneMeansNoTargets) {
    des->TriggerEntered(*parked);
    des->TriggerEntered(*quad);
    GameManager::Chopperget = true;
    // The static references outlast the scene but test false once their objects are gone, which a
    // raw pointer would not do.
    world->Clear();
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_FALSE(DriveExitSys::currentCar);
    OnUserEarnedReward();  // must not reach anything
    EXPECT_TRUE(cars.calls.empty());
}

// ---- the garage unlock ----

TEST_F(RewardHookTest, RewardInTheGarageOnlyUnlocksTheShownVehicle) {
    VehicleSelection* garage = MakeGarage(1);
    ASSERT_EQ(garage->price->text, "Locked");
    ads.rewardedLoaded = true;
    ads.onShowRewarded = [] { OnUserEarnedReward(); };
    // Raises Carunlock and shows the advert. The fake answers at once, so the purchase is finished
    // when this returns.
    garage->Unlock_Car();
    EXPECT_TRUE(Owned(1));
    EXPECT_FALSE(Owned(2));
    EXPECT_EQ(garage->price->text, "Owned");
    EXPECT_TRUE(garage->selectButton->ActiveSelf());
    EXPECT_FALSE(VehicleSelection::Carunlock);
    Run(7);
    EXPECT_TRUE(cars.calls.empty());  // no boarding of any kind
    EXPECT_TRUE(character->ActiveSelf());
    EXPECT_EQ(character->Parent(), nullptr);
    EXPECT_FALSE(flight->Enabled());
}

TEST_F(RewardHookTest, UnlockRunsOnceAndALaterRewardLeavesTheGarageAlone) {
    VehicleSelection* garage = MakeGarage(1);
    VehicleSelection::Carunlock = true;
    OnUserEarnedReward();
    ASSERT_TRUE(Owned(1));
    // Moves _index from 1 to 2, where a request left standing would unlock a second vehicle.
    garage->Right();  // on to the next locked vehicle
    ASSERT_EQ(VehicleSelection::_index, 2);
    des->TriggerEntered(*quad);
    OnUserEarnedReward();  // a reward for the quad bike
    EXPECT_FALSE(Owned(2));
    EXPECT_EQ(garage->price->text, "Locked");
    Run(1.1);
    EXPECT_EQ(character->Parent(), quad);
}

TEST_F(RewardHookTest, ClosingWithoutARewardCancelsTheUnlock) {
    VehicleSelection* garage = MakeGarage(1);
    ads.rewardedLoaded = true;
    // No onShowRewarded is set here, so the advert grants nothing and the request stays up until
    // the close.
    garage->Unlock_Car();  // the advert shows, the player closes it early
    ASSERT_TRUE(VehicleSelection::Carunlock);
    OnRewardedAdClosed();
    EXPECT_FALSE(VehicleSelection::Carunlock);
    OnUserEarnedReward();
    EXPECT_FALSE(Owned(1));
}

TEST_F(RewardHookTest, GarageGoneSkipsTheUnlockAndRunsTheRest) {
    MakeGarage(1);
    VehicleSelection::Carunlock = true;  // asked in the menu, no advert was ready
    world->Destroy(garageRoot);          // the menu scene is gone
    Frames(1);
    ASSERT_FALSE(VehicleSelection::instance);
    des->TriggerEntered(*quad);
    GameManager::Chopperget = true;
    OnUserEarnedReward();
    // The request is used up even with no garage to serve it. Otherwise a garage opened later
    // would be unlocked by an unrelated reward.
    EXPECT_FALSE(VehicleSelection::Carunlock);
    EXPECT_FALSE(Owned(1));
    EXPECT_TRUE(flight->Enabled());
    Run(1.1);
    EXPECT_EQ(character->Parent(), quad);
    // A garage that is gone has to be noticed beforehand, not run into, which would log a missing
    // reference.
    for (auto& line : log) EXPECT_EQ(line.find("MissingReference"), std::string::npos) << line;
}

TEST_F(RewardHookTest, MissingReferenceInTheUnlockLeavesTheBoarding) {
    VehicleSelection* garage = MakeGarage(1);
    garage->price = nullptr;  // Buy stores the vehicle, then stops refreshing the view
    VehicleSelection::Carunlock = true;
    des->TriggerEntered(*parked);
    OnUserEarnedReward();
    EXPECT_TRUE(Owned(1));
    // Lowered although Buy broke off, so the next reward does not try the purchase again.
    EXPECT_FALSE(VehicleSelection::Carunlock);
    EXPECT_TRUE(HasLog("MissingReference in VehicleSelection.Buy: price is not set or no longer exists"));
    Run(6.1);
    EXPECT_EQ(character->Parent(), parked);
}
