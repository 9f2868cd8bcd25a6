// A small menu as a scene file writes it: layout, pictures, labels, a slider and button bindings.
#include "UIFixture.h"
#include "engine/kit/ads/AdsTypes.h"
#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/MinimapTypes.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/controls/ActionButton.h"

using namespace eng;

namespace {

// Targets are paths from the root object, and "#UIRect" picks a component on the object found.
// SettingsBtn points to Canvas/Settings, which is written further down, so references have to be
// resolved after the objects exist. Settings is the last child, which puts it over the others once
// it is active. It and Lit start inactive so that the tests can see the bindings switch them on.
const char* kMenu = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas", "sortOrder": 2, "referenceResolution": [1280, 720] } ],
    "children": [
      { "name": "SettingsBtn", "components": [
          { "type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "anchoredPosition": [-20, 20], "sizeDelta": [96, 96] },
          { "type": "Image", "sprite": "round", "alphaHitTestMinimumThreshold": 0.05 },
          { "type": "Button", "onClick": [ { "target": "Canvas/Settings", "method": "SetActive", "arg": true } ] } ],
        "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "Settings", "fontSize": 18 } ] } ] },
      { "name": "Volume", "components": [
          { "type": "UIRect", "anchoredPosition": [0, 0], "sizeDelta": [400, 40] },
          { "type": "Image" },
          { "type": "Slider", "value": 5, "maxValue": 10, "fillRect": "Canvas/Volume/Fill#UIRect" } ],
        "children": [ { "name": "Fill", "components": [ { "type": "UIRect" }, { "type": "Image", "color": [0.2, 0.8, 0.2] } ] } ] },
      { "name": "Gas", "components": [
          { "type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [120, 160] },
          { "type": "Image", "sprite": "pedal_gas" }, { "type": "ActionButton", "action": "Throttle" },
          { "type": "Button",
            "onDown": [ { "target": "Canvas/Gas/Lit", "method": "SetActive", "arg": true } ],
            "onUp": [ { "target": "Canvas/Gas/Lit", "method": "SetActive", "arg": false } ] } ],
        "children": [ { "name": "Lit", "active": false } ] },
      { "name": "Map", "components": [ { "type": "UIRect", "sizeDelta": [200, 200] },
          { "type": "Minimap", "worldRadius": 80, "rotateWithTarget": false, "color": "#102030" } ] },
      { "name": "Settings", "active": false, "components": [
          { "type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Image", "color": "#000000c0" } ] }
    ] }
] })";

}  // namespace

// Adds scene loading to the UI fixture. A test calls Load and then looks objects up in the world
// by path.
class UISceneFileTest : public UIFixture {
protected:
    // The loader has to know the component type names before the first Load. GoogleTest builds a
    // new fixture for each test, so these registrations run again each time and must stand being
    // repeated.
    UISceneFileTest() {
        RegisterUITypes();
        RegisterAdsTypes();
        RegisterMinimapTypes();
    }
    // Clears the previous problems first, so a test can load twice and see just the latest ones.
    // The loader is gone on return, but the objects stay in the world.
    bool Load(const std::string& text) {
        problems.clear();
        SceneLoader loader(world, ".");
        return loader.LoadText(text, "menu.json", problems);
    }
    // Holds the findings of the last Load. Warnings do not make a load fail, so this may have
    // entries even when Load returned true.
    std::vector<SceneProblem> problems;
};

TEST_F(UISceneFileTest, AMenuFromAFileLaysOutAndAnswersTaps) {
    // The message after << is evaluated only on failure, so problems[0] is not touched after a
    // good load.
    ASSERT_TRUE(Load(kMenu)) << problems[0].ToString();
    Object* settings = world.Find("Canvas/Settings");
    Object* btn = world.Find("Canvas/SettingsBtn");
    ASSERT_TRUE(settings && btn);
    LayoutRect r;
    ASSERT_TRUE(UISystem::RectOf(btn, r));
    // The right edge is 1280 - 20 = 1260, and the width of 96 puts the left edge at 1164. This
    // relies on a 1280x720 screen, where the scale is 1.
    EXPECT_EQ(r.min, Vec2(1280 - 20 - 96, 20));
    EXPECT_FLOAT_EQ(btn->GetComponent<Image>()->alphaHitTestMinimumThreshold, 0.05f);

    auto* slider = world.Find("Canvas/Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f);  // the value survives coming before maxValue in the file
    EXPECT_FLOAT_EQ(world.Find("Canvas/Volume/Fill")->GetComponent<UIRect>()->anchorMax.x, 0.5f);
    EXPECT_EQ(world.Find("Canvas/Map")->GetComponent<Minimap>()->worldRadius, 80.0f);

    // The pedal holds its action and lights up while pressed, through the bindings of the file.
    Object* lit = world.Find("Canvas/Gas/Lit");
    // The pedal sits in the bottom-right corner, 1160..1280 by 560..720, and this is its centre.
    // ActionButton and Button share the object, and both must react to the same press.
    Down(2, {1220, 640});
    EXPECT_TRUE(Input::Held(Action::Throttle));
    EXPECT_TRUE(lit->ActiveSelf());
    Up(2, {1220, 640});
    EXPECT_FALSE(Input::Held(Action::Throttle));
    EXPECT_FALSE(lit->ActiveSelf());

    std::string why;
    ASSERT_TRUE(ui.IsClickable(btn, why)) << why;
    Vec2 p;
    // The tap point comes from the system because the picture is round with an alpha threshold, so
    // not every point of the rectangle would hit.
    ASSERT_TRUE(ui.ScreenPointOf(btn, p));
    Tap(p);
    // The panel is stretched over the whole canvas, so showing it also blocks the button that
    // opened it.
    EXPECT_TRUE(settings->ActiveSelf());
    // The settings panel now covers the button.
    EXPECT_FALSE(ui.IsClickable(btn, why));
    EXPECT_NE(why.find("covered by 'Canvas/Settings'"), std::string::npos) << why;
}

TEST_F(UISceneFileTest, BadUIValuesAreReportedWithTheirPlace) {
    EXPECT_FALSE(Load(R"({ "objects": [ { "name": "C", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "B", "components": [ { "type": "UIRect", "anchorMin": [0, 0, 0] }, { "type": "Image", "sprite": 7 } ] } ] } ] })"));
    // Three numbers for a two-part vector and a number for a sprite name give one problem each, in
    // file order. The first error must not stop the loader from reporting the second.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].ToString().find("anchorMin"), std::string::npos) << problems[0].ToString();
    EXPECT_NE(problems[0].ToString().find("vec2"), std::string::npos) << problems[0].ToString();
    EXPECT_NE(problems[1].ToString().find("sprite"), std::string::npos) << problems[1].ToString();

    // A picture that is not there is only a warning: the image falls back to a plain rectangle.
    ASSERT_TRUE(Load(R"({ "objects": [ { "name": "C", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "B", "components": [ { "type": "Image", "sprite": "images/no_such_badge.png" } ] } ] } ] })"))
        << problems[0].ToString();
    // Empty() confirms the fallback: the component exists, but it has no picture.
    EXPECT_TRUE(world.Find("C/B")->GetComponent<Image>()->sprite.Empty());
}
