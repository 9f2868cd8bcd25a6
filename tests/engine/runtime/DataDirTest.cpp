// Where the saved state lives: the platform's folder (SDL's), with an earlier install's saves
// kept reachable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsTestSupport.h"

using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets or, for a null value, unsets one environment variable for the length of a scope, then puts
// back what was there. It keeps the name as a bare pointer, so the name must outlive the object; a
// string literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the text getenv points to may change with the next setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void SaveSomething(const std::string& dir) {
    fs::create_directories(dir);
    // Opening the stream creates the file, so an empty prefs.db stands for a save here.
    std::ofstream(dir + "/prefs.db") << "";
}

}  // namespace

TEST(DataDir, ThePlatformFolderUnlessOnlyTheOldOneHoldsSaves) {
    struct Case {
        const char* what;
        bool platformKnown, platformSaves, legacySaves, same;
        bool wantLegacy;
    };
    const Case cases[] = {
        {"a fresh install", true, false, false, false, false},
        {"saves at the platform's folder", true, true, false, false, false},
        {"saves only at the old folder", true, false, true, false, true},
        {"saves at both: the platform's is the newer", true, true, true, false, false},
        {"SDL cannot name a folder", false, false, false, false, true},
        {"the two are one folder", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        TempDir root;
        std::string platform = root.File("platform/siren-city");
        // With `same` set, both arguments are one path, and the answer must not count as a move to
        // the old folder.
        std::string legacy = c.same ? platform : root.File("legacy/siren-city");
        if (c.platformSaves) SaveSomething(platform);
        if (c.legacySaves) SaveSomething(legacy);
        std::string got = eng::ChooseDataDir(c.platformKnown ? platform : std::string(), legacy);
        EXPECT_EQ(got, c.wantLegacy ? legacy : platform) << c.what;
    }
}

TEST(DataDir, SdlNamesTheFolderEarlierVersionsUsedSoTheirSavesStay) {
    // A player of an earlier version: progress under ~/.local/share/siren-city.
    TempDir home;
    std::string old = home.File(".local/share/siren-city");
    {
        // The inner scope destroys this store before a second one opens the same folder.
        eng::PrefStore s(old);
        ASSERT_TRUE(s.IsOnDisk());
        s.SetInt("totalcash", 1500);
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv h("HOME", home.Path().c_str());
    EXPECT_EQ(eng::DefaultDataDir(), old);
    eng::PrefStore again(eng::DefaultDataDir());
    EXPECT_EQ(again.GetInt("totalcash"), 1500);

    // With XDG_DATA_HOME set, SDL names (and makes) the folder under it.
    TempDir data;
    // Scopes unwind in reverse: this one returns XDG_DATA_HOME to unset, then `xdg` restores the
    // value from before the test.
    ScopedEnv x("XDG_DATA_HOME", data.Path().c_str());
    EXPECT_EQ(eng::DefaultDataDir(), data.File("siren-city"));
    EXPECT_TRUE(fs::is_directory(data.File("siren-city")));
}
