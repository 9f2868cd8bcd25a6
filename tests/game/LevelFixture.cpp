/*
 * Builds the mission content for level tests on top of the base fixture's scene, and helps tests
 * steer and measure it. The constructor creates the objects, hands them to the GameManager's
 * reference fields and keeps its own pointers to those that tests inspect, then adds the Player
 * script to car 0 and lets the scene start. The base constructor must already have made gm, des,
 * players and Level_Cubes. After that, Drive writes the boarding state directly,
 * SecondsUntilActive steps frames to time a delay, and TotalCash reads the preference the
 * constructor set to 0.
 */
#include "tests/game/LevelFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/world/DeathCounter.h"
#include "game/world/Player.h"

using eng::Object;
using eng::Vec3;

LevelFixture::LevelFixture() {
    GameManager& g = *gm;
    // Death is class-wide and the preference store is a singleton, so both are set to zero here;
    // otherwise a count or cash total from an earlier test would carry over.
    DeathCounter::Death = 0;
    DeathCounter::Install();
    eng::PrefStore::Instance().SetInt("totalcash", 0);

    Object* levels = Make("Levels");
    g.Levels.Resize(5);
    g.LevelSart_Timelines.Resize(5);
    g.LevelEnd_Timelines.Resize(5);
    g.Player_Level_Position.Resize(5);
    g.Mission_Text.Resize(5);
    g.Lvl_Instruction_Voice.Resize(5);
    g.Level_Cubes->SetActive(true);
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        g.Levels[k] = Make("L" + n, levels, false);
        g.LevelSart_Timelines[k] = Make("StartCut" + n, nullptr, false);
        g.LevelEnd_Timelines[k] = Make("EndCut" + n, nullptr, false);
        // The start markers lie 100 units apart on x, so the x position alone tells which level
        // was used: k = 0 gives 0 and k = 4 gives 400.
        g.Player_Level_Position[k] = Marker("Start" + n, Vec3(100.0f * k, 0, 10), 90.0f);
        Object* text = Make("MissionText" + n, nullptr, false);
        missionTexts.push_back(text->AddComponent<eng::Text>());
        missionTexts.back()->text = "Mission " + n;
        typewriters.push_back(text->AddComponent<eng::Typewriter>());
        typewriters.back()->SetEnabled(false);
        g.Mission_Text[k] = text;
        voices.push_back(MakeSound("Voice" + n));
        g.Lvl_Instruction_Voice[k] = voices.back();
        Object* cube = Make("Cube" + n, g.Level_Cubes.Get());
        // Array indices start at 0 but names and tags at 1: Levels[2] goes with the cube tagged
        // "strtL3".
        cube->tag = "strtL" + n;
        cubes.push_back(cube);
    }
    g.Player_LevelEnd_Position.Resize(4);
    // There are only four end markers for five levels, so index 3 is the last valid one. They lie
    // at z = -50, -100, -150 and -200.
    for (int e = 0; e < 4; ++e) g.Player_LevelEnd_Position[e] = Marker("End" + std::to_string(e), Vec3(5, 0, -50.0f * (e + 1)), 180.0f);
    g.Player_in_Cutscene_Position.Resize(1);
    g.Player_in_Cutscene_Position[0] = Marker("CutScenePos", Vec3(-20, 0, -20), 45.0f);

    g.AI_Car.Resize(3);
    for (int i = 0; i < 3; ++i) {
        aiCars.push_back(MakeVehicle("AICar" + std::to_string(i), "Untagged"));
        aiCars.back()->SetActive(false);
        g.AI_Car[i] = aiCars.back();
    }
    g.RobberBike_L3 = Make("RobberBike", nullptr, false);
    g.thief_Car = Make("ThiefCar", nullptr, false);
    g.EnemiesL2 = Make("EnemiesL2", nullptr, false);
    g.ArrowsL2 = Make("ArrowsL2", nullptr, false);
    g.Arrow = Make("Arrow", nullptr, false);
    g.PathArrowL2.Resize(2);
    g.PathArrowL2[0] = Make("PathArrow0", nullptr, false);
    g.PathArrowL2[1] = Make("PathArrow1", nullptr, false);

    g.Mission_Panel = Make("MissionPanel", nullptr, false);
    g.fade_panel = Make("FadePanel", nullptr, false);
    g.Black_Panel = Make("BlackPanel", nullptr, false);
    g.Complete_Panel = Make("CompletePanel", nullptr, false);
    levelScore = Make("LevelScore", g.Complete_Panel.Get())->AddComponent<eng::Text>();
    totalScore = Make("TotalScore", g.Complete_Panel.Get())->AddComponent<eng::Text>();
    g.Level_Score = levelScore;
    g.Total_Score = totalScore;
    g.BgMusicON_Btn = Make("BgMusicOn", nullptr, false);
    g.BgMusicOFF_Btn = Make("BgMusicOff");
    g.LvlMusicON_Btn = Make("LvlMusicOn", nullptr, false);
    g.LvlMusicOFF_Btn = Make("LvlMusicOff", nullptr, false);
    g.Traffic_Horn = MakeSound("Horn");
    g.ManShout = MakeSound("ManShout");
    g.GirlShout = MakeSound("GirlShout");
    g.Police_Station_Door.Resize(2);
    for (int i = 0; i < 2; ++i) {
        Object* door = Make("Door" + std::to_string(i));
        doors.push_back(door->AddComponent<eng::Animator>());
        g.Police_Station_Door[i] = door;
    }
    Object* pedals[4];
    const char* pedalNames[4] = {"Race", "Brake", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        pedals[i] = Make(std::string(pedalNames[i]) + "Btn");
        // The image sits on a child of each pedal button, not on the button itself.
        Make("Face", pedals[i])->AddComponent<eng::Image>();
    }
    g.Race_Btn = pedals[0];
    g.Brake_Btn = pedals[1];
    g.Left_Btn = pedals[2];
    g.Right_Btn = pedals[3];

    car = players[0];
    car->SetActive(true);
    player = car->AddComponent<Player>();
    // The script's references are set before the first frame runs, so its start already sees them.
    player->GameManager = gm;
    player->DriveExitSys = des;
    player->hitForce = 300.0f;
    Run(0.2);  // scene start and the parked cars' controllers switched off
    // Starting the scene may itself record calls; clearing both lists lets a test count only what
    // it causes.
    cars.calls.clear();
    ads.calls.clear();
}

// The two flags are independent: Drive(false, true) leaves the car state untouched and sets only
// the quad's. The controls, camera and exit button are shown in either case.
void LevelFixture::Drive(bool withCar, bool quadToo) {
    if (withCar) {
        DriveExitSys::currentCar = car;
        DriveExitSys::isDriving = true;
        car->Child(0).SetActive(true);
    }
    if (quadToo) {
        DriveExitSys::CurrentQaurd = quad;
        DriveExitSys::isDrivingBike = true;
        quad->Child(0).SetActive(true);
    }
    gm->CarControls->SetActive(true);
    gm->CarCam->SetActive(true);
    exitButton->SetActive(true);
}

double LevelFixture::SecondsUntilActive(Object* o, double limit) {
    // Adding a half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 1.5 s gives 90 frames.
    const int frames = static_cast<int>(limit * 60.0 + 0.5);
    for (int i = 1; i <= frames; ++i) {
        // The check follows the step, so an object that is already active still reports 1/60 s,
        // and a limit of 0 returns -1 without stepping.
        Frames(1);
        if (o->ActiveSelf()) return i / 60.0;
    }
    return -1.0;
}

Object* LevelFixture::Marker(const std::string& name, const Vec3& pos, float yaw) {
    Object* m = Make(name);
    m->SetPosition(pos);
    m->SetEulerAngles(Vec3(0, yaw, 0));
    return m;
}

int LevelFixture::TotalCash() const { return eng::PrefStore::Instance().GetInt("totalcash"); }
