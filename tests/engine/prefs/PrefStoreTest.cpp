/*
 * Checks PrefStore from the outside: values are set through the store, then looked up through it,
 * through a second store on the same directory, or straight from the file with DiskValue. A set
 * value is readable at once but reaches the file later, after Flush, enough time in Tick, going to
 * the background or Close. Since a writer thread does that work, tests that flush call
 * WaitForWriter before reading the file, and Tick where they expect a failed write to be logged.
 * Later groups damage the file between two openings.
 */
#include "AllocationCounter.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>

#include "engine/core/Time.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/prefs/PrefsTestSupport.h"


namespace {

using eng::PrefKind;
using eng::PrefStore;
using namespace prefs_test;

std::string DbOf(const TempDir& dir) { return dir.File("prefs.db"); }

// ---- Values --------------------------------------------------------------------------------

struct StoredValue {
    const char* key;
    PrefKind kind;
    int32_t i;
    float f;
    const char* text;
};

// Only the field that matches the kind counts; the others stay zero or empty. The rows include the
// edges of each kind: both ends of int32_t, the largest float, a tiny negative one, empty text,
// and text with multi-byte characters and a line break.
const StoredValue kValues[] = {
    {"Oncee", PrefKind::Int, 1, 0, ""},
    {"IntMin", PrefKind::Int, std::numeric_limits<int32_t>::min(), 0, ""},
    {"IntMax", PrefKind::Int, std::numeric_limits<int32_t>::max(), 0, ""},
    {"CooldownTimer", PrefKind::Float, 0, 0.1f, ""},
    {"TinyFloat", PrefKind::Float, 0, -3.4e-38f, ""},
    {"BigFloat", PrefKind::Float, 0, std::numeric_limits<float>::max(), ""},
    {"LastSavedTime", PrefKind::Text, 0, 0, "2026-12-22 23:00:49"},
    {"Empty", PrefKind::Text, 0, 0, ""},
    {"Unicode", PrefKind::Text, 0, 0, "Stra\xc3\x9f" "e \xe2\x98\x85 two\nlines"},
    {"ExtraButtonLastSavedTime", PrefKind::Text, 0, 0, "0001-01-01 00:00:00"},
};

void Write(PrefStore& s, const StoredValue& v) {
    switch (v.kind) {
        case PrefKind::Int: s.SetInt(v.key, v.i); break;
        case PrefKind::Float: s.SetFloat(v.key, v.f); break;
        case PrefKind::Text: s.SetString(v.key, v.text); break;
    }
}

// The fallbacks 77 and "def" occur nowhere in kValues, so a lost value cannot pass as its own
// default. That matters most for Empty, which a fallback of "" would hide. A failed assertion
// returns from this helper alone; the caller goes on to its next value.
void ExpectHolds(const PrefStore& s, const StoredValue& v) {
    SCOPED_TRACE(v.key);
    ASSERT_TRUE(s.HasKey(v.key));
    ASSERT_EQ(s.KindOf(v.key), v.kind);
    switch (v.kind) {
        case PrefKind::Int: EXPECT_EQ(s.GetInt(v.key, 77), v.i); break;
        // Bit for bit: the float must come back as the same 32-bit value.
        case PrefKind::Float: EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(v.key, 77)), std::bit_cast<uint32_t>(v.f)); break;
        case PrefKind::Text: EXPECT_EQ(s.GetString(v.key, "def"), v.text); break;
    }
}

TEST(PrefStoreValues, EveryKindSurvivesCloseAndReopen) {
    TempDir dir;
    {
        PrefStore s(dir.Path());
        ASSERT_TRUE(s.IsOnDisk());
        for (auto& v : kValues) Write(s, v);
        // A key may change kind; the last write wins.
        s.SetInt("Changes", 5);
        s.SetString("Changes", "now text");
        EXPECT_TRUE(s.Close());
    }
    PrefStore again(dir.Path());
    for (auto& v : kValues) ExpectHolds(again, v);
    EXPECT_EQ(again.GetString("Changes"), "now text");
    EXPECT_EQ(again.GetInt("Changes", -1), -1);
}

TEST(PrefStoreValues, ReadsSeeWritesAtOnceAndAbsentKeysGiveDefaults) {
    TempDir dir;
    PrefStore s(dir.Path());
    EXPECT_FALSE(s.HasKey("totalcash"));
    EXPECT_EQ(s.GetInt("totalcash"), 0);
    EXPECT_EQ(s.GetInt("ExtraButtonInteractable", 1), 1);
    EXPECT_EQ(s.GetFloat("CooldownTimer"), 0.0f);
    EXPECT_EQ(s.GetString("LastSavedTime"), "");

    // Read-modify-write before any commit.
    s.SetInt("totalcash", s.GetInt("totalcash") + 500);
    s.SetInt("totalcash", s.GetInt("totalcash") + 500);
    EXPECT_EQ(s.GetInt("totalcash"), 1000);
    // Another kind's read gives its default rather than a converted value.
    EXPECT_EQ(s.GetFloat("totalcash", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("totalcash", "x"), "x");
    s.SetFloat("CooldownTimer", 12.5f);
    EXPECT_EQ(s.GetFloat("CooldownTimer"), 12.5f);
    EXPECT_EQ(s.GetInt("CooldownTimer", 3), 3);

    for (int i = 0; i < 3; ++i) s.SetInt("ButtonState" + std::to_string(i), 1);
    // Keys come back sorted, not in the order written: totalcash was set first but is listed last,
    // as capitals sort before small letters.
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"ButtonState0", "ButtonState1", "ButtonState2", "CooldownTimer", "totalcash"}));
}

TEST(PrefStoreValues, FloatIsStoredAsA32BitValue) {
    TempDir dir;
    PrefStore s(dir.Path());
    s.SetFloat("CooldownTimer", 0.1f);
    s.Flush();
    s.WaitForWriter();
    auto onDisk = DiskDouble(DbOf(dir), "CooldownTimer");
    ASSERT_TRUE(onDisk);
    // 0.1f widened to double is about 0.1000000015. The first check wants that widened value; the
    // second would catch a store that kept the decimal 0.1 instead.
    EXPECT_EQ(*onDisk, static_cast<double>(0.1f));
    EXPECT_NE(*onDisk, 0.1);
}

TEST(PrefStoreValues, ScenarioReadsNameTheKind) {
    PrefStore s;  // in memory
    s.SetInt("Profile", 3);
    s.SetFloat("CooldownTimer", 2.5f);
    s.SetString("LastSavedTime", "2026-01-02 03:04:05");
    eng::Value v;
    ASSERT_TRUE(s.ReadValue("int", "Profile", v));
    EXPECT_EQ(v, eng::Value(3));
    ASSERT_TRUE(s.ReadValue("float", "CooldownTimer", v));
    EXPECT_EQ(v, eng::Value(2.5f));
    ASSERT_TRUE(s.ReadValue("text", "LastSavedTime", v));
    EXPECT_EQ(v, eng::Value(std::string("2026-01-02 03:04:05")));
    EXPECT_FALSE(s.ReadValue("float", "Profile", v));
    EXPECT_FALSE(s.ReadValue("int", "Missing", v));
    EXPECT_FALSE(s.ReadValue("double", "Profile", v));
}

// ---- When writes reach the file -------------------------------------------------------------

struct CommitTrigger {
    const char* name;
    std::function<void(PrefStore&)> commit;
};

class PrefStoreCommit : public ::testing::TestWithParam<CommitTrigger> {};

TEST_P(PrefStoreCommit, NothingReachesTheFileBeforeTheCommit) {
    TempDir dir;
    PrefStore s(dir.Path());
    s.SetInt("totalscore", 40);
    s.SetString("LastSavedTime", "2026-12-22 23:00:49");
    // Short of the timer's interval nothing is handed to the writer.
    s.Tick(PrefStore::kCommitInterval * 0.9f);
    // Waiting first gives the next check its meaning: a write handed over too early would have
    // reached the file by now.
    s.WaitForWriter();
    EXPECT_FALSE(DiskValue(DbOf(dir), "totalscore"));
    EXPECT_GT(s.PendingWrites(), 0);

    // The timer has already run 0.9 of an interval, so the Timer case's 0.2 brings it to 1.1 and
    // over the limit, which 0.2 alone would not.
    GetParam().commit(s);
    s.WaitForWriter();
    EXPECT_EQ(DiskValue(DbOf(dir), "totalscore"), "40");
    EXPECT_EQ(DiskValue(DbOf(dir), "LastSavedTime"), "2026-12-22 23:00:49");
    EXPECT_EQ(s.PendingWrites(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, PrefStoreCommit,
    ::testing::Values(CommitTrigger{"Flush", [](PrefStore& s) { s.Flush(); }},
                      CommitTrigger{"Timer", [](PrefStore& s) { s.Tick(PrefStore::kCommitInterval * 0.2f); }},
                      CommitTrigger{"Background", [](PrefStore& s) { s.OnBackground(); }},
                      CommitTrigger{"Close", [](PrefStore& s) { EXPECT_TRUE(s.Close()); }},
                      // The system ticks on real time: a paused game still commits.
                      CommitTrigger{"SystemWhilePaused",
                                    [](PrefStore& s) {
                                        eng::PrefsSystem system(s);
                                        // Time is static and shared by the whole process, so it is
                                        // reset on both sides of its use here. With timeScale at 0
                                        // scaled time stands still, so the commit can come only
                                        // from unscaled time.
                                        eng::Time::Reset();
                                        eng::Time::timeScale = 0.0f;
                                        eng::Time::Advance(PrefStore::kCommitInterval * 0.2f);
                                        system.OnLateFrame();
                                        eng::Time::Reset();
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreTimer, CountsFromTheFirstUnsavedWrite) {
    TempDir dir;
    PrefStore s(dir.Path());
    // Idle time with nothing to write does not count toward the next write's commit.
    s.Tick(PrefStore::kCommitInterval * 5);
    s.SetInt("CurrentDay", 2);
    // Two halves make one whole interval. The first must not commit, which it would if the five
    // idle intervals above had counted; the second reaches the limit, and reaching it is enough.
    s.Tick(PrefStore::kCommitInterval * 0.5f);
    s.WaitForWriter();
    EXPECT_FALSE(DiskValue(DbOf(dir), "CurrentDay"));
    s.Tick(PrefStore::kCommitInterval * 0.5f);
    s.WaitForWriter();
    EXPECT_EQ(DiskValue(DbOf(dir), "CurrentDay"), "2");
}

TEST(PrefStoreTimer, FrameThreadAllocatesNothingOnceWarm) {
    TempDir dir;
    PrefStore s(dir.Path());
    const std::string key = "ExtraButtonCooldownTimer";  // longer than a short-string buffer
    // Two rounds of set, flush and wait run before the count starts, so allocations made on first
    // use stay out of it.
    s.SetFloat(key, 1.0f);
    s.Flush();
    s.WaitForWriter();
    s.SetFloat(key, 2.0f);
    s.Flush();
    s.WaitForWriter();

    // The counter is this thread's own, so whatever the writer thread allocates does not disturb
    // the result.
    auto before = alloc_counter::ThisThread();
    for (int frame = 0; frame < 200; ++frame) {
        s.SetFloat(key, static_cast<float>(frame));
        // Flushes at frames 0, 60, 120 and 180, so the count covers handing writes over as well as
        // setting and ticking.
        if (frame % 60 == 0) {
            s.Flush();
            s.WaitForWriter();
        }
        s.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
    s.WaitForWriter();
}

// ---- Failed writes ----------------------------------------------------------------------------

TEST(PrefStoreFailures, FailedWriteIsKeptAndRetriedWithNewerValuesWinning) {
    TempDir dir;
    LogCapture log;
    PrefStore s(dir.Path());
    s.FailWritesForTest(true);
    s.SetInt("totalscore", 10);
    s.SetInt("CurrentDay", 1);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);  // the frame thread reports the writer's failure
    EXPECT_FALSE(DiskValue(DbOf(dir), "totalscore"));
    EXPECT_EQ(log.WarningsContaining("keeping them and retrying"), 1);
    EXPECT_EQ(s.PendingWrites(), 2);

    // Still failing: a newer value joins the kept ones; one warning for the whole outage.
    s.SetInt("totalscore", 25);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(log.WarningsContaining("keeping them and retrying"), 1);
    EXPECT_EQ(s.GetInt("totalscore"), 25);

    // The disk is back: the timer retries even though nothing new was written.
    s.FailWritesForTest(false);
    // A full interval passes with no new Set call, so only the kept writes can be what makes the
    // timer commit.
    s.Tick(PrefStore::kCommitInterval);
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(DiskValue(DbOf(dir), "totalscore"), "25");
    EXPECT_EQ(DiskValue(DbOf(dir), "CurrentDay"), "1");
    EXPECT_EQ(s.PendingWrites(), 0);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(s.Close());

    PrefStore again(dir.Path());
    EXPECT_EQ(again.GetInt("totalscore"), 25);
}

TEST(PrefStoreFailures, AFileLockedByAnotherProcessIsWrittenOnceItIsFree) {
    TempDir dir;
    LogCapture log;
    PrefStore s(dir.Path());
    // A short timeout makes the writer give up on the lock soon, so WaitForWriter below does not
    // sit through a long wait.
    s.SetBusyTimeout(20);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbOf(dir).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing any data, so this second
    // connection blocks the store's writer until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    s.SetInt("Profile", 6);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(log.WarningsContaining("keeping them and retrying"), 1);
    EXPECT_EQ(s.PendingWrites(), 1);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing was set since the failure; this Flush must send the kept write again.
    s.Flush();
    s.WaitForWriter();
    EXPECT_EQ(DiskValue(DbOf(dir), "Profile"), "6");
    EXPECT_EQ(s.PendingWrites(), 0);
    // A busy file is not a damaged one.
    EXPECT_TRUE(dir.Entries("prefs.db.corrupt-").empty());
}

TEST(PrefStoreFailures, CloseWhileWritesFailReportsItAndKeepsValuesInMemory) {
    TempDir dir;
    LogCapture log;
    PrefStore s(dir.Path());
    s.SetInt("Vehicle0", 1);
    s.Flush();
    s.WaitForWriter();
    // Vehicle0 is in the file before failures start, so exactly one value, Vehicle1, is left for
    // Close to report.
    s.FailWritesForTest(true);
    s.SetInt("Vehicle1", 1);
    EXPECT_FALSE(s.Close());
    EXPECT_EQ(log.WarningsContaining("could not write 1 value(s)"), 1);
    EXPECT_EQ(log.WarningsContaining("before closing"), 1);
    EXPECT_EQ(s.GetInt("Vehicle1"), 1);
    EXPECT_FALSE(s.IsOnDisk());
    EXPECT_EQ(DiskValue(DbOf(dir), "Vehicle0"), "1");
    EXPECT_FALSE(DiskValue(DbOf(dir), "Vehicle1"));
}

TEST(PrefStoreFailures, ADirectoryThatCannotBeMadeKeepsTheStoreInMemory) {
    TempDir dir;
    // A regular file standing where a parent directory is needed makes creating the directory fail
    // whatever the user's permissions, root included.
    WriteFile(dir.File("plain-file"), "x");
    LogCapture log;
    PrefStore s(dir.File("plain-file/siren-city"));
    EXPECT_FALSE(s.IsOnDisk());
    EXPECT_EQ(log.WarningsContaining("stay in memory"), 1);
    s.SetInt("Profile", 4);
    s.Flush();
    s.Tick(PrefStore::kCommitInterval * 2);
    EXPECT_EQ(s.GetInt("Profile"), 4);
    EXPECT_EQ(s.PendingWrites(), 0);
    EXPECT_TRUE(s.Close());
}

// ---- Damaged store files ----------------------------------------------------------------------

struct Damage {
    const char* name;
    std::function<void(const std::string& dbPath)> apply;
};

class PrefStoreDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(PrefStoreDamagedFile, IsMovedAsideAndTheGameStartsFromDefaults) {
    TempDir dir;
    {
        PrefStore s(dir.Path());
        for (int i = 0; i < 200; ++i) s.SetString("RewardTime" + std::to_string(i), "2026-12-22 23:00:49");
        s.SetInt("totalcash", 2500);
        ASSERT_TRUE(s.Close());
    }
    GetParam().apply(DbOf(dir));

    // Capture starts after the damage and outlives the second store, so the last check also proves
    // that reopening the fresh file logs nothing more.
    LogCapture log;
    {
        PrefStore s(dir.Path());
        EXPECT_TRUE(s.IsOnDisk());
        EXPECT_EQ(log.WarningsContaining("moved it to"), 1) << (log.warnings.empty() ? "" : log.warnings[0]);
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_FALSE(s.HasKey("totalcash"));
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_EQ(dir.Entries("prefs.db.corrupt-").size(), 1u);
        // The fresh file works.
        s.SetInt("totalcash", 500);
        ASSERT_TRUE(s.Close());
    }
    PrefStore again(dir.Path());
    EXPECT_EQ(again.GetInt("totalcash"), 500);
    EXPECT_EQ(log.warnings.size(), 1u);
}

// Keeps the first size bytes. The assertion requires a longer file, since otherwise the cut would
// leave it whole and the case would test nothing. TruncatedHeader keeps 50 bytes, half of SQLite's
// 100-byte header. TruncatedPages keeps half the file plus 100, so 16384 bytes would become 8292,
// which with 4096-byte pages ends inside a page.
void Truncate(const std::string& path, size_t size) {
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), size);
    WriteFile(path, bytes.substr(0, size));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrefStoreDamagedFile,
    ::testing::Values(
        Damage{"Garbage", [](const std::string& p) { WriteFile(p, std::string(8192, '\x5a')); }},
        Damage{"GarbageAfterTheHeader",
               [](const std::string& p) {
                   std::string bytes = ReadFile(p);
                   // Starting at 100 leaves SQLite's file header intact, so the file still begins
                   // like a database and the damage lies behind it. The cast keeps the low byte:
                   // at i = 100 the product is 3100, which gives 28.
                   for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
                   WriteFile(p, bytes);
               }},
        Damage{"TruncatedHeader", [](const std::string& p) { Truncate(p, 50); }},
        Damage{"TruncatedPages", [](const std::string& p) { Truncate(p, ReadFile(p).size() / 2 + 100); }},
        Damage{"ADirectory",
               [](const std::string& p) {
                   std::filesystem::remove(p);
                   std::filesystem::create_directory(p);
               }},
        Damage{"AnotherTableLayout",
               [](const std::string& p) {
                   // A sound SQLite file with a table of the right name but other columns; the
                   // store must treat it like damage, not like an empty table.
                   ASSERT_TRUE(ExecOn(p, "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, data BLOB)"));
               }},
        // The right columns but no primary key: nothing could ever be saved into it again.
        Damage{"KeyNotThePrimaryKey",
               [](const std::string& p) {
                   ASSERT_TRUE(ExecOn(p, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, kind TEXT, value);"
                                         "INSERT INTO prefs VALUES('Oncee', 'int', 1)"));
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreDamagedRows, BadRowsAreSkippedAndTheRestKept) {
    TempDir dir;
    {
        PrefStore s(dir.Path());
        s.SetInt("Profile", 2);
        ASSERT_TRUE(s.Close());
    }
    // One row for each way to be unreadable: 5000000000 is above the int32_t maximum of
    // 2147483647, blob is not one of the three kinds, and 'seven' is text under kind int.
    ASSERT_TRUE(ExecOn(DbOf(dir),
                       "INSERT INTO prefs VALUES('Huge', 'int', 5000000000);"
                       "INSERT INTO prefs VALUES('Odd', 'blob', 1);"
                       "INSERT INTO prefs VALUES('Mixed', 'int', 'seven');"));
    LogCapture log;
    PrefStore s(dir.Path());
    EXPECT_EQ(s.GetInt("Profile"), 2);
    EXPECT_FALSE(s.HasKey("Huge"));
    EXPECT_FALSE(s.HasKey("Odd"));
    EXPECT_FALSE(s.HasKey("Mixed"));
    EXPECT_EQ(log.WarningsContaining("ignored 3 unreadable"), 1);
    EXPECT_TRUE(dir.Entries("prefs.db.corrupt-").empty());
}

TEST(PrefStoreOpen, AnEmptyFileIsAFreshStore) {
    TempDir dir;
    // SQLite takes a zero-length file as an empty database, so this must pass as a new store with
    // no warning, not as a truncated one.
    WriteFile(DbOf(dir), "");
    LogCapture log;
    PrefStore s(dir.Path());
    EXPECT_TRUE(s.IsOnDisk());
    EXPECT_TRUE(log.warnings.empty());
    s.SetInt("Oncee", 1);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(DiskValue(DbOf(dir), "Oncee"), "1");
}

TEST(PrefStoreOpen, ReopeningSwitchesToTheOtherDirectory) {
    TempDir a, b;
    PrefStore s(a.Path());
    s.SetInt("Profile", 1);
    ASSERT_TRUE(s.Open(b.Path()));
    EXPECT_FALSE(s.HasKey("Profile"));  // b is empty
    EXPECT_EQ(s.FilePath(), DbOf(b));
    ASSERT_TRUE(s.Open(a.Path()));
    EXPECT_EQ(s.GetInt("Profile"), 1);  // the switch committed a's write
}

// ---- The data directory -------------------------------------------------------------------------

class ScopedEnv {
public:
    // Sets an environment variable, or removes it when value is null, until the end of the scope.
    // The environment belongs to the whole process, so objects for the same name must be nested,
    // the last made being the first destroyed.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the pointer from getenv may stop being valid once setenv or
        // unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // No value means the variable did not exist, which differs from existing with empty text: the
    // destructor removes it in the first case and sets it back in the second.
    std::optional<std::string> old_;
};

TEST(PrefDataDir, FollowsXdgAndFallsBackToHome) {
    // Scratch folders: the platform's data folder is created when it is looked up.
    TempDir data, officer;
    {
        ScopedEnv xdg("XDG_DATA_HOME", data.Path().c_str());
        ScopedEnv home("HOME", officer.Path().c_str());
        EXPECT_EQ(eng::DefaultDataDir(), data.Path() + "/siren-city");
    }
    // Unset, empty and relative all count as not usable, so each must lead to the folder under
    // HOME. The cast gives the list a single element type, since a bare nullptr would not be
    // deduced as const char*.
    for (const char* notUsable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", notUsable);
        ScopedEnv home("HOME", officer.Path().c_str());
        EXPECT_EQ(eng::DefaultDataDir(), officer.Path() + "/.local/share/siren-city") << (notUsable ? notUsable : "unset");
    }
}

TEST(PrefDataDir, OpenCreatesMissingDirectories) {
    TempDir dir;
    std::string nested = dir.File("a/b/siren-city");
    PrefStore s(nested);
    EXPECT_TRUE(s.IsOnDisk());
    EXPECT_EQ(s.FilePath(), nested + "/prefs.db");
    EXPECT_TRUE(std::filesystem::exists(nested + "/prefs.db"));
}

}  // namespace
