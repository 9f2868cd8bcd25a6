// Flush() hands its writes to the writer thread without waking it when it is already looking
// for work: whatever the writer is doing, every flushed write still reaches the file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsTestSupport.h"

namespace {

using eng::PrefStore;
using namespace prefs_test;

// Waits (up to a generous deadline) for a value to show in the file, without touching the store.
bool ShowsUp(const std::string& db, const std::string& key, const std::string& value) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (DiskValue(db, key) == value) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(PrefStoreHandOver, AFlushReachesTheFileWithNoFurtherCallWhetherTheWriterSleptOrNot) {
    TempDir dir;
    PrefStore s(dir.Path());
    // The writer has had nothing to do since it started: the flush wakes it.
    s.SetInt("totalscore", 40);
    s.Flush();
    EXPECT_TRUE(ShowsUp(dir.File("prefs.db"), "totalscore", "40"));
    // Right after a commit it looks for work by itself.
    s.SetInt("totalscore", 41);
    s.SetString("LastSavedTime", "2026-12-22 23:00:49");
    s.Flush();
    EXPECT_TRUE(ShowsUp(dir.File("prefs.db"), "totalscore", "41"));
    EXPECT_TRUE(ShowsUp(dir.File("prefs.db"), "LastSavedTime", "2026-12-22 23:00:49"));
    EXPECT_EQ(s.PendingWrites(), 0);
}

TEST(PrefStoreHandOver, FlushesInQuickSuccessionKeepEveryKeyAndTheLastValue) {
    TempDir dir;
    PrefStore s(dir.Path());
    // Flushes come faster than the writer commits: lists join the one not yet taken.
    for (int r = 0; r < 300; ++r) {
        s.SetInt("CurrentDay", r % 7);
        s.SetInt("Round" + std::to_string(r % 25), r);
        s.Flush();
        if (r % 50 == 0) s.Tick(0.016f);
    }
    s.WaitForWriter();
    EXPECT_EQ(s.PendingWrites(), 0);
    EXPECT_EQ(DiskValue(dir.File("prefs.db"), "CurrentDay"), std::to_string(299 % 7));
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(DiskValue(dir.File("prefs.db"), "Round" + std::to_string(k)), std::to_string(275 + k)) << k;
}

TEST(PrefStoreHandOver, CloseRightAfterAFlushWritesIt) {
    TempDir dir;
    {
        PrefStore s(dir.Path());
        s.SetInt("Oncee", 1);
        s.Flush();
        s.SetInt("totalscore", 7);
        s.Flush();
        EXPECT_TRUE(s.Close());
    }
    EXPECT_EQ(DiskValue(dir.File("prefs.db"), "Oncee"), "1");
    EXPECT_EQ(DiskValue(dir.File("prefs.db"), "totalscore"), "7");
}

}  // namespace
