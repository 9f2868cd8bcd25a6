// The garage: start-up, browsing with the arrows, owned and locked vehicles, unlocking, choosing.
#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/kit/anim/Spinner.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/VehicleSelection.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

using eng::Object;
using Lines = std::vector<std::string>;

// Shared steps for the garage tests. A vehicle counts as owned when the integer stored under its
// key is exactly 1, so a test sets up ownership by writing the store, and reads it back the same
// way after a purchase.
class GarageTest : public MenuFixture {
protected:
    // The menu with the garage open; the garage starts in the first frame.
    void Open(int vehicleCount = 5, int nameCount = 0) {
        // Both parts are built before Activate, and the single frame then runs the garage's
        // start-up. Whatever start-up reads, such as stored ownership and
        // VehicleSelection::_index, must therefore be set before Open is called.
        BuildMenu();
        BuildGarage(vehicleCount, nameCount);
        Activate();
        Frames(1);
        // Start-up may already have recorded entries; dropping them lets a test compare the
        // complete list with what its own presses caused.
        ads.calls.clear();
        timeline.clear();
    }
    static void Own(int index) { eng::PrefStore::Instance().SetInt("Vehicle" + std::to_string(index), 1); }
    static bool Owned(int index) { return eng::PrefStore::Instance().GetInt("Vehicle" + std::to_string(index)) == 1; }
    // The vehicle must carry a Spinner, since the component is used without a check; the test with
    // a plain vehicle therefore does not call this for index 1.
    bool Turning(int index) const {
        return vehicles[static_cast<size_t>(index)]->GetComponent<eng::Spinner>()->Enabled();
    }
    // The display shows vehicle `index` as owned or locked.
    void ExpectShowing(int index, bool owned) {
        // Comparing with a one-element list also catches the previous vehicle being left visible
        // beside the new one.
        EXPECT_EQ(ShownOf(vehicles), std::vector<int>{index});
        EXPECT_TRUE(Turning(index));
        EXPECT_EQ(price->text, owned ? "Owned" : "Locked");
        // The lock and the buy button appear together and the select button is their opposite, so
        // a locked vehicle can never be selected from this display.
        EXPECT_EQ(lockImage->ActiveSelf(), !owned);
        EXPECT_EQ(buyButton->ActiveSelf(), !owned);
        EXPECT_EQ(selectButton->ActiveSelf(), owned);
    }
};

TEST_F(GarageTest, StartUp) {
    // A 5 would not count as owned, so the later check for 1 shows that start-up overwrites the
    // stored value for the first vehicle rather than filling it in only when absent.
    eng::PrefStore::Instance().SetInt("Vehicle0", 5);
    BuildMenu();
    BuildGarage();
    Activate();
    // These values go in after activation but before the first frame, so start-up is what has to
    // restore the time scale. The arrows are set the opposite way to what browsing gives at index
    // 0 (left hidden, right shown), so start-up touching them would be noticed.
    eng::Time::timeScale = 0.0f;
    btnLeft->SetActive(true);
    btnRight->SetActive(false);
    Frames(1);
    EXPECT_EQ(VehicleSelection::instance.Get(), garage);
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    EXPECT_TRUE(eng::Device::screenNeverSleeps);
    EXPECT_EQ(eng::PrefStore::Instance().GetInt("Vehicle0"), 1);
    ExpectShowing(0, true);
    // Only the shown vehicle turns; the hidden ones must have their turntables off from the
    // beginning.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(Turning(i)) << i;
    // The arrows keep the state the scene gave them.
    EXPECT_TRUE(btnLeft->ActiveSelf());
    EXPECT_FALSE(btnRight->ActiveSelf());
    EXPECT_FALSE(VehicleSelection::Carunlock);
}

TEST_F(GarageTest, ReturnFromGameplayShowsTheVehicleChosenBefore) {
    // The index is static, so it outlives the scene and start-up shows vehicle 2 instead of the
    // first.
    VehicleSelection::_index = 2;
    Open();
    ExpectShowing(2, false);
    // Ownership is written while the old garage is still open, and the index is not set again. The
    // second garage must pick up the new ownership from the store and the index from the static.
    Own(2);
    NewScene();
    Open();
    ExpectShowing(2, true);
}

TEST_F(GarageTest, OnlyAStoredOneMeansOwned) {
    // Near misses for ownership: a larger integer, a negative one, and 1.0 stored as a float. None
    // of them equals the integer 1, so all three vehicles stay locked.
    eng::PrefStore::Instance().SetInt("Vehicle1", 2);
    eng::PrefStore::Instance().SetInt("Vehicle2", -1);
    eng::PrefStore::Instance().SetFloat("Vehicle3", 1.0f);
    Open();
    for (int i = 1; i <= 3; ++i) {
        garage->Right();
        ExpectShowing(i, false);
    }
}

TEST_F(GarageTest, InstanceIsAbsentOnceTheGarageIsGone) {
    Open();
    ASSERT_TRUE(VehicleSelection::instance);
    // Replacing the scene destroys the garage, and the static handle must then test false instead
    // of keeping a stale object.
    NewScene();
    EXPECT_FALSE(VehicleSelection::instance);
}

// ---- Arrows ---------------------------------------------------------------------------------

enum class Press { Left, Right };

// One press of an arrow. The state before the press is part of the case because some presses leave
// an arrow as it was, and the expected result then depends on where it started.
struct ArrowCase {
    const char* name;
    int vehicles;
    int from;
    Press press;
    bool leftBefore, rightBefore;  // the arrows' state before the press
    int to;
    bool left, right;  // after it
};

class GarageArrows : public GarageTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(GarageArrows, MoveTheIndexAndSetTheArrows) {
    const ArrowCase& c = GetParam();
    VehicleSelection::_index = c.from;
    Open(c.vehicles);
    // Set after Open, so the case's arrow states are the ones in force when the button is pressed,
    // whatever happened at start-up.
    btnLeft->SetActive(c.leftBefore);
    btnRight->SetActive(c.rightBefore);
    // With every turntable stopped first, the check in ExpectShowing proves that this press
    // started the right one. That includes presses at either end, where the index stays but the
    // display is still refreshed.
    for (auto* v : vehicles) v->GetComponent<eng::Spinner>()->SetEnabled(false);
    EXPECT_TRUE(Call(garage, c.press == Press::Left ? &VehicleSelection::Left : &VehicleSelection::Right));
    EXPECT_EQ(VehicleSelection::_index, c.to);
    EXPECT_EQ(btnLeft->ActiveSelf(), c.left);
    EXPECT_EQ(btnRight->ActiveSelf(), c.right);
    // Nothing is marked as owned here, so the first vehicle, which start-up grants, is the only
    // one expected to be owned.
    ExpectShowing(c.to, c.to == 0);
    EXPECT_TRUE(Warnings().empty());
}

// Arrows that start hidden show which ones a press touches. Going left from 2 to 1 with both
// hidden brings back the right arrow only. Pressing right on the last of three leaves the left
// arrow hidden, while the same press on the last of five shows it.
INSTANTIATE_TEST_SUITE_P(Cases, GarageArrows,
                         ::testing::Values(
                             // five vehicles: the right arrow hides on the last one, the left one on the first
                             ArrowCase{"FiveRightToThree", 5, 2, Press::Right, true, true, 3, true, true},
                             ArrowCase{"FiveRightToLast", 5, 3, Press::Right, true, true, 4, true, false},
                             ArrowCase{"FiveRightAtLast", 5, 4, Press::Right, false, true, 4, true, false},
                             ArrowCase{"FiveRightFromFirst", 5, 0, Press::Right, false, true, 1, true, true},
                             ArrowCase{"FiveLeftToFirst", 5, 1, Press::Left, true, false, 0, false, true},
                             ArrowCase{"FiveLeftAtFirst", 5, 0, Press::Left, true, false, 0, false, true},
                             ArrowCase{"FiveLeftFromLast", 5, 4, Press::Left, true, false, 3, true, true},
                             ArrowCase{"FiveLeftKeepsTheLeftArrow", 5, 2, Press::Left, false, false, 1, false, true},
                             // seven: the right arrow hides at index 4 all the same
                             ArrowCase{"SevenRightToFour", 7, 3, Press::Right, true, true, 4, true, false},
                             ArrowCase{"SevenRightToFive", 7, 4, Press::Right, true, true, 5, true, false},
                             ArrowCase{"SevenRightAtLast", 7, 6, Press::Right, true, true, 6, true, false},
                             // three: it never hides, and the last index stays
                             ArrowCase{"ThreeRightToLast", 3, 1, Press::Right, true, true, 2, true, true},
                             ArrowCase{"ThreeRightAtLast", 3, 2, Press::Right, false, true, 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageTest, BrowsingThroughEveryVehicleAndBack) {
    Own(3);
    Open(5);
    std::vector<int> seen;
    // Six presses for five vehicles: the index goes 1, 2, 3, 4 and then holds at 4 twice instead
    // of wrapping round or running past the end.
    for (int i = 0; i < 6; ++i) {
        garage->Right();
        seen.push_back(VehicleSelection::_index);
        ExpectShowing(VehicleSelection::_index, VehicleSelection::_index == 0 || VehicleSelection::_index == 3);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    // The same surplus on the way back: from 4 down to 0 takes four presses, and the last two must
    // leave the index at 0.
    for (int i = 0; i < 6; ++i) garage->Left();
    EXPECT_EQ(VehicleSelection::_index, 0);
    EXPECT_FALSE(btnLeft->ActiveSelf());
    EXPECT_TRUE(btnRight->ActiveSelf());
}

TEST_F(GarageTest, NameLabelFollowsTheShownVehicle) {
    Open(5, 5);
    EXPECT_EQ(ShownOf(names), std::vector<int>{0});
    garage->Right();
    garage->Right();
    EXPECT_EQ(ShownOf(names), std::vector<int>{2});
    garage->Left();
    EXPECT_EQ(ShownOf(names), std::vector<int>{1});
}

TEST_F(GarageTest, FewerNameLabelsThanVehiclesIsFine) {
    Open(5, 2);
    garage->Right();
    garage->Right();
    // Index 2 has no label when there are only two. The label of vehicle 1 must still be hidden,
    // and the missing one is skipped without a warning.
    EXPECT_TRUE(ShownOf(names).empty());
    ExpectShowing(2, false);
    EXPECT_TRUE(Warnings().empty());
}

// ---- Unlocking, buying, selecting -----------------------------------------------------------

TEST_F(GarageTest, UnlockOnAnOwnedVehicleChangesNothing) {
    Open();
    garage->Unlock_Car();
    EXPECT_FALSE(VehicleSelection::Carunlock);
    // An owned vehicle ends the request before the adverts are even asked whether one is loaded.
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_FALSE(noConnection->ActiveSelf());
    ExpectShowing(0, true);
}

struct UnlockCase {
    const char* name;
    bool advertReady;
    Lines calls;
    bool noConnectionShown;
};

class GarageUnlock : public GarageTest, public ::testing::WithParamInterface<UnlockCase> {};

// Covers the request only. The reward itself is never delivered here, so the vehicle has to stay
// locked in both cases.
TEST_P(GarageUnlock, LockedVehicleAsksForARewardedAdvert) {
    const UnlockCase& c = GetParam();
    Open();
    garage->Right();
    ads.rewardedLoaded = c.advertReady;
    garage->Unlock_Car();
    // The flag is raised whether or not an advert is ready, so on its own it does not mean that
    // one was shown.
    EXPECT_TRUE(VehicleSelection::Carunlock);
    EXPECT_EQ(ads.calls, c.calls);
    EXPECT_EQ(noConnection->ActiveSelf(), c.noConnectionShown);
    EXPECT_FALSE(Owned(1));  // only the reward unlocks it
    ExpectShowing(1, false);
}

// The lists are compared in order: readiness is asked first, and the advert is shown only on a
// yes. On a no, the connection panel appears instead.
INSTANTIATE_TEST_SUITE_P(
    Adverts, GarageUnlock,
    ::testing::Values(UnlockCase{"NoAdvertReady", false, {"IsRewardedInterstitialLoaded"}, true},
                      UnlockCase{
                          "AdvertReady", true, {"IsRewardedInterstitialLoaded", "ShowRewardedInterstitial"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageTest, CarunlockStaysSetOnceRequested) {
    Open();
    garage->Right();
    garage->Unlock_Car();
    garage->Left();
    // This press has nothing to unlock, and it must not clear the flag left by the earlier request
    // for vehicle 1.
    garage->Unlock_Car();  // on the owned first vehicle
    EXPECT_TRUE(VehicleSelection::Carunlock);
}

TEST_F(GarageTest, BuyOwnsTheShownVehicleAndRefreshes) {
    Open();
    garage->Right();
    garage->Right();
    ExpectShowing(2, false);
    // Buying writes the ownership straight away with no advert involved, and the display changes
    // without another arrow press.
    garage->Buy();
    EXPECT_TRUE(Owned(2));
    // Vehicle 1 was only passed on the way, so its key must stay unset.
    EXPECT_FALSE(Owned(1));
    ExpectShowing(2, true);
    garage->Unlock_Car();  // owned now: nothing to unlock
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(GarageTest, SelectGoesOnToTheModeSelection) {
    Own(1);
    Open();
    garage->Right();
    timeline.clear();
    garage->Select();
    EXPECT_EQ(timeline, (Lines{"hide 7", "show 3"}));
    // Selecting leaves the index alone; it is how the choice is kept for a later garage.
    EXPECT_EQ(VehicleSelection::_index, 1);
}

TEST_F(GarageTest, VehicleWithoutTurntableWarnsAndTheRestOfTheDisplayIsSet) {
    BuildMenu();
    BuildGarage(2);
    Object* plain = Make("Plain", nullptr, false);
    garage->Vehicle[1] = plain;
    // The garage and the fixture hold separate lists, so both get the replacement; otherwise the
    // fixture would still refer to the vehicle no longer in use.
    vehicles[1] = plain;
    Activate();
    Frames(1);
    // Drops start-up messages so that the count of one warning below belongs to the press.
    log.clear();
    // The press is reported as failed, yet the index has already moved to 1: the step happens
    // before the missing Spinner is reached and is not undone.
    EXPECT_FALSE(Call(garage, &VehicleSelection::Right, "Right"));
    EXPECT_EQ(VehicleSelection::_index, 1);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Plain#Spinner"), std::string::npos) << Warnings()[0];
}

}  // namespace
