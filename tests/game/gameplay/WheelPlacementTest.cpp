// Every vehicle of the shipped GamePlay scene that a car controller drives, settled on flat ground
// as it stands and as it drives: each wheel the controller poses sits on the wheel of the model
// under the body, and the controller's wheel radius is the model's tyre. A controller left on its
// default wheel points draws the wheels outside their arches (the pickup's and the van's front
// wheels by 40 cm).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/AIDriver.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/runtime/EngineHost.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;
using eng::Vec3;

namespace {

constexpr float kStandingDrag = 10.0f, kDrivenDrag = 0.01f;
const char* const kWheelNodes[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

// A vehicle of the scene and the drags it lives with: the player's vehicles stand and drive,
// traffic and chased cars only drive.
struct Vehicle {
    std::string path;
    bool stands;
};

class WheelPlacementTest : public ::testing::Test, protected ShippedScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(BootShipped({.dataDir = "siren-city-wheel-placement"}));
        host->Frame(1.0f / 60.0f);
    }
    void TearDown() override { ShutDownShipped(); }

    // The cars the traffic groups built, one of each body (CityLife gives them out in turn).
    std::vector<Vehicle> SpawnedCars() {
        std::vector<Vehicle> out;
        std::map<std::string, bool> seen;
        Object* traffic = host->GetWorld().Find("ENV/Traffic");
        if (!traffic) return out;
        for (int g = 0; g < traffic->ChildCount(); ++g) {
            auto* group = traffic->ChildAt(g)->GetComponent<eng::TrafficSystem>();
            if (!group) continue;
            for (int i = 0; i < group->CarCount(); ++i) {
                Object& car = group->Car(i)->GetObject();
                if (car.name.rfind("TrafficCar", 0) != 0) continue;  // the group's own two are listed already
                Object* body = car.FindChild("Body");
                if (!body || !body->GetComponent<eng::MeshRenderer>()) continue;
                if (seen.emplace(body->GetComponent<eng::MeshRenderer>()->mesh, true).second)
                    out.push_back({car.Path(), false});
            }
        }
        return out;
    }

    // The farthest a wheel node's tyre reaches from its axle (the node's x axis).
    static float TyreRadius(const std::string& model, const std::string& node) {
        eng::Mesh mesh;
        std::string error;
        if (!eng::LoadGltfMeshPart(model, node, "", mesh, error)) {
            ADD_FAILURE() << model << " " << node << ": " << error;
            return 0.0f;
        }
        float r = 0.0f;
        for (const eng::MeshVertex& v : mesh.vertices) r = std::max(r, std::hypot(v.position.y, v.position.z));
        return r;
    }
};

TEST_F(WheelPlacementTest, EveryPosedWheelSitsOnTheModelsWheelAtRest) {
    std::vector<Vehicle> vehicles;
    for (int i = 0; i < 5; ++i) vehicles.push_back({"Garage/Car" + std::to_string(i), true});
    for (int i = 0; i < 4; ++i) vehicles.push_back({"Cars/Parked" + std::to_string(i), true});
    for (int i = 0; i < 2; ++i) vehicles.push_back({"Quards/Quad" + std::to_string(i), true});
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 2; ++i)
            vehicles.push_back({"ENV/Traffic/Group" + std::to_string(g) + "/Car" + std::to_string(i), false});
    for (int i = 1; i <= 3; ++i) vehicles.push_back({"Levels/AICars/AICar" + std::to_string(i), false});
    const std::vector<Vehicle> spawned = SpawnedCars();
    EXPECT_GE(spawned.size(), 4u) << "the traffic groups built fewer car bodies than the scene names";
    vehicles.insert(vehicles.end(), spawned.begin(), spawned.end());

    eng::World& world = host->GetWorld();

    // A flat floor far below the city, a lane for each vehicle.
    const float floorY = -400.0f;
    Object* floor = world.CreateObject("TestFloor");
    floor->SetPosition(Vec3(0, floorY - 0.5f, 0));
    floor->AddComponent<eng::BoxCollider>()->size = Vec3(400, 1, 60);

    // No traffic parking its cars out of the world while the test has them.
    if (Object* traffic = world.Find("ENV/Traffic"))
        for (int g = 0; g < traffic->ChildCount(); ++g)
            if (auto* t = traffic->ChildAt(g)->GetComponent<eng::TrafficSystem>()) t->SetEnabled(false);
    // Woken first: the scene switches the controllers of the vehicles nobody drives off a moment
    // after it starts.
    for (const Vehicle& v : vehicles) {
        Object* o = world.Find(v.path);
        ASSERT_NE(o, nullptr) << v.path;
        o->SetActive(true);
        ASSERT_TRUE(o->ActiveInHierarchy()) << v.path;
    }
    for (int f = 0; f < 12; ++f) host->Frame(1.0f / 60.0f);

    for (float drag : {kStandingDrag, kDrivenDrag}) {
        SCOPED_TRACE(drag == kStandingDrag ? "standing" : "driven");
        std::vector<std::pair<const Vehicle*, eng::CarController*>> placed;
        for (size_t i = 0; i < vehicles.size(); ++i) {
            const Vehicle& v = vehicles[i];
            if (drag == kStandingDrag && !v.stands) continue;
            Object* o = world.Find(v.path);
            o->SetPosition(Vec3(-190.0f + 8.0f * static_cast<float>(i), floorY + 0.3f, 0.0f));
            o->SetRotation(eng::Quat(1, 0, 0, 0));
            auto* rb = o->GetComponent<eng::RigidBody>();
            ASSERT_NE(rb, nullptr) << v.path;
            rb->isKinematic = false;
            rb->drag = drag;
            rb->SetVelocity(Vec3(0.0f));
            rb->SetAngularVelocity(Vec3(0.0f));
            auto* car = o->GetComponent<eng::CarController>();
            ASSERT_NE(car, nullptr) << v.path;
            // Enabled, so it poses its wheels; no one at the pedals.
            if (auto* ai = o->GetComponent<eng::AIDriver>()) ai->SetEnabled(false);
            car->SetEnabled(true);
            car->SetExternalControl(true);
            car->SetDriveInput(0.0f, 0.0f, false);
            placed.emplace_back(&v, car);
        }
        for (int f = 0; f < 240; ++f) host->Frame(1.0f / 60.0f);

        // Standing still the springs tremble by a centimetre or two from frame to frame: the
        // place at rest is the mean over a second.
        struct Seen {
            const Vehicle* vehicle;
            eng::CarController* car;
            Object* body;
            const eng::Model* model;
            Vec3 offset[4]{};
        };
        std::vector<Seen> seen;
        for (const auto& [v, car] : placed) {
            SCOPED_TRACE(v->path);
            Object* body = car->GetObject().FindChild("Body");
            ASSERT_NE(body, nullptr);
            auto* bodyMesh = body->GetComponent<eng::MeshRenderer>();
            ASSERT_NE(bodyMesh, nullptr);
            const eng::Model* model = eng::ModelLibrary::Get(bodyMesh->mesh);
            ASSERT_NE(model, nullptr) << bodyMesh->mesh;
            ASSERT_EQ(car->wheelObjects.Length(), 4);
            for (int w = 0; w < 4; ++w) {
                ASSERT_GE(model->FindNode(kWheelNodes[w]), 0) << bodyMesh->mesh << " lacks " << kWheelNodes[w];
                ASSERT_NE(car->wheelObjects[w].Get(), nullptr);
            }
            seen.push_back({v, car, body, model});
        }
        const int frames = 60;
        for (int f = 0; f < frames; ++f) {
            host->Frame(1.0f / 60.0f);
            for (Seen& s : seen)
                for (int w = 0; w < 4; ++w) {
                    const Vec3 node =
                        s.model->nodes[static_cast<size_t>(s.model->FindNode(kWheelNodes[w]))].translation;
                    const Vec3 want = Vec3(s.body->WorldMatrix() * eng::Vec4(node, 1.0f));
                    s.offset[w] += (s.car->wheelObjects[w].Get()->Position() - want) / static_cast<float>(frames);
                }
        }

        for (const Seen& s : seen) {
            SCOPED_TRACE(s.vehicle->path);
            EXPECT_LT(s.car->SpeedKmh(), 0.2f) << "still rolling";
            for (int w = 0; w < 4; ++w) {
                const Vec3 d = s.offset[w];
                EXPECT_LT(glm::length(d), 0.03f) << kWheelNodes[w] << " posed at (" << d.x << ", " << d.y << ", " << d.z
                                                 << ") from the model's wheel";
            }
            if (drag == kStandingDrag || !s.vehicle->stands) {
                const std::string& mesh = s.body->GetComponent<eng::MeshRenderer>()->mesh;
                EXPECT_NEAR(s.car->wheelRadius, TyreRadius(mesh, kWheelNodes[0]), 0.01f)
                    << "the controller's wheel is not the model's tyre";
            }
        }
    }
}

}  // namespace
