// How the shipped GamePlay scene hangs its models under the game's objects: each vehicle's body
// leaves out the wheels its wheel objects draw (every part drawn once, the wheels where the
// controller turns them), the helicopter's rotor objects draw the rotors, and every skinned
// person is played by an animator that has the clips.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/flight/HelicopterFlight.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/EngineHost.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/frontend/VehicleSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/platform/AdService.h"
#include "game/world/DriveExitSys.h"
#include "tests/game/FakeAdService.h"
#include "tests/game/ShippedScene.h"

using eng::Object;

namespace {

// An empty string gives an empty list, and "a,,b" gives just a and b. Names are not trimmed, so a
// space after a comma stays in the name and the exact text goes to the node lookup in Draws.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream s(list);
    std::string item;
    while (std::getline(s, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Each test gets its own fixture and so boots the scene afresh; what one test does to its objects
// does not reach the next. The host that Find uses comes from ShippedScene and is there only
// between SetUp and TearDown.
class SceneModelsTest : public ::testing::Test, protected ShippedScene {
protected:
    // A failed boot is a fatal failure here, so gtest skips the test body, which would otherwise
    // use the host. TearDown still runs after it.
    void SetUp() override { ASSERT_TRUE(BootShipped({.dataDir = "siren-city-scene-models"})); }
    void TearDown() override { ShutDownShipped(); }
    Object* Find(const std::string& path) { return host->GetWorld().Find(path); }

    // How many times each mesh node of `body`'s model is drawn by `body` and by `parts` (renderers
    // with `node` set), on a model that must be the same file.
    std::map<std::string, int> Draws(const eng::MeshRenderer& body, const std::vector<eng::MeshRenderer*>& parts) {
        // Counts go by node name, and a name enters at its first draw. If the body leaves out
        // Wheel_FL and one wheel object draws it, the count is 0 + 1 = 1; if the body kept it, 1 +
        // 1 = 2.
        std::map<std::string, int> count;
        const eng::Model* model = eng::ModelLibrary::Get(body.mesh);
        EXPECT_NE(model, nullptr) << body.mesh;
        // The empty map gives the caller nothing to loop over; the expectation above has already
        // failed the test.
        if (!model) return count;
        // One pass in index order is enough only if parents are stored before their children: with
        // root 2, node 3 under 2 and node 4 under 3, node 3 is in the set by the time 4 is tested,
        // giving {2, 3, 4}.
        auto subtree = [&](int root, std::set<int>& into) {
            into.insert(root);
            for (size_t i = 0; i < model->nodes.size(); ++i)
                if (into.count(model->nodes[i].parent)) into.insert(static_cast<int>(i));
        };
        std::set<int> left;
        for (const auto& name : Split(body.excludeNodes)) {
            int n = model->FindNode(name);
            EXPECT_GE(n, 0) << body.mesh << " has no node " << name << " to leave out";
            if (n >= 0) subtree(n, left);
        }
        // Nodes without a mesh only group others and draw nothing, so they are not counted.
        for (size_t i = 0; i < model->nodes.size(); ++i)
            if (model->nodes[i].mesh >= 0 && !left.count(static_cast<int>(i))) ++count[model->nodes[i].name];
        for (const eng::MeshRenderer* p : parts) {
            EXPECT_EQ(p->mesh, body.mesh) << p->GetObject().Path() << " draws a part of another model";
            int n = model->FindNode(p->node);
            EXPECT_GE(n, 0) << p->GetObject().Path() << " draws node '" << p->node << "', which " << body.mesh
                            << " lacks";
            // A negative index must not go on: it would land in the set and be used to index the
            // nodes below.
            if (n < 0) continue;
            // A new set for each part, so a node that two parts both draw is counted twice.
            std::set<int> drawn;
            subtree(n, drawn);
            for (int d : drawn)
                if (model->nodes[static_cast<size_t>(d)].mesh >= 0) ++count[model->nodes[static_cast<size_t>(d)].name];
        }
        return count;
    }
};

TEST_F(SceneModelsTest, EachVehiclesWheelsAreDrawnOnceByTheWheelObjectsWhereTheModelHasThem) {
    std::vector<std::string> vehicles;
    for (int i = 0; i < 5; ++i) vehicles.push_back("Garage/Car" + std::to_string(i));
    for (int i = 0; i < 4; ++i) vehicles.push_back("Cars/Parked" + std::to_string(i));
    vehicles.push_back("Quards/Quad0");
    vehicles.push_back("ENV/Traffic/Group0/Car0");
    for (const auto& path : vehicles) {
        SCOPED_TRACE(path);
        Object* car = Find(path);
        ASSERT_NE(car, nullptr);
        auto* controller = car->GetComponent<eng::CarController>();
        ASSERT_NE(controller, nullptr);
        Object* body = car->FindChild("Body");
        ASSERT_NE(body, nullptr);
        auto* bodyMesh = body->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(bodyMesh, nullptr);
        const eng::Model* model = eng::ModelLibrary::Get(bodyMesh->mesh);
        ASSERT_NE(model, nullptr) << bodyMesh->mesh;
        std::vector<eng::MeshRenderer*> wheels;
        const char* corners[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
        // Checked before the loop indexes the four wheels. Their order has to match the corners
        // array: front left, front right, rear left, rear right.
        ASSERT_EQ(controller->wheelObjects.Length(), 4);
        for (int i = 0; i < 4; ++i) {
            Object* w = controller->wheelObjects[i].Get();
            ASSERT_NE(w, nullptr);
            auto* r = w->GetComponent<eng::MeshRenderer>();
            ASSERT_NE(r, nullptr) << w->Path() << " draws no wheel";
            EXPECT_EQ(r->node, corners[i]) << w->Path() << ": the controller turns it as " << corners[i];
            wheels.push_back(r);
            // Standing (the controller off) the wheel sits where the model has it.
            const int n = model->FindNode(corners[i]);
            ASSERT_GE(n, 0);
            // The wheel's local position is compared with the node's own translation, with no
            // parent transform applied to either, so both must be measured from the same origin.
            // Off by 0.003 on x and 0.004 on z is a distance of 0.005, which passes.
            EXPECT_LT(glm::distance(w->local.position, model->nodes[static_cast<size_t>(n)].translation), 0.01f)
                << w->Path() << " stands away from the model's wheel";
        }
        for (const auto& [node, n] : Draws(*bodyMesh, wheels))
            EXPECT_EQ(n, 1) << "node " << node << " drawn " << n << " times";
    }
}

TEST_F(SceneModelsTest, TheRotorObjectsDrawTheRotorsAndTheFuselageLeavesThemOut) {
    Object* heli = Find("Helipad/Helicopter");
    ASSERT_NE(heli, nullptr);
    auto* flight = heli->GetComponent<eng::HelicopterFlight>();
    ASSERT_NE(flight, nullptr);
    auto* body = heli->FindChild("Body")->GetComponent<eng::MeshRenderer>();
    std::vector<eng::MeshRenderer*> rotors;
    // The order matters: rotors[0] is the main rotor and rotors[1] the tail rotor in the checks
    // below.
    for (Object* r : {flight->mainRotor.Get(), flight->tailRotor.Get()}) {
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->GetComponent<eng::MeshRenderer>(), nullptr) << r->Path();
        rotors.push_back(r->GetComponent<eng::MeshRenderer>());
    }
    EXPECT_EQ(rotors[0]->node, "MainRotor");
    EXPECT_EQ(rotors[1]->node, "TailRotor");
    for (const auto& [node, n] : Draws(*body, rotors)) EXPECT_EQ(n, 1) << "node " << node << " drawn " << n << " times";
}

TEST_F(SceneModelsTest, EverySkinnedPersonIsPlayedByAnAnimatorWithTheClips) {
    std::vector<Object*> stack;
    // The walk holds plain pointers into the world, which is fine while no frame runs and nothing
    // is destroyed during it.
    for (const auto& root : host->GetWorld().Roots()) stack.push_back(root.get());
    int people = 0;
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Children are pushed before the skin check, since the continue below would otherwise cut
        // off everything under an object without a skin.
        for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(o->ChildAt(i));
        auto* skin = o->GetComponent<eng::SkinnedMeshRenderer>();
        if (!skin) continue;
        ++people;
        SCOPED_TRACE(o->Path());
        EXPECT_GT(skin->JointCount(), 0) << skin->mesh << " has no skin";
        eng::Animator* animator = o->GetComponent<eng::Animator>();
        // The animator may sit on the skinned object itself or on its direct parent, no higher.
        if (!animator && o->Parent()) animator = o->Parent()->GetComponent<eng::Animator>();
        ASSERT_NE(animator, nullptr) << "nothing plays its clips";
        // An animator that has not woken yet (an inactive object) binds when it does; the clips are the model's.
        for (const char* clip : {"idle", "walk", "run", "sit", "getin", "punch", "hit", "fall"})
            EXPECT_GE(skin->GetModel()->FindClip(clip), 0) << clip;
        // Someone who moves about on foot picks his clips from the way he moves.
        if (animator->clip == "idle") {
            // Looked up on the animator's object, which may be the parent of the skinned one.
            EXPECT_NE(animator->GetObject().GetComponent<eng::CharacterAnimation>(), nullptr)
                << "stands in one clip for ever";
        }
    }
    // Without a minimum, a scene where the walk met no skinned person would pass with nothing
    // checked.
    EXPECT_GE(people, 20) << "the officer, the drivers, the walkers, the thugs, the cut-scene actors";
}

}  // namespace
