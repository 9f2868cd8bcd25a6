// Keys pressing the on-screen buttons they sit on.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/platform/ButtonShortcut.h"

using eng::Object;

namespace {

// Input and Time hold process-wide state, so both are reset before the world is built, and Input
// again at the end, so that a key left down by one test cannot reach the next.
class ButtonShortcutTest : public ::testing::Test {
protected:
    ButtonShortcutTest() {
        eng::Time::Reset();
        eng::Input::Reset();
        world = std::make_unique<eng::World>();
    }
    ~ButtonShortcutTest() override { eng::Input::Reset(); }

    // A button with a shortcut; its handlers switch `flag`-like marker objects.
    eng::Button* MakeButton(const char* name, const char* action, bool active = true) {
        Object* o = world->CreateObject(name);
        auto* b = o->AddComponent<eng::Button>();
        o->AddComponent<ButtonShortcut>()->action = action;
        // The button is hidden only once both components are in place; its shortcut exists from
        // the start even though the button is not showing.
        if (!active) o->SetActive(false);
        return b;
    }
    Object* Marker(const char* name) {
        Object* o = world->CreateObject(name);
        o->SetActive(false);
        return o;
    }
    // Adds a handler that calls SetActive(on) on the target, found by method name. A marker starts
    // hidden, so a visible marker proves that its event fired.
    static void Bind(eng::ActionList& list, Object* target, bool on) {
        eng::ActionBinding a;
        a.target = target->GetHandle();
        a.method = eng::Registry::ObjectType().FindMethod("SetActive");
        a.arg = on;
        list.actions.push_back(a);
    }
    // Input's frame is closed after the world's, so components see a key change within the frame
    // that follows it.
    void Frame() {
        world->Frame(1.0f / 60.0f);
        eng::Input::EndFrame();
    }
    // The key keeps its state after the call returns: a press lasts through later frames until Key
    // is called with false.
    void Key(eng::Action a, bool down) {
        eng::Input::SetHeld(a, down);
        Frame();
    }
    std::unique_ptr<eng::World> world;
};

}  // namespace

TEST_F(ButtonShortcutTest, PressFiresDownAndClickReleaseFiresUp) {
    auto* b = MakeButton("Brake", "Brake");
    Object *down = Marker("Down"), *click = Marker("Click"), *up = Marker("Up");
    Bind(b->onDown, down, true);
    Bind(b->onClick, click, true);
    Bind(b->onUp, up, true);
    Frame();
    Key(eng::Action::Brake, true);
    EXPECT_TRUE(down->ActiveSelf());
    EXPECT_TRUE(click->ActiveSelf());
    EXPECT_FALSE(up->ActiveSelf());
    Frame();  // held: nothing more
    Key(eng::Action::Brake, false);
    EXPECT_TRUE(up->ActiveSelf());
}

// Both buttons listen to the same key, and a click on one hides it and shows the other. If the
// button just shown also reacted to the press still going on, the first press would set the marker
// and clear it at once. With one click per press, three presses give true, false, true.
TEST_F(ButtonShortcutTest, ButtonShowingItsTwinFiresOnlyOncePerPress) {
    auto* on = MakeButton("SirenOn", "Siren");
    auto* off = MakeButton("SirenOff", "Siren", false);
    Object* sirenPlaying = Marker("Playing");
    Bind(on->onClick, sirenPlaying, true);
    Bind(on->onClick, &on->GetObject(), false);
    Bind(on->onClick, &off->GetObject(), true);
    Bind(off->onClick, sirenPlaying, false);
    Bind(off->onClick, &off->GetObject(), false);
    Bind(off->onClick, &on->GetObject(), true);
    Frame();
    for (bool expected : {true, false, true}) {
        Key(eng::Action::Siren, true);
        Key(eng::Action::Siren, false);
        EXPECT_EQ(sirenPlaying->ActiveSelf(), expected);
        EXPECT_EQ(off->GetObject().ActiveSelf(), expected);
    }
}

// Three separate reasons for silence share one marker: an inactive object, a button that is not
// interactable, and an action name that matches no key. The Siren press at the end adds a key that
// none of these buttons names.
TEST_F(ButtonShortcutTest, HiddenOrDisabledButtonsAndOtherKeysDoNothing) {
    auto* hidden = MakeButton("Hidden", "EnterExit", false);
    auto* disabled = MakeButton("Disabled", "EnterExit");
    disabled->SetInteractable(false);
    auto* unknown = MakeButton("Unknown", "NoSuchAction");
    Object* fired = Marker("Fired");
    Bind(hidden->onClick, fired, true);
    Bind(disabled->onClick, fired, true);
    Bind(unknown->onClick, fired, true);
    Frame();
    Key(eng::Action::EnterExit, true);
    Key(eng::Action::EnterExit, false);
    Key(eng::Action::Siren, true);
    EXPECT_FALSE(fired->ActiveSelf());
}
