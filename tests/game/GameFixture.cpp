/*
 * Builds the gameplay scene that the game tests run in and takes it down again. The constructor
 * resets shared state, installs the recording services, creates and links the objects, and only
 * then activates them. Tests then advance time with Run or Frames and read the results through the
 * small helpers at the end.
 */
#include "tests/game/GameFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "tests/game/GameStatics.h"

using eng::Object;

GameFixture::GameFixture() {
    // Time, input and the game statics outlive a single test, so they are reset before anything in
    // the new world can read them.
    eng::Time::Reset();
    eng::Input::Reset();
    ResetGameStatics();
    AdService::SetInstance(&ads);
    CarControllerService::SetInstance(&cars);
    logSink = eng::LogSink::Add([this](eng::LogLevel, std::string_view line) { log.emplace_back(line); });

    world = std::make_unique<eng::World>();
    // Callbacks stay suspended until every field below is set, so no component starts with half of
    // its references missing.
    world->suspendCallbacks = true;

    controller = Make("GameController");
    gm = controller->AddComponent<GameManager>();
    GameManager& g = *gm;

    g.ENV = Make("ENV", nullptr, false);
    g.Trees = Make("Trees", g.ENV.Get());
    g.Crow_Flock = Make("Crows", g.ENV.Get());
    g.Traffic_Component.Resize(3);
    for (int i = 0; i < 3; ++i) g.Traffic_Component[i] = Make("Traffic" + std::to_string(i), g.ENV.Get());
    g.Level_Cubes = Make("LevelCubes", nullptr, false);
    g.Player_Transform = Make("PlayerMarker");
    g.Minimap = Make("Minimap");
    g.Hud_Navigation_canvas = Make("NavCanvas", nullptr, false);
    g.NoInternet_Panel = Make("NoInternet", nullptr, false);
    g.CarCam = Make("CarCam", nullptr, false);
    g.CarControls = Make("CarControls", nullptr, false);
    g.Thirdperson_Control = Make("OnFootControls");
    g.ThirdpersonController_Cam = Make("OnFootCam");
    g.Exit_Btn = Make("ExitBtn2", nullptr, false);
    g.Dive_Btn = Make("DiveBtn", nullptr, false);
    g.Chopperbtn_Drive = Make("ChopperDriveBtn", nullptr, false);
    g.Chopperbtn_Exit = Make("ChopperExitBtn", nullptr, false);
    g.Chopper_Controller = Make("ChopperControls", nullptr, false);
    g.Chopper_Cam = Make("ChopperCam", nullptr, false);
    g.Helicoptermove_Joystick = Make("HeliJoystick", nullptr, false);
    g.SirenON_Button = Make("SirenOn");
    g.SirenOFF_Button = Make("SirenOff", nullptr, false);
    g.LeftINd_ON = Make("LeftOn");
    g.LeftINd_OFF = Make("LeftOff", nullptr, false);
    g.RightINd_ON = Make("RightOn");
    g.RightINd_OFF = Make("RightOff", nullptr, false);
    g.Police_Siren = MakeSound("Siren");
    g.Indicator_Sound = MakeSound("Indicator");
    g.GamePlay_Bg = MakeSound("Music");
    g.Lvl1Chasing_Bg = MakeSound("LevelMusic");

    character = Make("Character");
    character->tag = "Player";
    des = character->AddComponent<DriveExitSys>();
    g.Thirdperson = character;
    g.DriveExitSys = des;
    des->GameManager = gm;
    driveButton = Make("DriveBtn");
    // Becomes child 0 of the drive button and starts hidden.
    Make("NeedsAdvert", driveButton, false);
    exitButton = Make("ExitBtn");
    des->driveButton = driveButton;
    des->exitButton = exitButton;

    g.Players.Resize(5);
    for (int i = 0; i < 5; ++i) {
        // The world owns the vehicles, and this list just points to them. All five start inactive,
        // as in a garage with no car chosen.
        players.push_back(MakeVehicle("Car" + std::to_string(i), "Car"));
        players.back()->SetActive(false);
        g.Players[i] = players.back();
    }
    parked = MakeVehicle("Parked", "Car");
    parked2 = MakeVehicle("Parked2", "Car");
    quad = MakeVehicle("Quad", "Quard");
    des->Cars.Resize(2);
    des->Cars[0] = parked;
    des->Cars[1] = parked2;
    des->Quards.Resize(1);
    des->Quards[0] = quad;

    g.CarRig = MakeVehicle("CarRig", "Untagged");
    g.CarController = g.CarRig->AddComponent<eng::Component>();

    heli = Make("Helicopter");
    heli->tag = "chopper";
    Make("Parked", heli);  // child 0: hidden while flown
    heli->AddComponent<eng::RigidBody>()->mass = 1000.0f;
    Object* canvas = Make("HeliCanvas");
    propeller = Make("Propeller", canvas)->AddComponent<eng::Slider>();
    flight = heli->AddComponent<eng::HelicopterFlight>();
    flight->maxHeight = 40.0f;
    flight->propellerSlider = propeller;
    flight->thirdPersonCamera = Make("HeliCamTP", nullptr, false);
    flight->firstPersonCamera = Make("HeliCamFP", nullptr, false);
    flight->SetEnabled(false);
    g.HelicopterFlight = flight;
    // This field takes the slider component, not the HeliCanvas object above it.
    g.HelicopterCanvas = propeller;

    world->suspendCallbacks = false;
    // Looping by index with a fresh size each time stays valid if activating one root adds others.
    for (size_t i = 0; i < world->Roots().size(); ++i) world->ActivateTree(world->Roots()[i].get());
}

GameFixture::~GameFixture() {
    // The world has to go first, while the sink and both services still exist. It is declared
    // before ads, cars and log in the class, so left to itself it would be destroyed after them,
    // and a component that logs or calls a service on its way out would reach dead objects.
    world.reset();
    eng::LogSink::Remove(logSink);
    AdService::SetInstance(nullptr);
    CarControllerService::SetInstance(nullptr);
    eng::Time::Reset();
}

void GameFixture::Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.33 s is 19.8 frames and runs 20.
    int n = static_cast<int>(seconds * 60.0 + 0.5);
    Frames(n);
}

void GameFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
}

Object* GameFixture::Make(const std::string& name, Object* parent, bool active) {
    Object* o = world->CreateObject(name, parent);
    if (!active) o->SetActive(false);
    return o;
}

Object* GameFixture::MakeVehicle(const std::string& name, const std::string& tag) {
    Object* v = Make(name);
    v->tag = tag;
    auto* body = v->AddComponent<eng::RigidBody>();
    body->mass = 1200.0f;
    body->drag = 10.0f;
    // The order is the contract, because children are found by index. Only the last, index 6,
    // starts active. Index 3 gets Left as its child 0 and Right as its child 1.
    const char* roles[] = {"Driving", "BrakeLights", "SirenLights", "Indicators", "Boarding", "CutScene", "Parked"};
    for (int i = 0; i < 7; ++i) Make(roles[i], v, i == 6);
    Make("Left", &v->Child(3), false);
    Make("Right", &v->Child(3), false);
    return v;
}

eng::AudioSource* GameFixture::MakeSound(const std::string& name) {
    auto* s = Make(name)->AddComponent<eng::AudioSource>();
    s->clip = "siren";
    // A looping sound keeps playing until something stops it, so Playing() does not depend on the
    // length of the clip.
    s->loop = true;
    return s;
}

// These three need an object with a RigidBody, such as one from MakeVehicle or the helicopter,
// since the result of GetComponent is used unchecked.
float GameFixture::Drag(Object& o) { return o.GetComponent<eng::RigidBody>()->drag; }
float GameFixture::Mass(Object& o) { return o.GetComponent<eng::RigidBody>()->mass; }
bool GameFixture::Kinematic(Object& o) { return o.GetComponent<eng::RigidBody>()->isKinematic; }
bool GameFixture::Playing(eng::AudioSource* s) { return s->IsPlaying(); }
void GameFixture::SetPropeller(float value) { propeller->SetValue(value); }
float GameFixture::EffectiveHeight() const { return flight->EffectiveHeight(); }

bool GameFixture::HasLog(const std::string& line) const {
    // The whole line must match; a part of it is not enough.
    for (auto& l : log)
        if (l == line) return true;
    return false;
}
