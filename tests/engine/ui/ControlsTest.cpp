/*
 * Feeds finger presses, moves and releases to the on-screen controls and reads the result back
 * from the shared Input state, the way game code would see it. Pedals hold an action, the wheel
 * and joystick set analogue values, and a control mode picks which group of controls is visible.
 * Fingers are told apart by the id given as the first argument, so several can be down together.
 */
#include "UIFixture.h"
#include "engine/ui/controls/ActionButton.h"
#include "engine/ui/controls/Joystick.h"
#include "engine/ui/controls/SteeringWheel.h"
#include "engine/ui/controls/TouchControls.h"

using namespace eng;

class ControlsTest : public UIFixture {
protected:
    // The mode is static and survives the world, so it is put back to 0 here; otherwise a test
    // that ends in mode 2 would change what the next one sees.
    ~ControlsTest() override { TouchControls::SetMode(0); }
    ActionButton* MakePedal(Object* parent, const char* name, const char* action, Vec2 pos) {
        Object* o = MakeRect(parent, name, pos, {120, 140});
        o->AddComponent<Image>()->sprite = Sprite::Load("pedal_gas");
        auto* a = o->AddComponent<ActionButton>();
        a->action = action;
        return a;
    }
};

TEST_F(ControlsTest, PedalsHoldTheirActionsWhileFingersAreOnThem) {
    Canvas* c = MakeCanvas("Controls");
    MakePedal(&c->GetObject(), "Gas", "Throttle", {1150, 600});
    ActionButton* left = MakePedal(&c->GetObject(), "Left", "SteerLeft", {120, 600});

    // Both presses arrive before the single frame, so one update has to handle two fingers.
    Input::PointerDown(1, {1150, 600});  // accelerate and steer together
    Input::PointerDown(2, {120, 600});
    Frame();
    EXPECT_TRUE(Input::Held(Action::Throttle));
    EXPECT_TRUE(Input::Held(Action::SteerLeft));
    EXPECT_FLOAT_EQ(Input::Steer(), -1.0f);
    Frames(10);
    EXPECT_TRUE(Input::Held(Action::Throttle));  // still held while the finger rests

    // Lifting one finger must release only the action under it; the throttle finger is still down.
    Up(2, {120, 600});
    EXPECT_FALSE(Input::Held(Action::SteerLeft));
    EXPECT_TRUE(Input::Held(Action::Throttle));
    Up(1, {1150, 600});
    EXPECT_FALSE(Input::Held(Action::Throttle));

    // Hidden under a finger, it lets go.
    Down(3, {120, 600});
    EXPECT_TRUE(Input::Held(Action::SteerLeft));
    // The release has to happen on deactivation itself, with no frame in between, or the car would
    // keep steering with no button to let go of. The late finger-up must then change nothing.
    left->GetObject().SetActive(false);
    EXPECT_FALSE(Input::Held(Action::SteerLeft));
    Up(3, {120, 600});
    EXPECT_FALSE(Input::Held(Action::SteerLeft));
}

TEST_F(ControlsTest, ControlModeShowsItsGroupAndCarriesIntoTheNextScene) {
    auto build = [&] {
        Canvas* c = MakeCanvas("CarCanvas");
        Object* buttons = MakeRect(&c->GetObject(), "TouchButtons", {640, 360}, {1280, 720});
        Object* wheel = MakeRect(&c->GetObject(), "Wheel", {640, 360}, {1280, 720});
        // Fields in place before the component comes live, as a scene load has them.
        Object* ctl = world.CreateObject("Controls", &c->GetObject());
        ctl->SetActive(false);
        auto* tc = ctl->AddComponent<TouchControls>();
        tc->touchButtons = buttons;
        tc->steeringWheel = wheel;
        ctl->SetActive(true);
        return std::pair{buttons, wheel};
    };
    // Mode 2 shows the wheel and mode 0 the buttons. Mode 2 comes twice so that it is also entered
    // from mode 0.
    struct Case {
        int mode;
        bool buttons, wheel;
    } cases[] = {{2, false, true}, {0, true, false}, {2, false, true}};
    for (const Case& k : cases) {
        auto [buttons, wheel] = build();
        // Changes the groups of a scene that is already live, and does so without a frame passing.
        TouchControls::SetMode(k.mode);
        EXPECT_EQ(buttons->ActiveSelf(), k.buttons) << "mode " << k.mode;
        EXPECT_EQ(wheel->ActiveSelf(), k.wheel) << "mode " << k.mode;
        world.Clear();  // the scene goes; the mode stays
        // No SetMode this time: the new component has to pick its group from the stored mode as it
        // comes live.
        auto [buttons2, wheel2] = build();
        EXPECT_EQ(buttons2->ActiveSelf(), k.buttons) << "reloaded in mode " << k.mode;
        EXPECT_EQ(wheel2->ActiveSelf(), k.wheel) << "reloaded in mode " << k.mode;
        world.Clear();
    }
}

TEST_F(ControlsTest, SteeringWheelTurnsWithTheFingerAndSpringsBack) {
    Canvas* c = MakeCanvas("Canvas");
    Object* o = MakeRect(&c->GetObject(), "Wheel", {200, 500}, {240, 240});
    o->AddComponent<Image>()->sprite = Sprite::Load("wheel");
    auto* wheel = o->AddComponent<SteeringWheel>();
    wheel->maxAngle = 180.0f;

    // The wheel's centre is (200, 500) and y grows downwards, so going from its right side to the
    // point below it is 90 degrees clockwise. Steer is the angle over maxAngle: 90 / 180 = 0.5.
    Down(1, {300, 500});   // grab the right of the rim
    Move(1, {200, 600});   // a quarter turn clockwise
    EXPECT_NEAR(wheel->Angle(), 90.0f, 0.5f);
    EXPECT_NEAR(Input::Steer(), 0.5f, 0.01f);
    EXPECT_NEAR(o->GetComponent<UIRect>()->rotation, 90.0f, 0.5f);
    // Three more quarter turns bring the finger back to where it grabbed. The angle still reads
    // 180 and not 0, because turning builds up from move to move and stops at maxAngle.
    Move(1, {100, 500});
    Move(1, {200, 400});
    Move(1, {300, 500});  // a full turn is past the limit
    EXPECT_FLOAT_EQ(wheel->Angle(), 180.0f);
    EXPECT_FLOAT_EQ(Input::Steer(), 1.0f);
    Up(1, {300, 500});
    Frames(60);
    EXPECT_FLOAT_EQ(wheel->Angle(), 0.0f);
    EXPECT_FLOAT_EQ(Input::Steer(), 0.0f);

    // Counter-clockwise steers left.
    Down(1, {300, 500});
    Move(1, {200, 400});
    EXPECT_NEAR(Input::Steer(), -0.5f, 0.01f);
    Up(1, {200, 400});
}

TEST_F(ControlsTest, JoystickSetsTwoAxesAndRecentresOnRelease) {
    Canvas* c = MakeCanvas("Canvas");
    Object* o = MakeRect(&c->GetObject(), "Stick", {1100, 550}, {200, 200});
    o->AddComponent<Image>()->sprite = Sprite::Load("round");
    Object* knob = MakeRect(o, "Knob", {100, 100}, {60, 60});
    auto* stick = o->AddComponent<Joystick>();
    // Finger travel is divided by this radius and capped at it. 150 px up gives 1 and leaves the
    // knob at -80, since the axis counts up as positive while screen y counts down; 40 px right
    // gives 40 / 80 = 0.5.
    stick->radius = 80.0f;
    stick->handle = knob->GetComponent<UIRect>();

    Down(4, {1100, 550});
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveY), 0.0f);
    Move(4, {1100, 400});  // past the radius upwards
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveY), 1.0f);
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveX), 0.0f);
    EXPECT_EQ(knob->GetComponent<UIRect>()->anchoredPosition, Vec2(0, -80));
    Move(4, {1140, 550});
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveX), 0.5f);
    Up(4, {1140, 550});
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveX), 0.0f);
    EXPECT_FLOAT_EQ(Input::Axis(Input::MoveY), 0.0f);
}
