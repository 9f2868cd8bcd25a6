/*
 * Checks the preference keys against the engine's store: how an indexed key is spelled, what a key
 * that was never stored reads as, and how a running total is read, raised and written back. The
 * tests share one process-wide store, so a value written by one is still there for the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PrefStore.h"
#include "game/rewards/PrefKeys.h"

TEST(PrefKeysTest, FamilyKeysAppendTheIndexWithoutLeadingZeros) {
    struct Case {
        const PrefKeys::Key& prefix;
        int index;
        const char* key;
    } cases[] = {{PrefKeys::ButtonState, 0, "ButtonState0"},
                 {PrefKeys::ButtonState, 12, "ButtonState12"},
                 {PrefKeys::Vehicle, 4, "Vehicle4"},
                 {PrefKeys::RewardTime, 3, "RewardTime3"},
                 {PrefKeys::RewardClaimed, 10, "RewardClaimed10"}};
    for (auto& c : cases) EXPECT_EQ(std::string_view(PrefKeys::Family(c.prefix, c.index)), c.key);
}

TEST(PrefKeysTest, AbsentKeysReadTheirAbsentValue) {
    const eng::PrefStore& shared = eng::PrefStore::Instance();  // in memory, fresh in this process
    for (const auto& key : PrefKeys::All) {
        // Family prefixes are not complete keys, and a key that is already stored can no longer
        // show its absent value.
        if (key.kind != PrefKeys::Kind::Int || key.family || shared.HasKey(key.name)) continue;
        EXPECT_EQ(PrefKeys::ReadInt(key), std::string(key.name) == "ExtraButtonInteractable" ? 1 : 0) << key.name;
    }
}

TEST(PrefKeysTest, TotalsAreReadAddedAndWrittenBack) {
    eng::PrefStore& store = eng::PrefStore::Instance();
    store.SetInt("totalscore", 250);
    EXPECT_EQ(PrefKeys::AddToTotal(PrefKeys::totalscore, 100), 350);
    EXPECT_EQ(store.GetInt("totalscore"), 350);
    // The three totals are separate keys.
    store.SetInt("TotalCash", 0);
    store.SetInt("totalcash", 0);
    // Names differing only in case must not meet.
    PrefKeys::AddToTotal(PrefKeys::totalcash, 500);
    EXPECT_EQ(store.GetInt("TotalCash"), 0);
    EXPECT_EQ(store.GetInt("totalcash"), 500);
    EXPECT_EQ(store.GetInt("totalscore"), 350);
}
