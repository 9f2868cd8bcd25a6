// A menu frame with the focus moving, its ring drawn, a held button drawn smaller and a progress
// ring filling allocates nothing once warmed up.
#include "AllocationCounter.h"
#include "UIFixture.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

TEST_F(UIFixture, AWarmedUpMenuFrameDoesNotAllocate) {
    Canvas* menu = MakeCanvas("Menu");
    menu->keyboardNavigation = true;
    Object* m = &menu->GetObject();
    Button* held = nullptr;
    for (int i = 0; i < 8; ++i) {
        Button* b = MakeButton(m, "B", {200.0f + 120.0f * (i % 4), 200.0f + 150.0f * (i / 4)}, {100, 60});
        b->pressedScale = 0.94f;
        b->GetObject().GetComponent<Image>()->sprite = Sprite::Load("rounded");
        b->GetObject().GetComponent<Image>()->type = Image::Sliced;
        auto* label = MakeRect(&b->GetObject(), "Label", {50, 30}, {100, 60})->AddComponent<Text>();
        label->text = "Go";
        if (i == 5) held = b;
    }
    auto* progress = MakeRect(m, "Progress", {1000, 300}, {160, 160})->AddComponent<Image>();
    progress->sprite = Sprite::Load("ring");
    progress->type = Image::Filled;
    progress->fillMethod = Image::Radial360;

    // A finger holds one button; a key brings the focus ring back over the menu.
    LayoutRect r;
    ASSERT_TRUE(UISystem::RectOf(&held->GetObject(), r));
    Down(1, r.Centre());
    UIDrawList list;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Input::SetHeld(Action::UINext, i % 2 == 0);
            progress->fillAmount = static_cast<float>(i % 40) / 40.0f;
            Frame();
            ui.BuildDrawList(list);
        }
    };
    frames(80);
    ASSERT_TRUE(ui.FocusVisible());
    ASSERT_TRUE(held->IsPressed());

    auto before = alloc_counter::ThisThread();
    frames(80);
    EXPECT_EQ(alloc_counter::ThisThread() - before, 0u);
    EXPECT_TRUE(ui.FocusVisible());
}
