/*
 * Runs the prefs command line in-process through RunPrefsCli, with string streams collecting its
 * output and error text. Each call is given only its arguments and a data directory, so one call
 * sees another's work through the files there. Exit code 0 means done, 1 that the key is absent or
 * the store cannot be written, and 2 bad usage.
 */
#include "engine/prefs/PrefsCli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsTestSupport.h"

namespace {

using namespace prefs_test;

struct CliRun {
    int code;
    std::string out, err;
};

CliRun Cli(const std::string& dataDir, std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = eng::RunPrefsCli(args, dataDir, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCli, SetThenListAndGetEachKind) {
    TempDir dir;
    EXPECT_EQ(Cli(dir.Path(), {"set", "totalcash", "int", "-2500"}).code, 0);
    EXPECT_EQ(Cli(dir.Path(), {"set", "CooldownTimer", "float", "0.1"}).code, 0);
    // A saved time's space survives unquoted words.
    EXPECT_EQ(Cli(dir.Path(), {"prefs", "set", "LastSavedTime", "text", "2026-12-22", "23:00:49"}).code, 0);
    EXPECT_EQ(Cli(dir.Path(), {"set", "Note", "text", "two\nlines"}).code, 0);

    auto list = Cli(dir.Path(), {"list"});
    EXPECT_EQ(list.code, 0);
    // Sorted by key, one entry a line; the line break inside Note is shown as a backslash and an
    // n, so the entry stays on its line.
    EXPECT_EQ(list.out,
              "CooldownTimer float 0.1\n"
              "LastSavedTime text 2026-12-22 23:00:49\n"
              "Note text two\\nlines\n"
              "totalcash int -2500\n");

    EXPECT_EQ(Cli(dir.Path(), {"get", "totalcash"}).out, "-2500\n");
    EXPECT_EQ(Cli(dir.Path(), {"get", "CooldownTimer"}).out, "0.1\n");
    EXPECT_EQ(Cli(dir.Path(), {"prefs", "get", "LastSavedTime"}).out, "2026-12-22 23:00:49\n");

    // The game reads what the command wrote.
    eng::PrefStore store(dir.Path());
    EXPECT_EQ(store.GetInt("totalcash"), -2500);
    EXPECT_EQ(store.GetFloat("CooldownTimer"), 0.1f);
}

TEST(PrefsCli, GetOfAnAbsentKeyFails) {
    TempDir dir;
    auto r = Cli(dir.Path(), {"get", "Oncee"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Oncee"), std::string::npos);
}

TEST(PrefsCli, BadUsageExitsTwoWithAUsageLineAndWritesNothing) {
    // 3000000000 is above the int32_t maximum of 2147483647 and 1e50 above the float maximum of
    // about 3.4e38; both are refused, not clamped. A second word after an int is an error, while a
    // text value may span several.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"prefs"},
        {"frobnicate"},
        {"list", "extra"},
        {"get"},
        {"get", "K", "L"},
        {"set", "K", "int"},
        {"set", "K", "double", "1"},
        {"set", "K", "int", "12x"},
        {"set", "K", "int", "1.5"},
        {"set", "K", "int", "3000000000"},
        {"set", "K", "int", ""},
        {"set", "K", "int", "1", "2"},
        {"set", "K", "float", "abc"},
        {"set", "K", "float", "nan"},
        {"set", "K", "float", "inf"},
        {"set", "K", "float", "1e50"},
        {"set", "", "int", "1"},
    };
    TempDir dir;
    for (auto& args : cases) {
        // Brackets make empty arguments visible: set, K, int and an empty string show as
        // [set][K][int][].
        std::string shown;
        for (auto& a : args) shown += "[" + a + "]";
        auto r = Cli(dir.Path(), args);
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err.find("usage: prefs"), std::string::npos) << shown;
    }
    // The cases share one directory, so an empty list here shows that none of them left a value
    // behind.
    EXPECT_EQ(Cli(dir.Path(), {"list"}).out, "");
}

TEST(PrefsCli, SetFailsWhenTheStoreCannotBeWritten) {
    TempDir dir;
    WriteFile(dir.File("plain-file"), "x");
    auto r = Cli(dir.File("plain-file/sub"), {"set", "Profile", "int", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos);
}

}  // namespace
