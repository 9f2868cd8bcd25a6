/*
 * Checks how rectangles come out of anchors, pivot, position and size, and how a canvas picks its
 * scale from the screen size. The rectangle tests build objects under a canvas, set the static
 * Screen size, run ui.Layout() and then read the result, so a new screen size must be followed by
 * a new layout. The scale test asks the canvas directly and needs no layout. Y grows downwards
 * throughout, so an anchor y of 1 is the bottom edge.
 */
#include <cmath>

#include "UIFixture.h"

using namespace eng;

namespace {

struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    // Expected rectangles at 1280x720 (scale 1) and at 1920x1080 (scale 1.5).
    Vec2 min720, max720, min1080, max1080;
};

// Positions and sizes are in canvas units and get multiplied by the scale, while anchors are
// fractions of the parent. For the top-right case, the anchor point at 1280x720 is (1280, 0), and
// the offset puts the pivot at (1270, 10). That pivot is the rectangle's own top-right corner, so
// it spans 1070..1270 by 10..90. At scale 1.5 the margin becomes 15 and the width 300, giving
// 1605..1905.
const LayoutCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335}, {690, 385}, {885, 502.5f},
     {1035, 577.5f}},
    {"top-right corner with margin", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 80}, {1070, 10}, {1270, 90}, {1605, 15},
     {1905, 135}},
    {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20}, {1260, 700}, {30, 30}, {1890, 1050}},
    {"bottom strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 620}, {1280, 720}, {0, 930}, {1920, 1080}},
    {"bottom-left, moved up", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {120, 60}, {20, 630}, {140, 690}, {30, 945}, {210, 1035}},
};

}  // namespace

class UILayoutTest : public UIFixture {};

TEST_F(UILayoutTest, AnchorsPivotAndSizeAtTwoScreenSizes) {
    Canvas* canvas = MakeCanvas("Canvas");
    for (const LayoutCase& c : kCases) {
        Object* o = world.CreateObject(c.what, &canvas->GetObject());
        auto* r = o->AddComponent<UIRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.pos;
        r->sizeDelta = c.size;
        // The same object is laid out twice, so the second pass also shows that nothing is kept
        // from the first screen size.
        for (int big = 0; big < 2; ++big) {
            Screen::width = big ? 1920 : 1280;
            Screen::height = big ? 1080 : 720;
            ui.Layout();
            SCOPED_TRACE(std::string(c.what) + (big ? " at 1920x1080" : " at 1280x720"));
            Vec2 wantMin = big ? c.min1080 : c.min720, wantMax = big ? c.max1080 : c.max720;
            EXPECT_NEAR(r->Rect().min.x, wantMin.x, 1e-3f);
            EXPECT_NEAR(r->Rect().min.y, wantMin.y, 1e-3f);
            EXPECT_NEAR(r->Rect().max.x, wantMax.x, 1e-3f);
            EXPECT_NEAR(r->Rect().max.y, wantMax.y, 1e-3f);
        }
    }
}

TEST_F(UILayoutTest, ChildrenLayOutInsideTheirParentAndPlainObjectsFillIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    Object* panel = world.CreateObject("Panel", &canvas->GetObject());
    auto* pr = panel->AddComponent<UIRect>();
    pr->sizeDelta = {400, 400};
    Object* child = world.CreateObject("Child", panel);
    auto* cr = child->AddComponent<UIRect>();
    // The child hangs in the panel's bottom-left corner. At 1280x720 the panel is 440..840 by
    // 160..560, so the child is 440..490 by 510..560.
    cr->anchorMin = cr->anchorMax = cr->pivot = {0, 1};
    cr->sizeDelta = {50, 50};
    // This object gets no UIRect, so it is expected to report its parent's rectangle.
    Object* plain = world.CreateObject("Plain", panel);

    for (int big = 0; big < 2; ++big) {
        Screen::width = big ? 1920 : 1280;
        Screen::height = big ? 1080 : 720;
        ui.Layout();
        float s = big ? 1.5f : 1.0f;
        Vec2 centre(Screen::width / 2.0f, Screen::height / 2.0f);
        Vec2 pmin = centre - Vec2(200 * s), pmax = centre + Vec2(200 * s);
        EXPECT_EQ(cr->Rect().min, Vec2(pmin.x, pmax.y - 50 * s));
        EXPECT_EQ(cr->Rect().max, Vec2(pmin.x + 50 * s, pmax.y));
        LayoutRect plainRect;
        ASSERT_TRUE(UISystem::RectOf(plain, plainRect));
        EXPECT_EQ(plainRect.min, pmin);
        EXPECT_EQ(plainRect.max, pmax);
    }
}

TEST_F(UILayoutTest, ScaleBlendsWidthAndHeightByTheMatchSetting) {
    Canvas* canvas = MakeCanvas("Canvas");
    Screen::width = 2560;  // twice as wide as the reference, same height
    Screen::height = 720;
    canvas->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    canvas->matchWidthOrHeight = 0.5f;
    // The width ratio is 2 and the height ratio 1. Halfway gives 2^0.5 * 1^0.5, about 1.414, and
    // not the plain average of 1.5.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(2.0f), 1e-5f);
    canvas->scaleWithScreenSize = false;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}
