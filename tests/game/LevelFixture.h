#pragma once
#include "tests/game/GameFixture.h"

namespace eng {
class Animator;
class Image;
class Text;
class Typewriter;
}  // namespace eng

class Player;

// The gameplay fixture with the mission content: five levels with their cut-scenes and markers,
// the mission and complete panels, the three chased cars, the music and pedal buttons, the doors
// and a Player script on garage car 0, which is the car the player drives.
class LevelFixture : public GameFixture {
protected:
    LevelFixture();

    // Puts the player in garage car 0 (as after boarding) and, when asked, on the quad bike too.
    void Drive(bool car = true, bool quadToo = false);
    // Frames until CarControls shows, at most `limit` seconds; the seconds it took (-1: never).
    double SecondsUntilActive(eng::Object* o, double limit);
    eng::Object* Marker(const std::string& name, const eng::Vec3& pos, float yaw);
    int TotalCash() const;

    Player* player = nullptr;
    eng::Object* car = nullptr;  // players[0]
    std::vector<eng::Object*> cubes;
    std::vector<eng::Text*> missionTexts;
    std::vector<eng::Typewriter*> typewriters;
    std::vector<eng::AudioSource*> voices;
    std::vector<eng::Object*> aiCars;
    std::vector<eng::Animator*> doors;
    eng::Text* levelScore = nullptr;
    eng::Text* totalScore = nullptr;
};
