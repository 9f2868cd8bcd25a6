// The menu's city density choices in a small menu scene: the level saved and ringed for what a
// button (or a script) passes, and what a broken ring reference costs.
#include <climits>
#include <optional>
#include <ostream>

#include "engine/prefs/PrefStore.h"
#include "game/frontend/Mainmenu.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

using eng::Object;

class MenuDensity : public MenuFixture {
protected:
    // Three hidden rings (low, medium, high) set into `field`.
    std::vector<Object*> MakeRings(const std::string& row, eng::RefArray<Object>& field) {
        Object* parent = Make(row, panels.at(kSettings));
        std::vector<Object*> rings;
        field.Resize(3);
        for (int i = 0; i < 3; ++i) {
            rings.push_back(Make("Selected" + std::to_string(i), parent, false));
            field[i] = rings.back();
        }
        return rings;
    }
    bool Choose(void (Mainmenu::*handler)(int), int level) {
        return eng::World::Guard(menu, "density", [&] { (menu->*handler)(level); });
    }
    static std::optional<int> Saved(const char* key) {
        eng::PrefStore& store = eng::PrefStore::Instance();
        if (!store.HasKey(key)) return std::nullopt;
        return store.GetInt(key);
    }
};

struct ChoiceCase {
    const char* name;
    int level;  // what the handler is given
    int saved;  // what it saves and rings
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuDensityChoice : public MenuDensity, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuDensityChoice, SavesTheLevelAndRingsOnlyItsOwnRow) {
    const ChoiceCase& c = GetParam();
    BuildMenu();
    std::vector<Object*> traffic = MakeRings("Traffic", menu->TrafficRings);
    std::vector<Object*> crowd = MakeRings("Pedestrians", menu->CrowdRings);
    Activate();

    EXPECT_TRUE(Choose(&Mainmenu::SetTrafficDensity, c.level));
    EXPECT_EQ(Saved("TrafficDensity"), c.saved);
    EXPECT_EQ(ShownOf(traffic), std::vector<int>{c.saved});
    EXPECT_EQ(Saved("CrowdDensity"), std::nullopt);
    EXPECT_TRUE(ShownOf(crowd).empty());

    EXPECT_TRUE(Choose(&Mainmenu::SetCrowdDensity, c.level));
    EXPECT_EQ(Saved("CrowdDensity"), c.saved);
    EXPECT_EQ(ShownOf(crowd), std::vector<int>{c.saved});
    EXPECT_EQ(ShownOf(traffic), std::vector<int>{c.saved});
    EXPECT_TRUE(Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuDensityChoice,
                         ::testing::Values(ChoiceCase{"Low", 0, 0}, ChoiceCase{"High", 2, 2},
                                           ChoiceCase{"AboveHigh", 3, 2}, ChoiceCase{"FarAbove", INT_MAX, 2},
                                           ChoiceCase{"BelowLow", -1, 0}, ChoiceCase{"FarBelow", INT_MIN, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuDensity, AMissingRingCostsTheLookNotTheChoiceOrTheScreen) {
    BuildMenu();
    std::vector<Object*> traffic = MakeRings("Traffic", menu->TrafficRings);
    menu->TrafficRings[1] = nullptr;  // an entry the scene left empty
    panels[kHome]->SetActive(true);
    Activate();

    EXPECT_FALSE(Choose(&Mainmenu::SetTrafficDensity, 2));
    EXPECT_EQ(Saved("TrafficDensity"), 2);
    EXPECT_EQ(Warnings().size(), 1u);

    // The settings screen still opens with its adverts; only the rings are left as they were.
    EXPECT_FALSE(Call(menu, &Mainmenu::Settings));
    EXPECT_EQ(Screens(), (std::vector<std::string>{"ShowBanner TopLeft", "HideBanner TopRight",
                                                   "ShowRectangleBanner BottomLeft", "hide 2", "show 4"}));
    EXPECT_EQ(Warnings().size(), 2u);
}

}  // namespace
