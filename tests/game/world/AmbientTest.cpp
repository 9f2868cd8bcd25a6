/*
 * Checks the small street scripts one at a time: pedestrians that stop when a car bumps them,
 * drive buttons, traffic horns, spinners, the turning sky and signs that face the camera. Contact
 * scripts get hand-made colliders passed straight to their callbacks, while the per-frame scripts
 * are run through whole frames. Results are read from object state and from the fixture's log,
 * which keeps growing within a test until it is cleared, so the order of clears and counts
 * matters. The time scale is global and is put back to 1 after a pause.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/SkyMaterial.h"
#include "game/world/LookAtCamera.h"
#include "game/world/RotateObject.h"
#include "game/world/RotateObjectBiketyres.h"
#include "game/world/RotateSkyBox.h"
#include "game/world/ThirdPersonChar.h"
#include "game/world/TrafficCarHorn.h"
#include "game/world/characterStop.h"
#include "game/GameTypes.h"
#include "tests/game/GameFixture.h"

using eng::Object;
using eng::Vec3;

namespace {

class Ambient : public GameFixture {
protected:
    Ambient() { RegisterGameTypes(); }  // warnings name the script by its registered type
    // A collider of another object with that tag at a position, for hand-made contacts.
    eng::Collider* Other(const std::string& tag, Vec3 position) {
        // The running number gives each helper object its own name, so one test can hold several
        // with the same tag.
        Object* o = Make("Other" + std::to_string(others++));
        o->tag = tag;
        o->local.position = position;
        return o->AddComponent<eng::BoxCollider>();
    }
    // Fills in just the collider and its object; a script that reads other fields of the contact
    // sees their defaults.
    eng::Collision Bump(eng::Collider* c) {
        eng::Collision hit;
        hit.collider = c;
        hit.object = &c->GetObject();
        return hit;
    }
    // Compares whole log lines, so a line with extra text around the words is not counted.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    int others = 0;
};

TEST_F(Ambient, BumpedPedestrianStopsOnlyWhenTheCarIsCloseAndOnlyOnce) {
    Object* walker = Make("Walker");
    auto* stop = walker->AddComponent<characterStop>();
    struct Case {
        float distance;
        bool stops;
    };
    // The two distances bracket the limit: 2.5 is logged but does not stop the walker, 2.0 does.
    // Log and flag are reset for each case because a walker that has stopped ignores the stop
    // branch.
    for (Case c : {Case{2.5f, false}, Case{2.0f, true}}) {
        log.clear();
        stop->isStopped = false;
        stop->OnCollisionEnter(Bump(Other("Car", Vec3(c.distance, 0, 0))));
        EXPECT_EQ(Count("CharacterStop"), 1) << c.distance;
        EXPECT_EQ(stop->isStopped, c.stops) << c.distance;
        EXPECT_EQ(Count("Passenger stopped due to collision with player within distance"), c.stops ? 1 : 0);
    }
    log.clear();
    stop->OnCollisionEnter(Bump(Other("Car", Vec3(1, 0, 0))));  // already stopped
    EXPECT_EQ(Count("CharacterStop"), 1);
    EXPECT_EQ(Count("Passenger stopped due to collision with player within distance"), 0);
    // The log is not cleared here, so the count of 1 still comes from the Car bump before it; a
    // second line would mean the Quard bump was handled too.
    stop->OnCollisionEnter(Bump(Other("Quard", Vec3(1, 0, 0))));  // not the player's tag
    EXPECT_EQ(Count("CharacterStop"), 1);
    stop->ResumePassenger();
    EXPECT_FALSE(stop->isStopped);
    EXPECT_EQ(Count("Passenger resumed"), 1);
}

TEST_F(Ambient, DriveAreaAndHelicopterShowTheirDriveButtons) {
    auto* tpc = character->AddComponent<ThirdPersonChar>();
    tpc->GameManager = gm;
    gm->Dive_Btn->SetActive(false);
    gm->Chopperbtn_Drive->SetActive(false);
    eng::Collider* area = Other("DriveArea", Vec3(0));
    eng::Collider* pad = Other("chopper", Vec3(0));
    eng::Collider* car = Other("Car", Vec3(0));
    tpc->OnTriggerEnter(*area);
    EXPECT_TRUE(gm->Dive_Btn->ActiveSelf());
    EXPECT_FALSE(gm->Chopperbtn_Drive->ActiveSelf());
    tpc->OnTriggerEnter(*pad);
    EXPECT_TRUE(gm->Chopperbtn_Drive->ActiveSelf());
    tpc->OnTriggerExit(*area);
    EXPECT_FALSE(gm->Dive_Btn->ActiveSelf());
    tpc->OnTriggerExit(*car);  // other volumes change nothing here
    EXPECT_TRUE(gm->Chopperbtn_Drive->ActiveSelf());
    tpc->OnTriggerExit(*pad);
    EXPECT_FALSE(gm->Chopperbtn_Drive->ActiveSelf());
}

TEST_F(Ambient, TrafficHonksAtThePlayerAndItsVehiclesOnly) {
    Object* zone = Make("HornZone");
    auto* horn = zone->AddComponent<TrafficCarHorn>();
    horn->Horn = MakeSound("Honk");
    for (const char* tag : {"Man", "Untagged", "Player", "Car", "Quard"}) {
        // Silences a honk left by the tag before, otherwise "Untagged" or a later tag could pass
        // or fail on an old sound.
        horn->Horn->Stop();
        horn->OnTriggerEnter(*Other(tag, Vec3(0)));
        bool wanted = std::string(tag) == "Player" || std::string(tag) == "Car" || std::string(tag) == "Quard";
        EXPECT_EQ(Playing(horn->Horn.Get()), wanted) << tag;
    }
}

TEST_F(Ambient, SpinnersTurnAFixedStepEveryFrame) {
    Object* fan = Make("Fan");
    fan->AddComponent<RotateObject>();
    Object* tyre = Make("Tyre");
    tyre->AddComponent<RotateObjectBiketyres>();
    Frames(1);
    // 100 x 20 = 2000 degrees a frame, whatever the frame time
    eng::Quat fanWant = glm::angleAxis(glm::radians(2000.0f), Vec3(0, 0, 1));
    // 2000 degrees is five full turns and 200 degrees. The absolute dot product is compared
    // because a quaternion and its negative are the same rotation.
    eng::Quat tyreWant = glm::angleAxis(glm::radians(2000.0f), Vec3(1, 0, 0));
    EXPECT_NEAR(std::abs(glm::dot(fan->local.rotation, fanWant)), 1.0f, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(tyre->local.rotation, tyreWant)), 1.0f, 1e-4);
    eng::Time::timeScale = 0;  // paused: still a step a frame
    Frames(1);
    // Two steps make 4000 degrees, which is eleven turns and 40 degrees, so a skipped step would
    // show clearly.
    EXPECT_NEAR(std::abs(glm::dot(fan->local.rotation, fanWant * fanWant)), 1.0f, 1e-4);
    eng::Time::timeScale = 1;
}

TEST_F(Ambient, SkyTurnsWithGameTimeAndStandsStillWhilePaused) {
    Object* sun = Make("Sun");
    auto* sky = sun->AddComponent<eng::SkyMaterial>();
    sun->AddComponent<RotateSkyBox>();
    // 60 degrees in 100 seconds is 0.6 degrees a second, and 6000 log lines mean the sky is
    // written at least 60 times a second.
    Run(100.0);
    EXPECT_NEAR(sky->Rotation(), 60.0f, 0.05f);
    EXPECT_GE(Count("_Rotation"), 6000);
    eng::Time::timeScale = 0;
    // At normal speed these ten seconds would add another 6 degrees, far outside the tolerance.
    Run(10.0);
    EXPECT_NEAR(sky->Rotation(), 60.0f, 0.05f);
    eng::Time::timeScale = 1;
}

TEST_F(Ambient, SkyTurnerWithoutASkyWarnsAndTheGameRunsOn) {
    Make("Turner")->AddComponent<RotateSkyBox>();
    Frames(3);
    int warnings = 0;
    // Searches inside each line instead of using Count, so text around the message does not
    // matter. Three frames must give three warnings: the script neither gives up nor mutes itself
    // after the first.
    for (auto& l : log)
        if (l.find("MissingReference in RotateSkyBox.Update: sky material") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 3);
}

TEST_F(Ambient, SignsFaceTheCamera) {
    Object* cam = Make("Cam");
    cam->local.position = Vec3(10, 0, 0);
    auto* camera = cam->AddComponent<eng::Camera>();
    Object* sign = Make("Sign");
    auto* look = sign->AddComponent<LookAtCamera>();
    look->lookAtCamera = camera;
    Frames(1);
    Vec3 forward = sign->Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4);
    // The camera moves from +x to -z, and one frame is enough for the sign to follow.
    cam->local.position = Vec3(0, 0, -10);
    Frames(1);
    EXPECT_NEAR(sign->Forward().z, -1.0f, 1e-4);
    // Set after the sign has already turned. With the camera back at +x, a sign that still
    // followed would have a forward z of 0 instead of -1.
    look->lookOnlyAtStart = true;  // from now on it keeps its heading
    cam->local.position = Vec3(10, 0, 0);
    Frames(1);
    EXPECT_NEAR(sign->Forward().z, -1.0f, 1e-4);
}

}  // namespace
