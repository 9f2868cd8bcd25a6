// The game's readers of data files go through the asset reader: scenes and prefabs from a data
// root wherever it is, and the fonts the game ships.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/io/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Font.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A data root in a scratch folder, and a scene beside it that no scene name may reach.
class MovedData : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Assets::Root();
        base_ = fs::path(::testing::TempDir()) / ("siren-city-moved-" + std::to_string(getpid()));
        fs::remove_all(base_);
        Write(base_ / "data" / "scenes" / "Town.json", R"({ "objects": [ { "prefab": "Lamp" } ] })");
        Write(base_ / "data" / "scenes" / "prefabs" / "Lamp.json", R"({ "name": "Lamp" })");
        // One and two levels above the scenes folder: a name must reach neither.
        Write(base_ / "data" / "Outside.json", R"({ "objects": [] })");
        Write(base_ / "Outside.json", R"({ "objects": [] })");
        fs::create_directories(base_ / "data" / "assets");
        Assets::SetRoot((base_ / "data").string());
    }
    void TearDown() override {
        Assets::SetRoot(saved_);
        fs::remove_all(base_);
    }
    std::string saved_;
    fs::path base_;
    World world_;
};

TEST_F(MovedData, ScenesAndPrefabsLoadFromTheDataRoot) {
    SceneLoader loader(world_, "scenes");
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(loader.Load("Town", problems)) << (problems.empty() ? "" : problems[0].ToString());
    EXPECT_NE(world_.Find("Lamp"), nullptr);
}

TEST_F(MovedData, AnAbsoluteScenesFolderStandsAsItIs) {
    Write(base_ / "mine" / "Mine.json", R"({ "objects": [ { "name": "Mine" } ] })");
    SceneLoader loader(world_, (base_ / "mine").string());
    std::vector<SceneProblem> problems;
    ASSERT_TRUE(loader.Load("Mine", problems)) << (problems.empty() ? "" : problems[0].ToString());
    EXPECT_NE(world_.Find("Mine"), nullptr);
}

TEST_F(MovedData, SceneNamesStayInsideTheScenesFolder) {
    for (const char* name : {"../Outside", "../../Outside", "NoSuchScene"}) {
        SceneLoader loader(world_, "scenes");
        std::vector<SceneProblem> problems;
        EXPECT_FALSE(loader.Load(name, problems)) << name;
        ASSERT_EQ(problems.size(), 1u) << name;
        EXPECT_EQ(problems[0].reason, "cannot read the scene file") << name;
    }
}

TEST(ShippedFonts, LoadFromTheGamesOwnAssets) {
    ASSERT_TRUE(Assets::Exists("assets/fonts/DejaVuSans.ttf"));
    ASSERT_TRUE(Assets::Exists("assets/fonts/DejaVuSans-Bold.ttf"));
    EXPECT_TRUE(Assets::Exists("assets/fonts/LICENSE-DejaVu.txt"));
    for (const char* name : {"regular", "bold"}) {
        const Font* font = Font::Get(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_GT(font->LineHeight(1.0f), 0.0f) << name;
    }
    EXPECT_EQ(Font::Get("fonts/NoSuchFace.ttf"), nullptr);
}

}  // namespace
}  // namespace eng
