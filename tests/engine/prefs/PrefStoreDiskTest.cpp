// The store on disks that fill up or refuse writes: saved values stay visible, pending writes are
// kept and saved when there is room again, and nothing good is ever moved aside as damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "FaultVfs.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsCli.h"
#include "engine/prefs/PrefsTestSupport.h"

namespace {

using eng::PrefStore;
using namespace prefs_test;

std::string DbOf(const TempDir& dir) {
    return dir.File("prefs.db");
}

// Writes one calendar save (the day, its time and a few day buttons) and waits until it is on disk.
void SaveRound(PrefStore& s, int round) {
    s.SetInt("CurrentDay", round);
    s.SetString("LastSavedTime", "2026-12-22 23:00:" + std::to_string(10 + round % 50));
    for (int i = 0; i < 7; ++i) s.SetInt("ButtonState" + std::to_string(i), (round + i) & 1);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);
}

// A store with a few saved values, closed, so the file holds every page its table needs.
void MakeSavedStore(const TempDir& dir) {
    PrefStore s(dir.Path());
    ASSERT_TRUE(s.IsOnDisk());
    s.SetInt("totalcash", 2500);
    s.SetString("RewardTime0", "2026-12-22 23:00:49");
    SaveRound(s, 0);
    ASSERT_TRUE(s.Close());
}

// ---- A disk that fills up ------------------------------------------------------------------

TEST(PrefStoreFullDisk, TheJournalStaysSmallEnoughForASmallDisk) {
    FaultVfs vfs;
    vfs.SetQuota(160 * 1024);
    TempDir dir;
    LogCapture log;
    PrefStore s(dir.Path());
    ASSERT_TRUE(s.IsOnDisk());
    // A calendar saving once a second for a quarter of an hour.
    for (int round = 0; round < 900; ++round) SaveRound(s, round);
    EXPECT_EQ(s.PendingWrites(), 0);
    EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
    EXPECT_EQ(DiskValue(DbOf(dir), "CurrentDay"), "899");
    EXPECT_LT(vfs.TakePeakUse(), 160 * 1024);
    EXPECT_TRUE(s.Close());
}

TEST(PrefStoreFullDisk, WhenTheDiskFillsTheJournalIsCutToMakeRoom) {
    FaultVfs vfs;
    TempDir dir;
    MakeSavedStore(dir);
    LogCapture log;
    PrefStore s(dir.Path());
    // A few saves sit in the journal, then other files take every byte left.
    for (int round = 1; round <= 6; ++round) SaveRound(s, round);
    vfs.LeaveFree(0);
    s.SetInt("totalscore", 70);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(DiskValue(DbOf(dir), "totalscore"), "70");
    EXPECT_EQ(s.PendingWrites(), 0);
    EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
    // It goes on saving in the room it made.
    for (int round = 7; round <= 40; ++round) SaveRound(s, round);
    EXPECT_EQ(DiskValue(DbOf(dir), "CurrentDay"), "40");
    EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
    EXPECT_TRUE(s.Close());
}

TEST(PrefStoreFullDisk, WithNoRoomAtAllWritesWaitForRoomAndCloseTriesOnceMore) {
    FaultVfs vfs;
    TempDir dir;
    MakeSavedStore(dir);
    LogCapture log;
    PrefStore s(dir.Path());
    ASSERT_TRUE(s.IsOnDisk());
    vfs.LeaveFree(0);
    s.SetInt("totalscore", 10);
    s.Flush();
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(log.WarningsContaining("keeping them and retrying"), 1);
    EXPECT_EQ(s.PendingWrites(), 1);
    EXPECT_EQ(s.GetInt("totalscore"), 10);
    EXPECT_FALSE(DiskValue(DbOf(dir), "totalscore"));

    // Room again: the commit timer saves what was kept, with nothing new written.
    vfs.SetQuota(-1);
    s.Tick(PrefStore::kCommitInterval);
    s.WaitForWriter();
    s.Tick(0.0f);
    EXPECT_EQ(DiskValue(DbOf(dir), "totalscore"), "10");
    EXPECT_EQ(s.PendingWrites(), 0);

    // Full again until the game closes, with an empty journal so that cutting it frees nothing;
    // room comes back just before the close, which saves it.
    ASSERT_TRUE(ExecOn(DbOf(dir), "PRAGMA wal_checkpoint(TRUNCATE)"));
    vfs.LeaveFree(0);
    s.SetInt("totalscore", 20);
    s.Flush();
    s.WaitForWriter();
    EXPECT_EQ(s.PendingWrites(), 1);
    vfs.SetQuota(-1);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(DiskValue(DbOf(dir), "totalscore"), "20");
    EXPECT_EQ(DiskValue(DbOf(dir), "totalcash"), "2500");
}

// ---- A store that can be read but not written ------------------------------------------------

// One way a data folder can refuse writes. `apply` returns false when this machine cannot set it
// up (the test is then skipped); `lift` undoes it.
struct Refusal {
    const char* name;
    std::function<bool(const TempDir& dir, FaultVfs& vfs)> apply;
    std::function<void(const TempDir& dir, FaultVfs& vfs)> lift;
};

class PrefStoreReadOnly : public ::testing::TestWithParam<Refusal> {};

TEST_P(PrefStoreReadOnly, ShowsTheSavedValuesAndKeepsWritesInMemory) {
    FaultVfs vfs;
    TempDir dir;
    MakeSavedStore(dir);
    if (!GetParam().apply(dir, vfs)) GTEST_SKIP() << "cannot set up '" << GetParam().name << "' here";
    LogCapture log;
    {
        PrefStore s(dir.Path());
        EXPECT_TRUE(s.IsReadOnly());
        EXPECT_FALSE(s.IsOnDisk());
        EXPECT_EQ(s.FilePath(), DbOf(dir));
        EXPECT_EQ(s.GetInt("totalcash"), 2500);
        EXPECT_EQ(s.GetString("RewardTime0"), "2026-12-22 23:00:49");
        EXPECT_EQ(log.WarningsContaining("can be read but not written"), 1)
            << (log.warnings.empty() ? "" : log.warnings[0]);
        // Writes are seen by the game for the rest of the run, without more warnings.
        s.SetInt("totalcash", 3000);
        s.Flush();
        s.Tick(PrefStore::kCommitInterval * 3);
        EXPECT_EQ(s.GetInt("totalcash"), 3000);
        EXPECT_TRUE(s.Close());
        EXPECT_EQ(log.warnings.size(), 1u) << log.warnings.back();
    }
    GetParam().lift(dir, vfs);
    // The file was left as it was: not moved aside, not changed.
    EXPECT_TRUE(dir.Entries("prefs.db.corrupt-").empty());
    PrefStore again(dir.Path());
    EXPECT_TRUE(again.IsOnDisk());
    EXPECT_EQ(again.GetInt("totalcash"), 2500);
}

// Permission bits bind everyone but the superuser.
bool PermissionsBind() {
    return geteuid() != 0;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PrefStoreReadOnly,
    ::testing::Values(
        Refusal{"ReadOnlyFolder", [](const TempDir&, FaultVfs& vfs) { return vfs.SetReadOnly(true), true; },
                [](const TempDir&, FaultVfs& vfs) { vfs.SetReadOnly(false); }},
        // Not even room for the journal's shared-memory index.
        Refusal{"FullDiskAtStart", [](const TempDir&, FaultVfs& vfs) { return vfs.LeaveFree(0), true; },
                [](const TempDir&, FaultVfs& vfs) { vfs.SetQuota(-1); }},
        Refusal{"FolderWithoutWritePermission",
                [](const TempDir& dir, FaultVfs&) { return PermissionsBind() && chmod(dir.Path().c_str(), 0555) == 0; },
                [](const TempDir& dir, FaultVfs&) { chmod(dir.Path().c_str(), 0755); }},
        Refusal{"WriteProtectedFile",
                [](const TempDir& dir, FaultVfs&) { return PermissionsBind() && chmod(DbOf(dir).c_str(), 0444) == 0; },
                [](const TempDir& dir, FaultVfs&) { chmod(DbOf(dir).c_str(), 0644); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreReadOnly, AFolderWhereNoFileCanBeMadeKeepsTheStoreInMemory) {
    FaultVfs vfs;
    TempDir dir;
    vfs.SetReadOnly(true);
    LogCapture log;
    PrefStore s(dir.Path());
    EXPECT_FALSE(s.IsOnDisk());
    EXPECT_FALSE(s.IsReadOnly());
    EXPECT_EQ(log.WarningsContaining("stay in memory"), 1);
    s.SetInt("Profile", 3);
    EXPECT_EQ(s.GetInt("Profile"), 3);
    EXPECT_TRUE(s.Close());
}

TEST(PrefStoreReadOnly, ADamagedFileThatCannotBeWrittenIsStillRefused) {
    FaultVfs vfs;
    TempDir dir;
    WriteFile(DbOf(dir), std::string(8192, '\x5a'));
    vfs.SetReadOnly(true);
    LogCapture log;
    PrefStore s(dir.Path());
    EXPECT_FALSE(s.IsReadOnly());
    EXPECT_FALSE(s.IsOnDisk());
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_EQ(log.WarningsContaining("is unreadable"), 1) << (log.warnings.empty() ? "" : log.warnings[0]);
}

// ---- The prefs command --------------------------------------------------------------------------

struct CliRun {
    int code;
    std::string out, err;
};

CliRun Cli(const std::string& dataDir, std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = eng::RunPrefsCli(args, dataDir, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCliStores, AStoreThatCannotBeOpenedIsAnErrorNotAnEmptyList) {
    TempDir dir;
    WriteFile(dir.File("plain-file"), "x");
    const std::string notADir = dir.File("plain-file/siren-city");
    for (const char* cmd : {"list", "get"}) {
        std::vector<std::string> args = {cmd};
        if (std::string(cmd) == "get") args.push_back("totalcash");
        auto r = Cli(notADir, args);
        EXPECT_EQ(r.code, 1) << cmd;
        EXPECT_EQ(r.out, "") << cmd;
        EXPECT_NE(r.err.find("cannot open the store"), std::string::npos) << cmd << ": " << r.err;
    }
}

TEST(PrefsCliStores, AReadOnlyStoreIsListedButNotWritten) {
    FaultVfs vfs;
    TempDir dir;
    MakeSavedStore(dir);
    vfs.SetReadOnly(true);
    auto list = Cli(dir.Path(), {"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("totalcash int 2500\n"), std::string::npos) << list.out;
    EXPECT_EQ(Cli(dir.Path(), {"get", "totalcash"}).out, "2500\n");
    auto set = Cli(dir.Path(), {"set", "totalcash", "int", "1"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("cannot be written"), std::string::npos) << set.err;
}

// ---- Real file systems ------------------------------------------------------------------------
// A small disk and a read-only mount, made in a mount namespace of a child process (no root
// needed where user namespaces are allowed). Skipped where the system refuses both.

constexpr int kSkip = 77;

// Runs `body` in a child that may mount file systems; its exit status, or kSkip.
int RunWithMounts(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return kSkip;
    if (pid == 0) {
        uid_t uid = geteuid();
        gid_t gid = getegid();
        int flags = CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER);
        if (unshare(flags) != 0) _exit(kSkip);
        if (uid != 0) {
            auto put = [](const char* file, const std::string& text) {
                int fd = open(file, O_WRONLY);
                bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                if (fd >= 0) close(fd);
                return ok;
            };
            if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                _exit(kSkip);
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kSkip);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Checks in the child: a failed one prints why and ends it with status 1.
#define CHILD_CHECK(cond)                                                           \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            return 1;                                                               \
        }                                                                           \
    } while (0)

TEST(PrefStoreRealDisk, ASmallTmpfsKeepsEverySave) {
    TempDir dir;
    std::string mnt = dir.File("disk");
    std::filesystem::create_directory(mnt);
    int status = RunWithMounts([&] {
        if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) return kSkip;
        // Other files leave under 100 KB.
        {
            std::string filler(160 * 1024, 'x');
            std::FILE* f = std::fopen((mnt + "/other-files").c_str(), "wb");
            CHILD_CHECK(f && std::fwrite(filler.data(), 1, filler.size(), f) == filler.size());
            std::fclose(f);
        }
        std::string data = mnt + "/siren-city";
        {
            PrefStore s(data);
            CHILD_CHECK(s.IsOnDisk());
            for (int round = 0; round < 400; ++round) SaveRound(s, round);
            CHILD_CHECK(s.PendingWrites() == 0);
            CHILD_CHECK(s.Close());
        }
        PrefStore again(data);
        CHILD_CHECK(again.GetInt("CurrentDay") == 399);
        return 0;
    });
    if (status == kSkip) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(status, 0);
}

TEST(PrefStoreRealDisk, AReadOnlyMountShowsTheSavedValues) {
    TempDir dir;
    MakeSavedStore(dir);
    int status = RunWithMounts([&] {
        if (mount(dir.Path().c_str(), dir.Path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return kSkip;
        LogCapture log;
        PrefStore s(dir.Path());
        CHILD_CHECK(s.IsReadOnly());
        CHILD_CHECK(s.GetInt("totalcash") == 2500);
        CHILD_CHECK(log.WarningsContaining("can be read but not written") == 1);
        CHILD_CHECK(log.warnings.size() == 1);
        return 0;
    });
    if (status == kSkip) GTEST_SKIP() << "cannot make a read-only mount here";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(dir.Entries("prefs.db.corrupt-").empty());
}

}  // namespace
