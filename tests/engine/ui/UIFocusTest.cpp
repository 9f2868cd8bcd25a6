// Keyboard and gamepad focus on menu canvases: where it starts, how the keys move it, what a
// submit does, and where it goes when its button can no longer be pressed.
#include <map>
#include <string>
#include <vector>

#include "UIFixture.h"

using namespace eng;

// Drives the focus through whole frames, as a player would, and reads it back by name so that
// failures show which button had it.
class UIFocusTest : public UIFixture {
protected:
    // Key navigation is off unless a canvas asks for it, so plain MakeCanvas gives one that the
    // keys ignore.
    Canvas* MakeMenu(const char* name, int sortOrder = 0) {
        Canvas* c = MakeCanvas(name, sortOrder);
        c->keyboardNavigation = true;
        return c;
    }
    // A key pressed for one frame and let go in the next.
    void Key(Action a) {
        // The second frame, with the key up, is needed because a held key acts only once; without
        // it the next press of the same key would not count as a new one. Checks made after Key
        // therefore see the state two frames later.
        Input::SetHeld(a, true);
        Frame();
        Input::SetHeld(a, false);
        Frame();
    }
    std::string FocusedName() const {
        Object* f = ui.Focused();
        // A fixed text for no focus lets tests compare strings without checking for null first.
        return f ? f->name : "(none)";
    }
};

// A main menu: back and a gear in the top corners, a column of three, two side by side below.
class UIFocusMenuTest : public UIFocusTest {
protected:
    // The reading order that follows from these positions is Back, Gear, Play, Garage, Settings,
    // Left, Right, which is the order the tests expect.
    UIFocusMenuTest() {
        menu = MakeMenu("Menu");
        Object* m = &menu->GetObject();
        // Made out of reading order, so the order comes from the layout.
        b["Settings"] = MakeButton(m, "Settings", {640, 490}, {300, 80});
        b["Right"] = MakeButton(m, "Right", {760, 640}, {180, 70});
        b["Play"] = MakeButton(m, "Play", {640, 250}, {300, 80});
        b["Gear"] = MakeButton(m, "Gear", {1200, 50}, {80, 60});
        b["Left"] = MakeButton(m, "Left", {540, 640}, {180, 70});
        b["Garage"] = MakeButton(m, "Garage", {640, 370}, {300, 80});
        b["Back"] = MakeButton(m, "Back", {60, 50}, {80, 60});
    }
    Canvas* menu;
    // Buttons by name, owned by the world. Test tables must use the names made above, since
    // looking up another one would insert a null pointer that the test then follows.
    std::map<std::string, Button*> b;
};

TEST_F(UIFocusMenuTest, TheFirstKeyShowsTheFocusOnTheFirstButtonInReadingOrder) {
    Frames(2);
    EXPECT_EQ(ui.Focused(), nullptr) << "nothing is focused before a key";
    // A right press would move from Back to Gear, so ending on Back proves that the first key did
    // not move anything.
    Key(Action::UIRight);
    EXPECT_EQ(FocusedName(), "Back") << "the first key only shows the focus";
    EXPECT_TRUE(ui.FocusVisible());
    EXPECT_TRUE(b["Back"]->IsFocused());
}

TEST_F(UIFocusMenuTest, ArrowsGoToTheNearestButtonThatWayPreferringOnesInLine) {
    // Uses up the first key, which only shows the focus, so that each key in the table really
    // moves it.
    Key(Action::UIDown);
    // In line means that the two buttons overlap across the direction of travel. Settings spans x
    // 490..790, and both Left (450..630) and Right (670..850) overlap it; their centres are 100
    // and 120 to the side, so Left wins. Nothing overlaps Gear downwards, and Play, 560 across and
    // 200 down, is the nearest. Going up from Play, Gear is 560 to the side and Back 580.
    struct Case {
        const char* from;
        Action key;
        const char* to;
    } cases[] = {
        {"Play", Action::UIDown, "Garage"},   {"Garage", Action::UIUp, "Play"},
        {"Settings", Action::UIDown, "Left"},  // both below are in line; the nearer centre wins
        {"Left", Action::UIRight, "Right"},   {"Right", Action::UILeft, "Left"},
        {"Right", Action::UIUp, "Settings"},  {"Back", Action::UIRight, "Gear"},
        {"Gear", Action::UILeft, "Back"},     {"Gear", Action::UIDown, "Play"},  // nothing in line: the nearest below
        {"Play", Action::UIUp, "Gear"},  // nothing in line above: the nearer top corner
        {"Back", Action::UILeft, "Back"},     {"Left", Action::UIDown, "Left"},  // nothing that way: it stays
    };
    for (const Case& c : cases) {
        // Setting the start by hand keeps the cases independent, so one wrong move does not upset
        // those after it.
        ui.SetFocus(&b[c.from]->GetObject());
        Key(c.key);
        EXPECT_EQ(FocusedName(), c.to) << c.from << " + " << Input::ActionName(c.key);
    }
}

TEST_F(UIFocusMenuTest, NextCyclesInReadingOrderAndShiftGoesBack) {
    Key(Action::UINext);
    // The press above only showed the focus on Back. Six more reach the other buttons and the
    // seventh wraps round, which gives eight names.
    std::vector<std::string> seen{FocusedName()};
    for (int i = 0; i < 7; ++i) {
        Key(Action::UINext);
        seen.push_back(FocusedName());
    }
    const std::vector<std::string> order{"Back", "Gear", "Play", "Garage", "Settings", "Left", "Right", "Back"};
    EXPECT_EQ(seen, order);

    // Stays held through both presses below, as Key changes only the key it is given.
    Input::SetHeld(Action::Run, true);  // Shift
    Key(Action::UINext);
    EXPECT_EQ(FocusedName(), "Right") << "Shift+Tab wraps backwards";
    Key(Action::UINext);
    EXPECT_EQ(FocusedName(), "Left");
}

TEST_F(UIFocusTest, ButtonsInOneRowAreReadLeftToRightThoughTheirHeightsDiffer) {
    Object* m = &MakeMenu("Menu")->GetObject();
    // Sorting by centre height alone would give C, B, A. Their centres are at most 8 units apart
    // on buttons 60 to 80 high, so they count as one row, while D lies 114 or more below and
    // starts the next.
    MakeButton(m, "C", {900, 298}, {150, 60});
    MakeButton(m, "A", {300, 306}, {150, 60});
    MakeButton(m, "B", {600, 300}, {150, 80});
    MakeButton(m, "D", {300, 420}, {150, 60});
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        Key(Action::UINext);
        seen.push_back(FocusedName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));
    Key(Action::UINext);
    EXPECT_EQ(FocusedName(), "A");
}

TEST_F(UIFocusTest, SubmitPressesTheFocusedButtonAsATapWould) {
    Object* m = &MakeMenu("Menu")->GetObject();
    Button* play = MakeButton(m, "Play", {640, 300}, {300, 80});
    std::vector<std::string> events;
    play->pressed = [&] { events.push_back("down"); };
    play->clicked = [&] { events.push_back("click"); };
    play->released = [&] { events.push_back("up"); };
    // The sound handler is shared by all buttons, and the one set here refers to a local list. It
    // has to be put back before the test returns, so the lines in between use EXPECT and not
    // ASSERT, which would leave early.
    auto oldSound = Button::clickSound;
    Button::clickSound = [&] { events.push_back("sound"); };
    Image* body = play->GetObject().GetComponent<Image>();

    Key(Action::UISubmit);
    EXPECT_EQ(FocusedName(), "Play");
    EXPECT_TRUE(events.empty()) << "a submit with no focus shown only shows it";

    // Holds the key by hand instead of calling Key, to look at the button between the press and
    // the release.
    Input::SetHeld(Action::UISubmit, true);
    Frame();
    // Press, sound and click all come in the frame of the key press; the release follows in the
    // next one.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "sound", "click"}));
    EXPECT_TRUE(play->IsPressed()) << "the pressed look stays for the frame";
    EXPECT_EQ(body->tint, play->pressedColor);
    Frame();  // the key still held: one press only
    EXPECT_EQ(events, (std::vector<std::string>{"down", "sound", "click", "up"}));
    EXPECT_FALSE(play->IsPressed());
    EXPECT_EQ(body->tint, play->normalColor);
    // Letting go of the key must add nothing: the release was already sent while it was held.
    Input::SetHeld(Action::UISubmit, false);
    Frame();
    EXPECT_EQ(play->ClickCount(), 1);
    Button::clickSound = oldSound;
}

TEST_F(UIFocusTest, ASubmitThatChangesTheScreenMovesTheFocusToTheNewOne) {
    Object* m = &MakeMenu("Menu")->GetObject();
    // Both panels fill the canvas from its top-left corner, so positions inside them equal canvas
    // positions.
    Object* home = MakeRect(m, "Home", {640, 360}, {1280, 720});
    Object* settings = MakeRect(m, "Settings", {640, 360}, {1280, 720});
    Button* open = MakeButton(home, "Open", {640, 300}, {300, 80});
    Button* music = MakeButton(settings, "Music", {600, 360}, {300, 80});
    settings->SetActive(false);
    int ups = 0;
    open->released = [&] { ++ups; };
    // Runs in the middle of the submit and hides the very button being pressed, so the system has
    // to cope with that before it would send the release.
    open->clicked = [&] {
        home->SetActive(false);
        settings->SetActive(true);
    };
    Key(Action::UIDown);
    ASSERT_EQ(FocusedName(), "Open");
    Key(Action::UISubmit);
    EXPECT_EQ(ui.Focused(), &music->GetObject());
    EXPECT_TRUE(ui.FocusVisible());
    EXPECT_EQ(ups, 0) << "a hidden button hears no release, as with a finger";
    EXPECT_FALSE(open->IsPressed());
}

TEST_F(UIFocusTest, TheFocusLeavesAButtonThatCanNoLongerBePressed) {
    struct Case {
        const char* what;
        const char* expected;  // nullptr: no focus
    } cases[] = {
        {"hidden", "C"},           {"not interactable", "C"},         {"destroyed", "C"}, {"moved off the screen", "C"},
        {"its panel hidden", "A"}, {"covered by an advert", nullptr},
    };
    // Each case builds its own menu and removes it at the end, so nothing carries over to the
    // next.
    for (const Case& c : cases) {
        Canvas* canvas = MakeMenu("Menu");
        Object* m = &canvas->GetObject();
        MakeButton(m, "A", {300, 360}, {150, 80});
        Object* panel = MakeRect(m, "Panel", {640, 360}, {1280, 720});
        Button* b = MakeButton(panel, "B", {640, 360}, {150, 80});
        MakeButton(panel, "C", {900, 360}, {150, 80});
        Key(Action::UIDown);
        // The key made the focus visible on the first button; this moves it to B, the one that is
        // about to go.
        ui.SetFocus(&b->GetObject());
        Frame();
        ASSERT_EQ(FocusedName(), "B") << c.what;

        // B's neighbours are C, 260 to its right, and A, 340 to its left, so the focus goes to the
        // nearer C. Hiding the panel takes C along and leaves A. The advert's shade blocks the
        // whole menu, which leaves nothing to focus.
        Canvas* advert = nullptr;
        std::string what = c.what;
        if (what == "hidden") b->GetObject().SetActive(false);
        if (what == "not interactable") b->SetInteractable(false);
        if (what == "destroyed") world.Destroy(&b->GetObject());
        // At x = 2000 the button starts at 1925, well past the screen's 1280.
        if (what == "moved off the screen") b->GetObject().GetComponent<UIRect>()->anchoredPosition = {2000, 360};
        if (what == "its panel hidden") panel->SetActive(false);
        if (what == "covered by an advert") {
            advert = MakeCanvas("Advert", 50);  // not a menu: its own close button is not a focus target
            MakeRect(&advert->GetObject(), "Shade", {640, 360}, {1280, 720})->AddComponent<Image>();
            MakeButton(&advert->GetObject(), "Close", {1200, 60}, {60, 60});
        }
        // After these frames a destroyed B is gone, so its pointer must not be used below this
        // line.
        Frames(2);  // a destroyed object goes at the end of its frame
        EXPECT_EQ(FocusedName(), c.expected ? c.expected : "(none)") << c.what;
        EXPECT_TRUE(!c.expected || ui.FocusVisible()) << c.what;

        world.Destroy(m);
        if (advert) world.Destroy(&advert->GetObject());
        // Lets the destroyed canvases really go before the next case makes a new "Menu".
        Frame();
    }
}

TEST_F(UIFocusTest, TheTopMostMenuCanvasWithButtonsHoldsTheFocus) {
    Object* m = &MakeMenu("Menu")->GetObject();
    MakeButton(m, "Play", {640, 200}, {300, 80});
    MakeButton(m, "Quit", {640, 600}, {300, 80});
    Canvas* popup = MakeMenu("Popup", 5);
    MakeButton(&popup->GetObject(), "Ok", {640, 450}, {200, 80});  // no backdrop: the menu stays pressable
    Canvas* hud = MakeCanvas("Hud", 9);                            // not a menu
    MakeButton(&hud->GetObject(), "Pause", {60, 60}, {80, 80});
    // The popup starts hidden, so that the focus is already on the lower menu when it opens.
    popup->GetObject().SetActive(false);

    Key(Action::UIDown);
    EXPECT_EQ(FocusedName(), "Play");
    popup->GetObject().SetActive(true);
    Frame();
    EXPECT_EQ(FocusedName(), "Ok");
    Key(Action::UINext);
    EXPECT_EQ(FocusedName(), "Ok") << "Tab stays on the top menu; the HUD's button is never a target";
    // Play is above Ok on the screen and can still be pressed, yet the arrow does not cross to the
    // canvas below.
    Key(Action::UIUp);
    EXPECT_EQ(FocusedName(), "Ok");
    popup->GetObject().SetActive(false);
    Frame();
    EXPECT_EQ(FocusedName(), "Play") << "the popup went away: back on the menu, at its first button";
}

TEST_F(UIFocusTest, ATouchHidesTheRingUntilTheNextKey) {
    Object* m = &MakeMenu("Menu")->GetObject();
    MakeButton(m, "A", {300, 360}, {150, 80});
    Button* b = MakeButton(m, "B", {640, 360}, {150, 80});
    Key(Action::UIDown);
    ASSERT_EQ(FocusedName(), "A");
    // The tap clicks B but does not move the focus there; A stays remembered while the ring is
    // hidden.
    Tap({640, 360});
    EXPECT_EQ(b->ClickCount(), 1);
    EXPECT_FALSE(ui.FocusVisible());
    // B lies to the right, so this press would reach it if the key did more than show the ring.
    Key(Action::UIRight);
    EXPECT_EQ(FocusedName(), "A") << "the first key brings the ring back where it was";
    EXPECT_TRUE(ui.FocusVisible());
    Key(Action::UIRight);
    EXPECT_EQ(FocusedName(), "B");
}

TEST_F(UIFocusTest, CanvasesThatDoNotOptInIgnoreTheKeys) {
    Canvas* hud = MakeCanvas("Hud");
    Button* pause = MakeButton(&hud->GetObject(), "Pause", {60, 60}, {80, 80});
    // Submit comes twice because on a menu the first could merely show a focus; the second would
    // then press the button.
    for (Action a : {Action::UIDown, Action::UINext, Action::UISubmit, Action::UISubmit}) Key(a);
    EXPECT_EQ(ui.Focused(), nullptr);
    EXPECT_EQ(pause->ClickCount(), 0);
    // A script cannot park the focus there either.
    ui.SetFocus(&pause->GetObject());
    // The focus is checked again in each frame, which drops one that was set on a canvas without
    // key navigation.
    Frame();
    EXPECT_EQ(ui.Focused(), nullptr);
}

TEST_F(UIFocusTest, AScreenChangeFocusesTheNewScreensFirstButtonAndASwapTheNearest) {
    Object* m = &MakeMenu("Menu")->GetObject();
    Object* home = MakeRect(m, "Home", {640, 360}, {1280, 720});
    Object* garage = MakeRect(m, "Garage", {640, 360}, {1280, 720});
    MakeButton(home, "Play", {640, 200}, {300, 80});
    MakeButton(home, "Exit", {640, 600}, {300, 80});
    MakeButton(garage, "Back", {60, 60}, {80, 60});
    Button* select = MakeButton(garage, "Select", {640, 620}, {300, 80});
    Button* unlock = MakeButton(garage, "Unlock", {640, 620}, {300, 80});
    unlock->GetObject().SetActive(false);
    garage->SetActive(false);
    // The first press shows the focus on Play and the second moves it down to Exit.
    Key(Action::UIDown);
    Key(Action::UIDown);
    ASSERT_EQ(FocusedName(), "Exit");

    // Select, at (640, 620), is only 20 units from where Exit was, so choosing the nearest button
    // would land there and not on Back.
    home->SetActive(false);  // Exit leaves with its screen
    garage->SetActive(true);
    Frame();
    EXPECT_EQ(FocusedName(), "Back") << "the new screen's first button in reading order, not the one nearest to Exit";

    ui.SetFocus(&select->GetObject());
    Frame();
    // Back is still on the screen and first in reading order, so getting Unlock shows that a swap
    // within a screen goes by distance. Both changes are made before the frame, so the system
    // never sees the place empty.
    select->GetObject().SetActive(false);  // the same screen swaps one button for another in its place
    unlock->GetObject().SetActive(true);
    Frame();
    EXPECT_EQ(FocusedName(), "Unlock");
}

TEST_F(UIFocusTest, TheScreensMainButtonTakesTheFocusAlsoAfterALoadingScreen) {
    Object* m = &MakeMenu("Menu")->GetObject();
    Object* home = MakeRect(m, "Home", {640, 360}, {1280, 720});
    Object* loading = MakeRect(m, "Loading", {640, 360}, {1280, 720});  // nothing to press
    Object* garage = MakeRect(m, "Garage", {640, 360}, {1280, 720});
    MakeButton(home, "Profile", {100, 60}, {160, 80});
    // Profile comes first in reading order, so only autoFocus can bring the focus to Play.
    MakeButton(home, "Play", {640, 300}, {300, 80})->autoFocus = true;
    MakeButton(garage, "Back", {60, 60}, {80, 60});
    MakeButton(garage, "Select", {640, 620}, {300, 80})->autoFocus = true;
    loading->SetActive(false);
    garage->SetActive(false);

    Key(Action::UIDown);
    EXPECT_EQ(FocusedName(), "Play") << "the first key shows the ring on the main button, not the top-left one";
    home->SetActive(false);
    loading->SetActive(true);
    Frame();
    // The loading screen has no button, so the focus is empty for a while, but the system still
    // remembers that keys were in use.
    EXPECT_EQ(FocusedName(), "(none)");
    loading->SetActive(false);
    garage->SetActive(true);
    Frame();
    EXPECT_EQ(FocusedName(), "Select") << "no key needed: the player was using the keys";
}
