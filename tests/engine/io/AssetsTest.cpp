/*
 * Checks how data files are found and read: which names are accepted, how a read reports failure,
 * and how the data root is chosen. The fixture builds a scratch data root with a file outside it
 * and points the process-wide Assets root there, so the tests must put the old root back
 * afterwards. Files that lie outside really exist, which shows that a refusal comes from the name
 * and not from a missing file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Assets.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// An ofstream does not create folders, so the parents are made first. The temporary stream is
// closed at the end of its statement, so the bytes are written out before a test reads them.
// Binary mode keeps them exact.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A data root of its own (assets/ and scenes/), with a file beside it that no name may reach.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is static state that outlives this fixture; without saving it, later tests in
        // the same process would look in a deleted folder.
        saved_ = Assets::Root();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. A folder left by an earlier run with the same id is removed before use.
        base_ = fs::path(::testing::TempDir()) / ("siren-city-assets-" + std::to_string(getpid()));
        fs::remove_all(base_);
        root_ = base_ / "data";
        Write(root_ / "scenes" / "Town.json", R"({ "objects": [] })");
        Write(root_ / "assets" / "fonts" / "Face.ttf", "font bytes");
        Write(base_ / "secret.txt", "outside the data");
        Assets::SetRoot(root_.string());
    }
    void TearDown() override {
        Assets::SetRoot(saved_);
        fs::remove_all(base_);
    }
    std::string saved_;
    fs::path base_, root_;
};

// Only the text of the name is judged, so this test needs no fixture and none of the files has to
// exist. Each refusal must also fill in a reason.
TEST(AssetsNames, RefusesNamesThatLeaveTheDataFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"scenes/Town.json", true},
        {"assets/models/van.glb", true},
        {"a..b/...", true},  // dots inside a name are only dots
        {"", false},
        {"/etc/passwd", false},
        {"\\server\\share", false},
        {"C:/game/x", false},
        {"..", false},
        {"../secret.txt", false},
        {"scenes/../../secret.txt", false},
        {"scenes/..", false},
        {"scenes\\..\\x", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Assets::IsSafeName(c.name, &why), c.safe) << c.name;
        if (!c.safe) {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
    // The explicit length keeps the zero byte and the "b" after it. Built from the bare literal,
    // the string would stop at "a" and the test would miss the embedded zero.
    EXPECT_FALSE(Assets::IsSafeName(std::string("a\0b", 3)));
}

TEST_F(AssetsTest, ReadsWholeFilesUnderTheRoot) {
    // Longer than one read chunk, with every byte value: the copy is exact.
    std::string blob;
    // 7 shares no factor with 256, so the values run through all 256 bytes before repeating: 0, 7,
    // 14 and so on, with i = 37 giving 259 % 256 = 3.
    for (int i = 0; i < 70000; ++i) blob += static_cast<char>(i * 7 % 256);
    Write(root_ / "assets" / "blob.bin", blob);
    std::string bytes, why;
    ASSERT_TRUE(Assets::Read("assets/blob.bin", bytes, why)) << why;
    EXPECT_EQ(bytes, blob);
    ASSERT_TRUE(Assets::Read("scenes/Town.json", bytes, why)) << why;
    EXPECT_EQ(bytes, R"({ "objects": [] })");
    Write(root_ / "assets" / "empty.txt", "");
    // An empty file is a success with no bytes, so callers must tell failure by the return value
    // and not by an empty result. The buffer still held the scene text, so this also shows that
    // old contents are replaced.
    EXPECT_TRUE(Assets::Read("assets/empty.txt", bytes, why)) << why;
    EXPECT_TRUE(bytes.empty());
}

TEST_F(AssetsTest, FailsWithAReasonAndNoBytes) {
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"scenes/Nowhere.json", "no such file"},
        {"scenes", "no such file"},  // a folder is not a file
        {"../secret.txt", "'..'"},
        {"scenes/../../secret.txt", "'..'"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        // Starting with old contents proves that a failed read clears the buffer instead of
        // leaving it untouched.
        std::string bytes = "stale", why;
        EXPECT_FALSE(Assets::Read(c.name, bytes, why)) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
        // Only a fragment of the reason is matched, so the rest of the wording may change without
        // breaking the test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    std::string bytes, why;
    const std::string absolute = (base_ / "secret.txt").string();
    EXPECT_FALSE(Assets::Read(absolute, bytes, why));
    EXPECT_NE(why.find("absolute"), std::string::npos) << why;
}

TEST_F(AssetsTest, RefusesAFileLongerThanTheLimit) {
    Write(root_ / "assets" / "big.bin", std::string(5000, 'x'));
    std::string bytes, why;
    // The limit is inclusive: 5000 bytes fail against 4999 and pass against 5000. A file over the
    // limit gives no bytes at all, not a shortened copy.
    EXPECT_FALSE(Assets::Read("assets/big.bin", bytes, why, 4999));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(why.find("larger"), std::string::npos) << why;
    EXPECT_TRUE(Assets::Read("assets/big.bin", bytes, why, 5000)) << why;
}

TEST_F(AssetsTest, ReadsFromAFolderUnderTheRootOrAnAbsoluteOne) {
    std::string bytes, why;
    ASSERT_TRUE(Assets::ReadFrom("scenes", "Town.json", bytes, why)) << why;
    EXPECT_EQ(bytes, R"({ "objects": [] })");
    ASSERT_TRUE(Assets::ReadFrom("", "assets/fonts/Face.ttf", bytes, why)) << why;
    EXPECT_EQ(bytes, "font bytes");
    // An absolute folder (--scenes DIR) stands as it is, and names still stay inside it.
    Write(base_ / "other" / "Town.json", "other town");
    ASSERT_TRUE(Assets::ReadFrom((base_ / "other").string(), "Town.json", bytes, why)) << why;
    EXPECT_EQ(bytes, "other town");
    // The parent of this folder does hold secret.txt, so it is the ".." that makes the read fail.
    EXPECT_FALSE(Assets::ReadFrom((base_ / "other").string(), "../secret.txt", bytes, why));
}

// Unlike Read, ReadPath accepts an absolute path, even one outside the root. A relative path is
// taken from the root and still may not climb out of it with "..".
TEST_F(AssetsTest, ReadPathTakesAbsolutePathsAndRootsTheRest) {
    std::string bytes, why;
    ASSERT_TRUE(Assets::ReadPath((base_ / "secret.txt").string(), bytes, why)) << why;
    EXPECT_EQ(bytes, "outside the data");
    ASSERT_TRUE(Assets::ReadPath("assets/fonts/Face.ttf", bytes, why)) << why;
    EXPECT_EQ(bytes, "font bytes");
    EXPECT_FALSE(Assets::ReadPath("../secret.txt", bytes, why));
}

TEST_F(AssetsTest, ExistsOnlyForReadableFilesUnderTheRoot) {
    EXPECT_TRUE(Assets::Exists("scenes/Town.json"));
    EXPECT_FALSE(Assets::Exists("scenes/Nowhere.json"));
    EXPECT_FALSE(Assets::Exists("scenes"));
    EXPECT_FALSE(Assets::Exists("../secret.txt"));
}

// A missing flag is not an error and keeps the current root. A flag that fails must leave the root
// as it was and give a reason.
TEST_F(AssetsTest, TheAssetsFlagChoosesTheRoot) {
    Write(base_ / "empty" / "readme.txt", "");
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string root;  // the root afterwards
    };
    const std::string other = (base_ / "other").string();
    // This folder gets both assets and scenes and is accepted; the "empty" folder holds just a
    // readme and is refused, though it exists.
    fs::create_directories(base_ / "other" / "assets");
    fs::create_directories(base_ / "other" / "scenes");
    const Case cases[] = {
        {{"siren-city", "--headless"}, true, root_.string()},
        {{"siren-city", "--assets", other, "--headless"}, true, other},
        {{"siren-city", "--assets"}, false, root_.string()},
        {{"siren-city", "--assets", ""}, false, root_.string()},
        {{"siren-city", "--assets", (base_ / "empty").string()}, false, root_.string()},
        {{"siren-city", "--assets", (base_ / "missing").string()}, false, root_.string()},
    };
    for (const Case& c : cases) {
        // The accepted case moves the root, so it is set back before each case; otherwise the next
        // one would compare against the wrong folder.
        Assets::SetRoot(root_.string());
        std::vector<const char*> argv;
        // The pointers borrow from the strings in c.args, which stay alive and unchanged through
        // the call.
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        std::string why;
        EXPECT_EQ(Assets::TakeRootFlag(static_cast<int>(argv.size()), argv.data(), why), c.ok) << c.args.back();
        EXPECT_EQ(c.ok, why.empty()) << why;
        EXPECT_EQ(Assets::Root(), c.root) << c.args.back();
    }
}

TEST_F(AssetsTest, FindRootPrefersTheFlagThenTheSourceFolderOfADeveloperBuild) {
    std::string where;
    // The folder given by the flag comes back as it was passed, and where names the source of the
    // choice.
    EXPECT_EQ(Assets::FindRoot("/some/where", &where), "/some/where");
    EXPECT_EQ(where, "--assets");
    // The test binary sits in the build tree, with no data beside it.
    EXPECT_EQ(Assets::FindRoot("", &where), SC_SOURCE_DIR);
    EXPECT_EQ(where, "the source folder");
    EXPECT_TRUE(Assets::LooksLikeRoot(SC_SOURCE_DIR));
    EXPECT_FALSE(Assets::LooksLikeRoot((base_ / "missing").string()));
}

}  // namespace
}  // namespace eng
