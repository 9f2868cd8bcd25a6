// The settings card of the shipped Mainmenu scene, loaded headless with every engine module: the
// traffic and pedestrian rows save the player's choice at once and ring the level in force each
// time the card opens, and the grown card still fits phone screens beside its adverts.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/EngineHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/GameTypes.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/VehicleSelection.h"
#include "game/frontend/CityDensity.h"
#include "game/platform/AdService.h"
#include "tests/game/FakeAdService.h"

using eng::Object;

namespace {

const char* const kLevels[] = {"Low", "Medium", "High"};

class SettingsDensity : public ::testing::Test {
protected:
    // The menu scene on a fresh saved state, on a device with that much memory; adverts from a
    // recording fake, or from the house network that draws them.
    void Boot(int memoryMb, int width = 1280, int height = 720, bool houseAdverts = false) {
        VehicleSelection::ResetStatics();
        AdService::SetInstance(houseAdverts ? nullptr : &ads);
        eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
        eng::RunOptions o;
        o.headless = true;
        o.quiet = true;
        o.firstScene = "Mainmenu";
        o.memoryMb = memoryMb;
        o.width = width;
        o.height = height;
        // Each test has a store of its own (CTest runs them side by side).
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("siren-city-settings-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        o.dataDir = ::testing::TempDir() + name;
        std::filesystem::remove_all(o.dataDir);
        host = std::make_unique<eng::EngineHost>(o);
        ASSERT_TRUE(host->Boot());
        // A returning player (no privacy notice), past the scene-entry loading screen.
        eng::PrefStore::Instance().SetInt("Oncee", 1);
        Frames(270);
        for (auto& root : host->GetWorld().Roots())
            if (!menu) menu = root->GetComponentInChildren<Mainmenu>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(Find("Canvas/Home")->ActiveSelf());
    }
    void TearDown() override {
        host.reset();
        AdService::SetInstance(nullptr);
        eng::Device::SetSystemMemoryMB(0);
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }

    Object* Find(const std::string& path) { return host->GetWorld().Find(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Frame(1.0f / 60.0f);
    }
    // The home screen's SETTINGS button.
    void OpenSettings() {
        Tap("Canvas/Home/Settings");
        ASSERT_TRUE(Find("Canvas/Settings")->ActiveSelf());
    }
    // A finger down and up on the object, a frame each, through the UI's hit testing.
    void Tap(const std::string& path) {
        Object* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* ui = eng::UISystem::Current();
        ui->Layout();
        eng::Vec2 p;
        ASSERT_TRUE(ui->ScreenPointOf(o, p)) << path;
        std::string why;
        ASSERT_TRUE(ui->IsClickable(o, why)) << path << ": " << why;
        eng::Input::PointerDown(3, p);
        Frames(1);
        eng::Input::PointerUp(3, p);
        Frames(1);
    }
    // Which options of a row show the "Selected" ring.
    std::vector<std::string> Ringed(const std::string& row) {
        std::vector<std::string> out;
        Object* r = Find("Canvas/Settings/Card/" + row);
        if (!r) return {"no row " + row};
        for (int i = 0; i < r->ChildCount(); ++i)
            if (Object* ring = r->Child(i).FindChild("Selected"); ring && ring->ActiveSelf())
                out.push_back(r->Child(i).name);
        return out;
    }
    static std::optional<int> Saved(const char* key) {
        eng::PrefStore& store = eng::PrefStore::Instance();
        if (!store.HasKey(key)) return std::nullopt;
        return store.GetInt(key);
    }

    FakeAdService ads;
    std::unique_ptr<eng::EngineHost> host;
    Mainmenu* menu = nullptr;
};

using Rings = std::vector<std::string>;

TEST_F(SettingsDensity, ATapSavesTheLevelAtOnceAndRingsIt) {
    Boot(8192);  // medium by default
    OpenSettings();
    EXPECT_EQ(Ringed("Traffic"), Rings{"Medium"});
    EXPECT_EQ(Ringed("Pedestrians"), Rings{"Medium"});

    Tap("Canvas/Settings/Card/Traffic/High");
    EXPECT_EQ(Saved("TrafficDensity"), 2);
    EXPECT_EQ(Saved("CrowdDensity"), std::nullopt);
    EXPECT_EQ(Ringed("Traffic"), Rings{"High"});
    EXPECT_EQ(Ringed("Pedestrians"), Rings{"Medium"});

    Tap("Canvas/Settings/Card/Pedestrians/Low");
    EXPECT_EQ(Saved("CrowdDensity"), 0);
    EXPECT_EQ(Saved("TrafficDensity"), 2);
    EXPECT_EQ(Ringed("Pedestrians"), Rings{"Low"});
    EXPECT_EQ(Ringed("Traffic"), Rings{"High"});
    // The city reads the same choice when it starts.
    EXPECT_EQ(CityDensity::Traffic(8192), CityDensity::kHigh);
    EXPECT_EQ(CityDensity::Crowd(8192), CityDensity::kLow);

    // The other rows are as they were.
    EXPECT_EQ(Ringed("Music"), Rings{"On"});
    EXPECT_EQ(Ringed("Sound"), Rings{"On"});
    EXPECT_EQ(Ringed("Controls"), Rings{"Buttons"});
    EXPECT_FALSE(eng::PrefStore::Instance().HasKey("MobileControl"));

    // Closed and opened again: the saved levels, not the device's.
    Tap("Canvas/Settings/Card/Done");
    EXPECT_FALSE(Find("Canvas/Settings")->ActiveSelf());
    OpenSettings();
    EXPECT_EQ(Ringed("Traffic"), Rings{"High"});
    EXPECT_EQ(Ringed("Pedestrians"), Rings{"Low"});
}

TEST_F(SettingsDensity, ChoicesMadeElsewhereShowWhenTheCardOpensAgain) {
    Boot(16384);
    OpenSettings();
    EXPECT_EQ(Ringed("Traffic"), Rings{"High"});
    Tap("Canvas/Settings/Card/Done");
    ASSERT_TRUE(Find("Canvas/Home")->ActiveSelf());
    // The rings are set on every opening, not only the first.
    eng::PrefStore::Instance().SetInt("TrafficDensity", 0);
    eng::PrefStore::Instance().SetInt("CrowdDensity", 1);
    OpenSettings();
    EXPECT_EQ(Ringed("Traffic"), Rings{"Low"});
    EXPECT_EQ(Ringed("Pedestrians"), Rings{"Medium"});
}

// The level the rings show on opening, against the city's own rule for the same saved state.
struct OpeningCase {
    const char* name;
    int memoryMb;
    std::optional<int> traffic, crowd;  // saved values (none: absent)
    int trafficRing, crowdRing;         // 0 low, 1 medium, 2 high
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsDensityOpening : public SettingsDensity, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(SettingsDensityOpening, RingsTheLevelInForce) {
    const OpeningCase& c = GetParam();
    Boot(c.memoryMb);
    if (c.traffic) eng::PrefStore::Instance().SetInt("TrafficDensity", *c.traffic);
    if (c.crowd) eng::PrefStore::Instance().SetInt("CrowdDensity", *c.crowd);
    OpenSettings();
    EXPECT_EQ(Ringed("Traffic"), Rings{kLevels[c.trafficRing]});
    EXPECT_EQ(Ringed("Pedestrians"), Rings{kLevels[c.crowdRing]});
    // What the card shows is what the next city start builds.
    EXPECT_EQ(CityDensity::Traffic(c.memoryMb), c.trafficRing);
    EXPECT_EQ(CityDensity::Crowd(c.memoryMb), c.crowdRing);
    // Opening the card saves nothing: the device's level stays a default.
    EXPECT_EQ(Saved("TrafficDensity"), c.traffic);
    EXPECT_EQ(Saved("CrowdDensity"), c.crowd);
}

INSTANTIATE_TEST_SUITE_P(SavedAndDefault, SettingsDensityOpening,
                         ::testing::Values(OpeningCase{"NothingSaved4096", 4096, {}, {}, 0, 0},
                                           OpeningCase{"NothingSaved4097", 4097, {}, {}, 1, 1},
                                           OpeningCase{"NothingSaved8192", 8192, {}, {}, 1, 1},
                                           OpeningCase{"NothingSaved8193", 8193, {}, {}, 2, 2},
                                           OpeningCase{"SavedWinsOverSmallDevice", 2048, 2, 1, 2, 1},
                                           OpeningCase{"SavedWinsOverBigDevice", 16384, 0, 1, 0, 1},
                                           OpeningCase{"OnlyTrafficSaved", 16384, 1, {}, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved values no option stands for show as the nearest level.
INSTANTIATE_TEST_SUITE_P(OutOfRange, SettingsDensityOpening,
                         ::testing::Values(OpeningCase{"MinusOne", 8192, -1, -1, 0, 0},
                                           OpeningCase{"Three", 8192, 3, 3, 2, 2},
                                           OpeningCase{"Largest", 4096, INT_MAX, INT_MAX, 2, 2},
                                           OpeningCase{"Smallest", 16384, INT_MIN, INT_MIN, 0, 0},
                                           OpeningCase{"OneOfEach", 8192, 7, -3, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the phone sizes the menu is checked at: the rows stay inside the card and apart, each
// caption fits its place, and the card keeps clear of the adverts the settings screen shows.
class SettingsCardLayout : public SettingsDensity, public ::testing::WithParamInterface<std::pair<int, int>> {};

bool Inside(const eng::LayoutRect& in, const eng::LayoutRect& out) {
    return in.min.x >= out.min.x - 0.5f && in.min.y >= out.min.y - 0.5f && in.max.x <= out.max.x + 0.5f &&
           in.max.y <= out.max.y + 0.5f;
}
bool Overlap(const eng::LayoutRect& a, const eng::LayoutRect& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

TEST_P(SettingsCardLayout, RowsFitTheCardBesideTheAdverts) {
    const auto [w, h] = GetParam();
    Boot(8192, w, h, true);
    OpenSettings();
    Frames(120);  // the adverts of the screen come up
    auto* ui = eng::UISystem::Current();
    ui->Layout();
    auto rectOf = [&](const std::string& path) {
        eng::LayoutRect r;
        Object* o = Find(path);
        EXPECT_TRUE(o && eng::UISystem::RectOf(o, r)) << path;
        return r;
    };
    const std::string card = "Canvas/Settings/Card/";
    const eng::LayoutRect cardRect = rectOf("Canvas/Settings/Card");
    EXPECT_TRUE(Inside(cardRect, rectOf("Canvas"))) << "the card leaves the screen at " << w << "x" << h;
    const eng::LayoutRect title = rectOf(card + "Title"), done = rectOf(card + "Done");
    const eng::Font* bold = eng::Font::Get("bold");
    ASSERT_NE(bold, nullptr);

    const char* const rows[] = {"Traffic", "Pedestrians", "Music", "Sound", "Controls"};
    std::vector<eng::LayoutRect> placed;
    for (const char* row : rows) {
        Object* r = Find(card + row);
        ASSERT_NE(r, nullptr) << row;
        const eng::LayoutRect rowRect = rectOf(card + row);
        EXPECT_TRUE(Inside(rowRect, cardRect)) << row << " leaves the card at " << w << "x" << h;
        EXPECT_FALSE(Overlap(rowRect, title)) << row << " runs into the title";
        EXPECT_FALSE(Overlap(rowRect, done)) << row << " runs into DONE";
        for (const eng::LayoutRect& other : placed)
            EXPECT_FALSE(Overlap(rowRect, other)) << row << " overlaps a row above";
        placed.push_back(rowRect);
        // Icon, caption and every option inside the row, none over another; captions fit.
        std::vector<std::pair<std::string, eng::LayoutRect>> parts;
        for (int i = 0; i < r->ChildCount(); ++i) {
            Object& part = r->Child(i);
            const eng::LayoutRect pr = rectOf(part.Path());
            EXPECT_TRUE(Inside(pr, rowRect)) << part.Path() << " leaves its row at " << w << "x" << h;
            for (auto& [name, other] : parts) EXPECT_FALSE(Overlap(pr, other)) << part.Path() << " overlaps " << name;
            parts.emplace_back(part.Path(), pr);
            Object* labelObject = part.GetComponent<eng::Text>() ? &part : part.FindChild("Label");
            if (auto* label = labelObject ? labelObject->GetComponent<eng::Text>() : nullptr) {
                const eng::LayoutRect lr = rectOf(labelObject->Path());
                EXPECT_LE(bold->Measure(label->text, label->fontSize) * lr.scale, lr.Size().x + 0.5f)
                    << "\"" << label->text << "\" is wider than its place at " << w << "x" << h;
            }
        }
    }
    EXPECT_EQ(Ringed("Traffic").size(), 1u);
    for (const char* advert : {"AdNetwork/Banner_TopLeft", "AdNetwork/Rectangle_BottomLeft"}) {
        Object* a = Find(advert);
        ASSERT_NE(a, nullptr) << advert;
        ASSERT_TRUE(a->ActiveInHierarchy()) << advert << " is not up on the settings screen";
        EXPECT_FALSE(Overlap(cardRect, rectOf(advert))) << "the card lies under " << advert << " at " << w << "x" << h;
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, SettingsCardLayout,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080),
                                           std::make_pair(2340, 1080)));

}  // namespace
