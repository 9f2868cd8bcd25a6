// The first-run flow and the profile screen: privacy notice, start bonus, avatar choice, saving.
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Canvas.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/Profile.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture starts with an empty preference store that lasts for the whole test. Building the
// scene again within a test therefore acts as a restart of the game with its saved state kept.
class ProfileTest : public MenuFixture {
protected:
    // One start of the main menu scene with the profile screen.
    void StartMenu() {
        // Objects of the previous start are gone after this; `menu`, `profile`, `pics` and the
        // rest then point into the new scene.
        NewScene();
        BuildMenu();
        BuildProfile();
        Activate();
        Frames(1);
    }
    // The default of -1 tells a key that was never written from a stored 0.
    static int Int(const char* key, int absent = -1) { return eng::PrefStore::Instance().GetInt(key, absent); }
    static void SetInt(const char* key, int v) { eng::PrefStore::Instance().SetInt(key, v); }
};

TEST_F(ProfileTest, FreshInstallShowsThePrivacyNoticeAndGrantsTheBonus) {
    StartMenu();
    EXPECT_TRUE(privacy->ActiveSelf());
    EXPECT_EQ(Int("TotalCash"), 700);
    EXPECT_EQ(ShownOf(pics), std::vector<int>{0});
    EXPECT_FALSE(Shown(kHome));
    EXPECT_EQ(Int("Oncee"), -1);  // not written before the first save
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_FALSE(saveButton->ActiveSelf());
}

TEST_F(ProfileTest, EveryStartBeforeTheFirstSaveGrantsTheBonusAgain) {
    StartMenu();
    StartMenu();
    // The bonus is added to the stored cash, and no save happens in between: 700, then 1400, then
    // 2100.
    EXPECT_EQ(Int("TotalCash"), 1400);
    StartMenu();
    EXPECT_EQ(Int("TotalCash"), 2100);
    EXPECT_TRUE(privacy->ActiveSelf());
}

TEST_F(ProfileTest, ReturningPlayerGoesStraightHome) {
    // Stored before Activate, because the start-up callbacks choose between first run and
    // returning player by this key.
    SetInt("Oncee", 1);
    SetInt("TotalCash", 700);
    SetInt("Profile", 2);
    NewScene();
    BuildMenu();
    BuildProfile();
    privacy->SetActive(true);  // whatever the scene gave it
    Activate();
    Frames(1);
    // The whole call list is compared, so any further advert call would fail too.
    EXPECT_EQ(ads.calls, Lines{"HideBanner TopLeft"});
    EXPECT_FALSE(privacy->ActiveSelf());
    EXPECT_TRUE(Shown(kHome));
    EXPECT_EQ(Int("TotalCash"), 700);
    EXPECT_EQ(ShownOf(pics), std::vector<int>{2});
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{2});
}

TEST_F(ProfileTest, StoredProfileOutsideThePicturesShowsNoneAndStartUpStillRuns) {
    // BuildProfile makes four pictures, 0 to 3, so 4 and -1 are the nearest values outside on
    // either side.
    for (int stored : {4, -1}) {
        // Without this, cash from the first pass would carry over and the second would end at
        // 1400.
        eng::PrefStore::Instance().ForgetAllForTest();
        SetInt("Profile", stored);
        StartMenu();
        EXPECT_TRUE(ShownOf(pics).empty()) << stored;
        EXPECT_TRUE(privacy->ActiveSelf()) << stored;
        EXPECT_EQ(Int("TotalCash"), 700) << stored;
    }
    // Covers both passes: a script cut short by a missing reference would have logged a warning.
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ProfileTest, ChoosingAPictureStoresItAtOnceAndTheHomeAvatarFollows) {
    StartMenu();
    timeline.clear();
    profile->Select_Profile(2);
    EXPECT_EQ(ShownOf(pics), std::vector<int>{2});
    EXPECT_EQ(Int("Profile"), 2);
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{2});
    EXPECT_TRUE(profile->img);
    // Leaving without saving keeps the choice: the next start shows it.
    StartMenu();
    EXPECT_EQ(ShownOf(pics), std::vector<int>{2});
    EXPECT_EQ(ShownOf(avatars), std::vector<int>{2});
}

TEST_F(ProfileTest, PictureOutsideTheScreenIsNotStored) {
    StartMenu();
    // A valid choice comes first, so a refused call that still wrote something would show against
    // the known 1.
    profile->Select_Profile(1);
    for (int nbr : {4, -1, 100}) {
        // Cleared on each pass, so the single warning counted below belongs to this call alone.
        log.clear();
        // False means the handler was ended by a missing reference; the checks below show that
        // this happens before the choice is stored or the avatar changes.
        EXPECT_FALSE(eng::World::Guard(profile, "Select_Profile", [&] { profile->Select_Profile(nbr); })) << nbr;
        EXPECT_EQ(Int("Profile"), 1) << nbr;
        EXPECT_EQ(ShownOf(avatars), std::vector<int>{1}) << nbr;
        EXPECT_EQ(Warnings().size(), 1u) << nbr;
    }
}

TEST_F(ProfileTest, SaveButtonComesBackEveryFrameOnceAPictureIsChosen) {
    StartMenu();
    Frames(3);
    EXPECT_FALSE(saveButton->ActiveSelf());
    profile->Select_Profile(0);
    Frames(1);
    EXPECT_TRUE(saveButton->ActiveSelf());
    for (int i = 0; i < 3; ++i) {
        saveButton->SetActive(false);
        Frames(1);
        EXPECT_TRUE(saveButton->ActiveSelf()) << i;
    }
}

TEST_F(ProfileTest, FirstSaveLeadsToTheFirstDailyRewardThenTheInterstitial) {
    StartMenu();
    // Opened by hand, since the scene starts with only the entry loading screen open. A probe
    // records changes only, so "hide 0" needs a panel that was shown.
    panels[kProfile]->SetActive(true);
    timeline.clear();
    // Evaluated at each screen change, which ties the saved state to the order: the camera comes
    // on while Oncee is still 0, and panel 8 opens once it is 1. The canvas has already switched
    // mode by the first entry.
    timelineTag = [this] {
        return " mode=" + std::to_string(canvas->renderMode) + " Oncee=" + std::to_string(Int("Oncee", 0));
    };
    profile->Save();
    EXPECT_EQ(Screens(), (Lines{"show rewardCam mode=1 Oncee=0", "show 8 mode=1 Oncee=1", "hide 0 mode=1 Oncee=1",
                                "ShowInterstitial"}));
    EXPECT_EQ(Int("Oncee"), 1);
    EXPECT_EQ(canvas->renderMode, eng::Canvas::ScreenSpaceCamera);
}

TEST_F(ProfileTest, LaterSavesGoBackHomeWithoutAnInterstitial) {
    StartMenu();
    panels[kProfile]->SetActive(true);
    profile->Save();  // the first
    for (int i = 0; i < 2; ++i) {
        // Undoes what the last save left, so that the next one has real changes to record. The
        // timeline is cleared afterwards because these calls write to it as well.
        panels[kLoadingReward]->SetActive(false);
        panels[kLoadingHome]->SetActive(false);
        panels[kProfile]->SetActive(true);
        rewardCam->SetActive(false);
        canvas->renderMode = eng::Canvas::ScreenSpaceOverlay;
        timeline.clear();
        profile->Save();
        EXPECT_EQ(Screens(), (Lines{"HideBanner TopLeft", "show 9", "hide 0"})) << i;
        EXPECT_EQ(canvas->renderMode, eng::Canvas::ScreenSpaceOverlay);
    }
    // Counts over the whole test: the one interstitial comes from the first save.
    EXPECT_EQ(ads.Count("ShowInterstitial"), 1);
}

TEST_F(ProfileTest, ReturningPlayersSaveGoesBackHome) {
    // Here the first save lies in an earlier run, so the way home depends on the stored key and
    // not on a save made in this session.
    SetInt("Oncee", 1);
    StartMenu();
    panels[kProfile]->SetActive(true);
    timeline.clear();
    profile->Save();
    EXPECT_EQ(Screens(), (Lines{"HideBanner TopLeft", "show 9", "hide 0"}));
    EXPECT_EQ(Int("Oncee"), 1);
}

TEST_F(ProfileTest, CanvasWithoutItsCanvasComponentStopsTheFirstSaveBeforeAnyChange) {
    StartMenu();
    panels[kProfile]->SetActive(true);
    // Swapped after start-up, so only the save meets the object without a Canvas. The empty screen
    // list and unset Oncee show that the component is needed before the camera, panels or store
    // are touched.
    menu->canvas = Make("Bare");
    timeline.clear();
    EXPECT_FALSE(eng::World::Guard(profile, "Save", [&] { profile->Save(); }));
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(Int("Oncee", 0), 0);
}

}  // namespace
