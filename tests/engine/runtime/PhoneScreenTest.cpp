// A phone's screen and keys: menus and the HUD lay out clear of notches and rounded corners,
// small buttons take touches over a finger's width, and the back key pauses.
#include <string>

#include "engine/runtime/DeviceInsets.h"
#include "engine/runtime/InputMap.h"
#include "engine/ui/UIFixture.h"

using namespace eng;

namespace {

class PhoneScreenTest : public UIFixture {
protected:
    ~PhoneScreenTest() override {
        Screen::safeInsets = {};
        Screen::dpi = 96.0f;
    }
    // A UI object anchored at `anchor` (0..1 of its parent) with its pivot there too.
    Object* Anchored(Object* parent, const char* name, Vec2 anchor, Vec2 size) {
        Object* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->sizeDelta = size;
        return o;
    }
    static LayoutRect RectOf(Object* o) {
        LayoutRect r;
        EXPECT_TRUE(UISystem::RectOf(o, r));
        return r;
    }
};

}  // namespace

TEST_F(PhoneScreenTest, CanvasesLayOutInTheSafeArea) {
    // A phone held with its notch on the left, rounded corners below.
    Screen::safeInsets = {88, 0, 44, 21};
    Canvas* hud = MakeCanvas("HUD");
    Canvas* backdrop = MakeCanvas("Backdrop");
    backdrop->safeArea = false;
    Object* topLeft = Anchored(&hud->GetObject(), "Pause", {0, 0}, {100, 60});
    Object* bottomRight = Anchored(&hud->GetObject(), "Gas", {1, 1}, {120, 120});
    Object* stretched = world.CreateObject("Panel", &hud->GetObject());
    stretched->AddComponent<UIRect>()->Stretch();
    Object* full = world.CreateObject("Image", &backdrop->GetObject());
    ui.Layout();

    EXPECT_EQ(RectOf(topLeft).min, Vec2(88, 0));
    EXPECT_EQ(RectOf(bottomRight).max, Vec2(1280 - 44, 720 - 21));
    EXPECT_EQ(RectOf(stretched).min, Vec2(88, 0));
    EXPECT_EQ(RectOf(stretched).max, Vec2(1236, 699));
    EXPECT_FLOAT_EQ(RectOf(topLeft).scale, 1.0f) << "an inset moves things, it does not shrink them";
    EXPECT_EQ(RectOf(bottomRight).Size(), Vec2(120, 120));
    EXPECT_EQ(RectOf(full).min, Vec2(0, 0)) << "a canvas that opts out reaches every edge";
    EXPECT_EQ(RectOf(full).max, Vec2(1280, 720));

    // Taps follow the layout: the corner button is where it is drawn, not under the notch.
    topLeft->AddComponent<Image>();
    auto* button = topLeft->AddComponent<Button>();
    Tap(Vec2(40, 30));
    EXPECT_EQ(button->ClickCount(), 0) << "under the notch";
    Tap(Vec2(120, 30));
    EXPECT_EQ(button->ClickCount(), 1);
}

TEST_F(PhoneScreenTest, TheSafeAreaIsTheScreenLessItsInsetsAndNeverNegative) {
    struct Case {
        const char* what;
        ScreenInsets insets;
        ScreenArea want;
    };
    const Case cases[] = {
        {"desktop: the whole window", {0, 0, 0, 0}, {0, 0, 1280, 720}},
        {"notch right, bar below", {0, 0, 80, 24}, {0, 0, 1200, 696}},
        {"insets wider than the screen: empty, not negative", {900, 0, 900, 0}, {900, 0, 0, 720}},
        {"negative insets read as none", {-10, -5, 0, 0}, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        Screen::safeInsets = c.insets;
        ScreenArea a = Screen::safeArea();
        EXPECT_FLOAT_EQ(a.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(a.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(a.width, c.want.width) << c.what;
        EXPECT_FLOAT_EQ(a.height, c.want.height) << c.what;
    }
}

TEST_F(PhoneScreenTest, SmallButtonsTakeTouchesAFingerWide) {
    // Two 30-unit buttons 40 units apart on a panel, a big one below, and a dialog that covers
    // the left half of the screen. At 96 dpi the smallest hit area is 26.5 px: nothing widens.
    // At 320 dpi it is 88 px.
    Canvas* canvas = MakeCanvas("Canvas");
    Object* panel = MakeRect(&canvas->GetObject(), "Panel", {800, 200}, {400, 300});
    panel->AddComponent<Image>();
    Button* a = MakeButton(panel, "A", {180, 100}, {30, 30});  // centre (780, 150) on screen
    Button* b = MakeButton(panel, "B", {220, 100}, {30, 30});  // centre (820, 150)
    Button* big = MakeButton(panel, "Big", {200, 220}, {200, 100});
    Canvas* over = MakeCanvas("Dialog", 5);
    MakeRect(&over->GetObject(), "Cover", {300, 360}, {600, 720})->AddComponent<Image>();
    Button* covered = MakeButton(&canvas->GetObject(), "Covered", {300, 100}, {30, 30});

    struct Case {
        const char* what;
        float dpi;
        Vec2 tap;
        Button* clicked;  // nullptr: none
    };
    const Case cases[] = {
        {"on A", 320, {780, 150}, a},
        {"20 px above A", 320, {780, 115}, a},
        {"between A and B, nearer B", 320, {803, 150}, b},
        {"on B's edge inside A's widened area", 320, {806, 140}, b},
        {"beyond the widened area", 320, {780, 90}, nullptr},
        {"near A at desktop dpi", 96, {780, 115}, nullptr},
        {"just above the big button: not widened", 320, {800, 215}, nullptr},
        {"on the big button", 320, {800, 310}, big},
        {"next to a button under a dialog", 320, {300, 125}, nullptr},
    };
    for (const Case& c : cases) {
        Screen::dpi = c.dpi;
        int before[] = {a->ClickCount(), b->ClickCount(), big->ClickCount(), covered->ClickCount()};
        Tap(c.tap);
        Button* buttons[] = {a, b, big, covered};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buttons[i]->ClickCount() - before[i], buttons[i] == c.clicked ? 1 : 0)
                << c.what << ": " << buttons[i]->GetObject().name;
    }
    // The look is unchanged: the hit area grows, the rectangle does not.
    EXPECT_EQ(RectOf(&a->GetObject()).Size(), Vec2(30, 30));
}

TEST(PhoneKeys, TheBackKeyPauses) {
    Action out[InputMap::kMaxActionsPerInput];
    ASSERT_TRUE(InputMap::ActionsOfKey(SDL_SCANCODE_AC_BACK, out));
    EXPECT_EQ(out[0], Action::Pause);
    EXPECT_EQ(out[1], Action::Count) << "and nothing else: a back press in a car must not also brake";
    EXPECT_EQ(out[2], Action::Count);
}

TEST(PhoneOptions, SafeAreaOptionTakesFourSizes) {
    struct Case {
        const char* text;
        bool ok;
        ScreenInsets want;
    };
    const Case cases[] = {
        {"0,0,0,0", true, {0, 0, 0, 0}},
        {"88,0,44,21.5", true, {88, 0, 44, 21.5f}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1;2;3;4", false, {}},
        {"-1,0,0,0", false, {}},
        {"a,b,c,d", false, {}},
        {"nan,0,0,0", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        ScreenInsets got{7, 7, 7, 7};
        std::string why;
        EXPECT_EQ(DeviceInsets::Parse(c.text, got, why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(got.left, c.want.left) << c.text;
            EXPECT_FLOAT_EQ(got.top, c.want.top) << c.text;
            EXPECT_FLOAT_EQ(got.right, c.want.right) << c.text;
            EXPECT_FLOAT_EQ(got.bottom, c.want.bottom) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
            EXPECT_FLOAT_EQ(got.left, 7.0f) << "untouched on error: " << c.text;
        }
    }
}
