// The shipped Splash and Mainmenu scenes, loaded headless with every engine module: each loading
// bar sits inside the panel it hides, every button does something, and at phone screen sizes no
// two buttons of a screen overlap and none leaves the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/runtime/EngineHost.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/GameTypes.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/RadialProgress.h"
#include "game/frontend/RadialProgressDirectMainmenu.h"
#include "game/frontend/RadialProgressGarage.h"
#include "game/frontend/RadialProgressMainmenu.h"
#include "game/frontend/RadialProgressReward.h"
#include "game/frontend/RadialProgressSplash.h"
#include "game/frontend/Splash.h"
#include "game/frontend/VehicleSelection.h"
#include "game/platform/AdService.h"
#include "game/rewards/DailyRewardManager.h"
#include "game/rewards/Timer24hrs.h"
#include "tests/game/FakeAdService.h"

using eng::Object;

namespace {

// The host is made by Boot, not by SetUp, so each test chooses its own scene and screen size. Boot
// must run before Find or Live, which both go through the host.
class MenuScenesTest : public ::testing::Test {
protected:
    void Boot(const char* scene, int width = 1280, int height = 720) {
        // Class-wide values outlive a host. Without this reset, a scene would start with what an
        // earlier one in the same process left behind.
        VehicleSelection::ResetStatics();
        // Installed before the host exists, so scripts that ask for adverts while the scene starts
        // already get the recording fake.
        AdService::SetInstance(&ads);
        eng::EngineHost::registerGameTypes = [] { RegisterGameTypes(); };
        eng::RunOptions o;
        o.headless = true;
        o.quiet = true;
        o.firstScene = scene;
        o.width = width;
        o.height = height;
        o.dataDir = ::testing::TempDir() + "siren-city-menu-scenes";
        // The assignment builds the new host before it destroys one still held here. A test that
        // boots twice therefore resets the host itself in between, so that two never exist at
        // once.
        host = std::make_unique<eng::EngineHost>(o);
        ASSERT_TRUE(host->Boot());
        // One frame passes before any check, so tests see the scene after its scripts have had a
        // first frame, not just after loading.
        host->Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        // The host goes first, while the advert service its scripts may call is still installed.
        // The pointer is then cleared because the fake dies with the fixture, and the screen size
        // is put back because it is static: a 2340x1080 case would otherwise leak into the next
        // test.
        host.reset();
        AdService::SetInstance(nullptr);
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }
    Object* Find(const char* path) { return host->GetWorld().Find(path); }
    template <class T>
    T* Live() {
        // Goes root by root and stops at the first match. The result is null when no root holds a
        // T, so callers assert on it before use.
        for (auto& root : host->GetWorld().Roots())
            if (T* c = root->GetComponentInChildren<T>()) return c;
        return nullptr;
    }

    FakeAdService ads;
    std::unique_ptr<eng::EngineHost> host;
};

// Every object below `o` (itself included) carrying a T, active or not.
template <class T>
void Collect(Object* o, std::vector<T*>& out) {
    // T is deduced from the element type of `out`. Results are appended, parent before children,
    // so calls over several roots gather into one list.
    if (T* c = o->GetComponent<T>()) out.push_back(c);
    for (int i = 0; i < o->ChildCount(); ++i) Collect(&o->Child(i), out);
}

TEST_F(MenuScenesTest, EveryLoadingBarSitsOnThePanelItHides) {
    Boot("Mainmenu");
    auto* menu = Live<Mainmenu>();
    ASSERT_NE(menu, nullptr);
    // Asserted rather than expected, because the code below indexes Panels up to 11.
    ASSERT_EQ(menu->Panels.Length(), 12);
    struct Placement {
        const char* what;
        eng::Component* component;
        int panel;
    };
    Object& canvas = *menu->canvas;
    // The argument only carries a type and is never dereferenced: a null RadialProgress* makes T
    // RadialProgress. A duplicate is reported here but the first one is still returned; a missing
    // one comes back as null and stops the test in the loop below.
    auto first = [&canvas](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::vector<T*> all;
        Collect(&canvas, all);
        EXPECT_EQ(all.size(), 1u) << "one " << typeid(T).name() << " in the menu";
        return all.empty() ? nullptr : all.front();
    };
    // The numbers are panel indices, the same as in MenuFixture::Screen: 6 is kLoadingPlay, 7
    // kGarage, 11 kLoadingEntry.
    const Placement placements[] = {
        {"RadialProgress", first(static_cast<RadialProgress*>(nullptr)), 6},
        {"RadialProgressReward", first(static_cast<RadialProgressReward*>(nullptr)), 8},
        {"RadialProgressMainmenu", first(static_cast<RadialProgressMainmenu*>(nullptr)), 9},
        {"RadialProgressGarage", first(static_cast<RadialProgressGarage*>(nullptr)), 10},
        {"RadialProgressDirectMainmenu", first(static_cast<RadialProgressDirectMainmenu*>(nullptr)), 11},
        {"VehicleSelection", first(static_cast<VehicleSelection*>(nullptr)), 7},
        {"Timer24hrs", first(static_cast<Timer24hrs*>(nullptr)), 1},
    };
    for (const Placement& p : placements) {
        ASSERT_NE(p.component, nullptr) << p.what;
        // Compares object identity, so a bar placed on a child of the right panel fails as well.
        EXPECT_EQ(&p.component->GetObject(), menu->Panels[p.panel].Get()) << p.what << " belongs on Panels[" << p.panel << "]";
    }
    // Only the scene-entry loading screen is open when the scene starts.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(menu->Panels[i]->ActiveSelf(), i == 11) << "Panels[" << i << "]";
}

TEST_F(MenuScenesTest, TheSplashBarSitsOnTheLoadingPanel) {
    Boot("Splash");
    auto* splash = Live<Splash>();
    ASSERT_NE(splash, nullptr);
    std::vector<RadialProgressSplash*> bars;
    // All roots are searched, not just one canvas, so a second bar anywhere in the scene breaks
    // the count.
    for (auto& root : host->GetWorld().Roots()) Collect(root.get(), bars);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(&bars[0]->GetObject(), splash->Loading_Panel.Get());
    EXPECT_TRUE(splash->Splash_panel->ActiveSelf());
    EXPECT_FALSE(splash->Loading_Panel->ActiveSelf());
}

TEST_F(MenuScenesTest, EveryButtonDoesSomething) {
    for (const char* scene : {"Mainmenu", "Splash"}) {
        Boot(scene);
        std::vector<eng::Button*> buttons;
        // Roots marked persistent are left out, so only the scene's own buttons are judged.
        for (auto& root : host->GetWorld().Roots())
            if (!root->persistent) Collect(root.get(), buttons);
        for (eng::Button* b : buttons) {
            // The reward slots get their tap listeners in code when their panel first opens.
            bool slot = false;
            // Climbs from the button itself to its root; a DailyRewardManager at any level on the
            // way marks the button as a reward slot.
            for (const Object* o = &b->GetObject(); o; o = o->Parent()) slot = slot || o->GetComponent<DailyRewardManager>();
            if (slot) continue;
            // Either route counts: a listener on onClick or a `clicked` callback set in code.
            EXPECT_TRUE(!b->onClick.Empty() || b->clicked) << b->GetObject().Path() << " does nothing when pressed";
        }
        // Ends this scene before the next pass boots another. The button pointers are dead from
        // here on, which is why the list is local to the pass.
        host.reset();
    }
}

// At the smallest and the widest phone screens, every screen's buttons fit on the screen and do
// not overlap each other (pop-ups over a screen count as their own screen).
class MenuLayoutTest : public MenuScenesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Rectangles must run into each other by more than half a unit on both axes. With a ending at x =
// 100, a b starting at 99.6 is only touching (99.6 is not below 99.5), while one starting at 99
// overlaps if the y ranges do too.
bool Overlap(const eng::LayoutRect& a, const eng::LayoutRect& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

TEST_P(MenuLayoutTest, ButtonsOfAScreenFitAndDoNotOverlap) {
    const auto [w, h] = GetParam();
    Boot("Mainmenu", w, h);
    auto* menu = Live<Mainmenu>();
    ASSERT_NE(menu, nullptr);
    Object& canvas = *menu->canvas;
    auto* ui = eng::UISystem::Current();
    ASSERT_NE(ui, nullptr);
    // Laid out explicitly, so the rectangles read below belong to this screen size.
    ui->Layout();
    // Each direct child of the canvas is taken as one screen. Buttons are compared only within it,
    // so different screens may use the same places.
    for (int s = 0; s < canvas.ChildCount(); ++s) {
        Object& screen = canvas.Child(s);
        std::vector<eng::Button*> buttons;
        Collect(&screen, buttons);
        std::vector<std::pair<eng::Button*, eng::LayoutRect>> placed;
        for (eng::Button* b : buttons) {
            eng::LayoutRect r;
            ASSERT_TRUE(eng::UISystem::RectOf(&b->GetObject(), r)) << b->GetObject().Path();
            // The half unit on each edge absorbs rounding: at 1280 wide, a right edge at 1280.5
            // still passes.
            EXPECT_GE(r.min.x, -0.5f) << b->GetObject().Path() << " leaves the screen at " << w << "x" << h;
            EXPECT_GE(r.min.y, -0.5f) << b->GetObject().Path();
            EXPECT_LE(r.max.x, w + 0.5f) << b->GetObject().Path();
            EXPECT_LE(r.max.y, h + 0.5f) << b->GetObject().Path();
            placed.emplace_back(b, r);
        }
        // Starting j after i visits each pair once: three buttons give (0,1), (0,2) and (1,2).
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                // Siblings that are both shown or both hidden are still compared; only a pair with
                // one shown and one hidden is skipped.
                Object& a = placed[i].first->GetObject();
                Object& b = placed[j].first->GetObject();
                // Buttons shown in turn at one place (select / unlock) and a pop-up's buttons over
                // its screen are never on screen together.
                if (a.Parent() == b.Parent() && a.ActiveSelf() != b.ActiveSelf()) continue;
                if (a.GetComponent<eng::Button>() && Overlap(placed[i].second, placed[j].second)) {
                    const std::string pa = a.Path(), pb = b.Path();
                    // The path decides: a button below an object named exactly NoConnection, at
                    // any depth, belongs to the pop-up.
                    bool popup = pa.find("/NoConnection/") != std::string::npos || pb.find("/NoConnection/") != std::string::npos;
                    // Does not end the test, so one run lists every overlapping pair.
                    if (!popup) ADD_FAILURE() << pa << " overlaps " << pb << " at " << w << "x" << h;
                }
            }
    }
}

// The first two sizes share the 16:9 shape and differ only in scale; 2340x1080 is about 2.17:1 and
// checks the extra width.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, MenuLayoutTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080),
                                           std::make_pair(2340, 1080)));

}  // namespace
