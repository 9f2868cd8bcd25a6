/*
 * Sends presses, moves and releases at screen positions and checks which control answers. Covered
 * here are stacking order, transparent pixels, several fingers, disabled controls, sliders and
 * masks. Tests build their controls on a fresh canvas, act through the pointer helpers, and
 * compare click counts or values afterwards. Several also ask ui.IsClickable, whose verdict and
 * reason text must agree with what a real tap does.
 */
#include <map>

#include "engine/ui/RectMask.h"
#include "engine/ui/UIDrawList.h"

#include "UIFixture.h"

using namespace eng;

class UIPointerTest : public UIFixture {};

// Overlapping buttons on two canvases; the canvas made first has the higher sort order, so
// sort order, not creation order, must decide which is on top.
TEST_F(UIPointerTest, TouchGoesToTheTopMostRaycastTarget) {
    Canvas* high = MakeCanvas("High", 10);
    Canvas* low = MakeCanvas("Low", 0);
    Object* L = &low->GetObject();
    Object* H = &high->GetObject();
    std::map<std::string, Button*> b;
    b["A"] = MakeButton(L, "A", {100, 100}, {100, 100});
    b["B"] = MakeButton(L, "B", {100, 100}, {100, 100});  // later sibling: drawn over A
    b["C"] = MakeButton(L, "C", {400, 100}, {100, 100});
    MakeRect(&b["C"]->GetObject(), "Icon", {50, 50}, {40, 40})->AddComponent<Image>();  // hit bubbles up to C
    auto* label = MakeRect(&b["C"]->GetObject(), "Label", {50, 50}, {100, 100})->AddComponent<Text>();
    label->text = "Go";
    b["D"] = MakeButton(L, "D", {600, 100}, {100, 100});
    // Blocker has no button but still takes the touch, being on the higher canvas, so a tap at D's
    // centre clicks nothing.
    MakeRect(H, "Blocker", {600, 100}, {200, 200})->AddComponent<Image>();
    b["E"] = MakeButton(L, "E", {800, 100}, {100, 100});
    // Glass lies over E just as Blocker lies over D. With raycastTarget off it lets the touch
    // through.
    MakeRect(H, "Glass", {800, 100}, {200, 200})->AddComponent<Image>()->raycastTarget = false;

    struct Case {
        Vec2 at;
        const char* clicked;  // nullptr: nothing
    } cases[] = {
        {{100, 100}, "B"}, {{400, 100}, "C"}, {{420, 110}, "C"}, {{600, 100}, nullptr}, {{800, 100}, "E"}, {{1000, 500}, nullptr},
    };
    // Each tap checks the change in every button's count, so a click that also leaks to a covered
    // button fails the test, not just a missing one.
    for (const Case& c : cases) {
        std::map<std::string, int> before;
        for (auto& [n, btn] : b) before[n] = btn->ClickCount();
        Tap(c.at);
        for (auto& [n, btn] : b) {
            // The null check comes first because comparing a std::string with a null pointer is
            // undefined.
            bool want = c.clicked && n == c.clicked;
            EXPECT_EQ(btn->ClickCount() - before[n], want ? 1 : 0) << "tap at " << c.at.x << "," << c.at.y << " on " << n;
        }
    }
    std::string why;
    EXPECT_FALSE(ui.IsClickable(&b["D"]->GetObject(), why));
    EXPECT_NE(why.find("covered by 'High/Blocker'"), std::string::npos) << why;
    EXPECT_TRUE(ui.IsClickable(&b["E"]->GetObject(), why)) << why;
    // A shares its whole rectangle with B, so a later sibling on the same canvas blocks it as
    // surely as another canvas would.
    EXPECT_FALSE(ui.IsClickable(&b["A"]->GetObject(), why));
    EXPECT_TRUE(ui.IsClickable(&b["B"]->GetObject(), why)) << why;
}

TEST_F(UIPointerTest, AlphaThresholdLetsTouchesThroughSeeThroughPixels) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* round = MakeButton(&canvas->GetObject(), "Round", {300, 300}, {100, 100});
    auto* img = round->GetObject().GetComponent<Image>();
    img->sprite = Sprite::Load("round");
    ASSERT_FALSE(img->sprite.Empty());

    // The button covers 250..350 both ways, with a disc of radius 50 around (300, 300). The point
    // (254, 254) is about 65 px from the centre and so outside the disc, while (300, 254) is 46 px
    // away and inside.
    struct Case {
        float threshold;
        Vec2 at;
        bool hits;
    } cases[] = {
        {0.0f, {300, 300}, true},  {0.0f, {254, 254}, true},    // no threshold: the whole rectangle
        {0.05f, {300, 300}, true}, {0.05f, {254, 254}, false},  // corner outside the disc
        {0.05f, {300, 254}, true},                               // just inside the rim
    };
    for (const Case& c : cases) {
        img->alphaHitTestMinimumThreshold = c.threshold;
        int before = round->ClickCount();
        Tap(c.at);
        EXPECT_EQ(round->ClickCount() - before, c.hits ? 1 : 0) << "threshold " << c.threshold << " at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(UIPointerTest, SlicedImageHitsFollowItsUnstretchedCorners) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* bar = MakeButton(&canvas->GetObject(), "Bar", {400, 300}, {400, 100});  // 200..600 x 250..350
    auto* img = bar->GetObject().GetComponent<Image>();
    img->sprite = Sprite::Load("rounded");
    img->alphaHitTestMinimumThreshold = 0.5f;
    struct Case {
        int type;
        Vec2 at;
        bool hits;
    } cases[] = {
        // 5 px in from the top-left: inside the small kept corner, outside the stretched one.
        {Image::Sliced, {205, 255}, true},
        {Image::Simple, {205, 255}, false},
        {Image::Sliced, {200.5f, 250.5f}, false},  // the very corner is see-through either way
        {Image::Sliced, {400, 300}, true},
    };
    for (const Case& c : cases) {
        // The type changes on a live button between taps, so the hit test has to follow the
        // current type.
        img->type = c.type;
        int before = bar->ClickCount();
        Tap(c.at);
        EXPECT_EQ(bar->ClickCount() - before, c.hits ? 1 : 0) << "type " << c.type << " at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(UIPointerTest, ScreenPointOfFindsAnOpaquePixelWhenTheCentreIsSeeThrough) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* ring = MakeButton(&canvas->GetObject(), "Ring", {500, 300}, {200, 200});
    auto* img = ring->GetObject().GetComponent<Image>();
    img->sprite = Sprite::Load("ring");
    img->alphaHitTestMinimumThreshold = 0.05f;
    Vec2 p;
    // The returned point must be one that a tap can hit, which rules out the centre of a ring. The
    // tap at p below proves it, and the tap in the hole shows that the centre really misses.
    ASSERT_TRUE(ui.ScreenPointOf(&ring->GetObject(), p));
    EXPECT_NE(p, Vec2(500, 300));
    std::string why;
    EXPECT_TRUE(ui.IsClickable(&ring->GetObject(), why)) << why;
    Tap(p);
    EXPECT_EQ(ring->ClickCount(), 1);
    Tap({500, 300});  // the hole in the middle
    EXPECT_EQ(ring->ClickCount(), 1);
}

TEST_F(UIPointerTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(&canvas->GetObject(), "A", {100, 100}, {100, 100});
    Button* b = MakeButton(&canvas->GetObject(), "B", {300, 100}, {100, 100});
    int downs = 0, ups = 0;
    a->pressed = [&] { ++downs; };
    a->released = [&] { ++ups; };

    // The press belongs to A until the finger lifts. Lifting over B clicks neither button, since A
    // lost the finger and B never had the press.
    Down(1, {100, 100});
    EXPECT_TRUE(a->IsPressed());
    Move(1, {300, 100});
    Up(1, {300, 100});
    EXPECT_EQ(a->ClickCount(), 0);
    EXPECT_EQ(b->ClickCount(), 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);  // the release still goes to the button that was pressed
    EXPECT_FALSE(a->IsPressed());

    // Wandering off and coming back before lifting still clicks.
    Down(1, {100, 100});
    Move(1, {300, 100});
    // The point (110, 90) is back inside A, which covers 50..150 both ways. Only the place of the
    // release matters, not the path taken to it.
    Move(1, {110, 90});
    Up(1, {110, 90});
    EXPECT_EQ(a->ClickCount(), 1);

    // Down and up within one frame (a scenario tap) is a click too.
    Input::PointerDown(7, {100, 100});
    // Both events arrive before the single Frame(), so that one frame has to handle the press and
    // the release in order.
    Input::PointerUp(7, {100, 100});
    Frame();
    EXPECT_EQ(a->ClickCount(), 2);
}

TEST_F(UIPointerTest, TwoFingersHoldTwoButtonsAtOnce) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* gas = MakeButton(&canvas->GetObject(), "Gas", {1100, 600}, {120, 160});
    Button* left = MakeButton(&canvas->GetObject(), "Left", {150, 600}, {120, 120});
    // Both presses land in the same frame under different pointer ids. Each id keeps its own
    // pressed button, so lifting finger 2 must leave Gas held by finger 1.
    Input::PointerDown(1, {1100, 600});
    Input::PointerDown(2, {150, 600});
    Frame();
    EXPECT_TRUE(gas->IsPressed());
    EXPECT_TRUE(left->IsPressed());
    Up(2, {150, 600});
    EXPECT_TRUE(gas->IsPressed());
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(left->ClickCount(), 1);
    // A small slide stays within Gas, which covers 1040..1160 by 520..680, so the release still
    // counts as a click.
    Move(1, {1105, 610});
    Up(1, {1105, 610});
    EXPECT_FALSE(gas->IsPressed());
    EXPECT_EQ(gas->ClickCount(), 1);
}

TEST_F(UIPointerTest, DisabledAndHiddenButtonsAreNotClickable) {
    Canvas* canvas = MakeCanvas("Canvas");
    Object* root = &canvas->GetObject();
    Button* off = MakeButton(root, "NotInteractable", {100, 100}, {80, 80});
    off->SetInteractable(false);
    Button* hidden = MakeButton(root, "Hidden", {300, 100}, {80, 80});
    hidden->GetObject().SetActive(false);
    Object* panel = MakeRect(root, "Panel", {500, 100}, {200, 200});
    // The position is relative to the panel's top-left corner at (400, 0), which puts this
    // button's centre at (500, 100), where its case taps.
    Button* inPanel = MakeButton(panel, "InPanel", {100, 100}, {80, 80});
    panel->SetActive(false);
    Button* disabled = MakeButton(root, "Disabled", {700, 100}, {80, 80});
    disabled->SetEnabled(false);
    // A second canvas is needed because disabling the first would also switch off the other cases.
    Canvas* other = MakeCanvas("Other");
    Button* onOff = MakeButton(&other->GetObject(), "OnDisabledCanvas", {900, 100}, {80, 80});
    other->SetEnabled(false);

    struct Case {
        Button* button;
        Vec2 at;
        const char* why;
    } cases[] = {
        {off, {100, 100}, "not interactable"},
        {hidden, {300, 100}, "'Canvas/Hidden' is inactive"},
        {inPanel, {500, 100}, "its parent 'Canvas/Panel' is inactive"},
        {disabled, {700, 100}, "button is disabled"},
        {onOff, {900, 100}, "canvas 'Other' is disabled"},
    };
    int taps = 0;
    for (const Case& c : cases) {
        c.button->clicked = [&] { ++taps; };
        std::string why;
        EXPECT_FALSE(ui.IsClickable(&c.button->GetObject(), why)) << c.why;
        EXPECT_NE(why.find(c.why), std::string::npos) << "got: " << why;
        Tap(c.at);
    }
    EXPECT_EQ(taps, 0);
    // Turning one button back on shows that the zero above came from its state and not from a
    // badly aimed tap. Its clicked handler from the loop is still attached, so the shared counter
    // rises to 1.
    off->SetInteractable(true);
    std::string why;
    EXPECT_TRUE(ui.IsClickable(&off->GetObject(), why)) << why;
    Tap({100, 100});
    EXPECT_EQ(taps, 1);
}

TEST_F(UIPointerTest, SliderFollowsTheFingerAlongItsDirection) {
    Canvas* canvas = MakeCanvas("Canvas");
    Object* o = MakeRect(&canvas->GetObject(), "Slider", {640, 400}, {400, 40});
    o->AddComponent<Image>();
    // Fill starts with no size because the slider sets its anchors. At a quarter of the range,
    // anchorMax.x becomes 0.25.
    Object* fill = MakeRect(o, "Fill", {0, 0}, {0, 0});
    auto* slider = o->AddComponent<Slider>();
    slider->maxValue = 10.0f;
    slider->fillRect = fill->GetComponent<UIRect>();
    int changes = 0;
    slider->valueChanged = [&](float) { ++changes; };

    // The slider spans 440..840 across, so x 540 is (540 - 440) / 400 = 0.25 of the range 0 to 10,
    // which is 2.5.
    Down(1, {540, 400});  // a quarter along
    EXPECT_NEAR(slider->Value(), 2.5f, 0.05f);
    EXPECT_NEAR(fill->GetComponent<UIRect>()->anchorMax.x, 0.25f, 0.01f);
    Move(1, {2000, 400});  // dragging past the end keeps the maximum
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    Up(1, {2000, 400});
    // One change comes from the press and one from the drag. Lifting at the same place adds none.
    EXPECT_EQ(changes, 2);

    slider->direction = Slider::BottomToTop;
    slider->wholeNumbers = true;
    Object* v = &slider->GetObject();
    v->GetComponent<UIRect>()->sizeDelta = {40, 400};  // now tall: 200..600 down the screen
    // From the bottom edge at 600, y 590 is 10 / 400 of the way up, or 0.25 in value, which rounds
    // to 0. At y 300 the value is 7.5, which rounds to 8.
    Down(2, {640, 590});
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    Move(2, {640, 300});
    EXPECT_FLOAT_EQ(slider->Value(), 8.0f);  // 3/4 of the way up, rounded
    Up(2, {640, 300});

    slider->interactable = false;
    // On a working slider this tap would set 0, so the value staying at 8 shows that the touch was
    // ignored.
    Tap({640, 590});
    EXPECT_FLOAT_EQ(slider->Value(), 8.0f);
}

TEST_F(UIPointerTest, RectMaskClipsItsChildrenForTouchesAndDrawing) {
    Canvas* canvas = MakeCanvas("Canvas");
    Object* list = MakeRect(&canvas->GetObject(), "List", {300, 300}, {200, 100});  // 200..400 x 250..350
    list->AddComponent<Image>()->raycastTarget = false;
    list->AddComponent<RectMask>();
    Button* row = MakeButton(list, "Row", {100, 90}, {180, 60});  // reaches below the list, to y 370

    // The row covers y 310..370 but the list ends at 350. A tap at 330 hits the visible part,
    // while 360 is on the row's rectangle and cut off by the mask.
    Tap({300, 330});
    EXPECT_EQ(row->ClickCount(), 1);
    Tap({300, 360});  // on the row, but outside the list
    EXPECT_EQ(row->ClickCount(), 1);

    UIDrawList l;
    ui.BuildDrawList(l);
    // The mask applies to the children and not to the list's own image, so the background and the
    // row cannot share a batch. The scissor starts at y 250, counted from the top of the screen,
    // and is as high as the list.
    ASSERT_EQ(l.batches.size(), 2u);
    EXPECT_FALSE(l.batches[0].scissor);  // the list's own background
    EXPECT_TRUE(l.batches[1].scissor);
    EXPECT_EQ(l.batches[1].scissorY, 250);
    EXPECT_EQ(l.batches[1].scissorH, 100);
}
