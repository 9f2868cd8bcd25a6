// The car camera's close views against the models the drivable cars (garage and parked) wear in
// the shipped GamePlay scene: from the hood the bonnet covers at most a fifth of the screen height, and beside the
// wheel the car's own side covers at most a third of the width, so the road stays in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/GltfLoader.h"

using Json = nlohmann::json;

namespace {

const std::string kRoot = SC_SOURCE_DIR;

Json Load(const std::string& file) {
    std::ifstream f(kRoot + "/" + file);
    return Json::parse(f, nullptr, false);
}

const Json* Named(const Json& list, const std::string& name) {
    for (const Json& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const Json* Component(const Json& o, const std::string& type) {
    auto it = o.find("components");
    if (it == o.end()) return nullptr;
    for (const Json& c : *it)
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

eng::Vec3 Vec(const Json& j) {
    return eng::Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

struct Views {
    eng::Vec3 hood, wheel;
    float fov = 60.0f;
};

Views CarViews(const Json& scene) {
    Views v;
    const Json* cams = Named(scene["objects"], "Cameras");
    EXPECT_NE(cams, nullptr);
    const Json* cam = cams ? Named((*cams)["children"], "CarCam") : nullptr;
    EXPECT_NE(cam, nullptr);
    if (!cam) return v;
    const Json* cc = Component(*cam, "CarCamera");
    v.hood = Vec(cc->at("hoodOffset"));
    v.wheel = Vec(cc->at("wheelOffset"));
    v.fov = Component(*cam, "Camera")->value("fov", 60.0f);
    return v;
}

// How far the car's vertices in front of a camera at `eye` looking along +z reach into the view:
// `up` the largest tangent above the view axis reached by a vertex below it (the bonnet), `side`
// the smallest tangent to the left of the axis reached by a vertex on the left (the car's flank).
struct Reach {
    float bonnetTop = -1e9f;  // tangent of the bonnet's edge above the axis (negative: below)
    float flankEdge = 1e9f;   // tangent of the flank's inner edge left of the axis
};

Reach ReachOf(const eng::Mesh& mesh, const eng::Vec3& eye, float tanHalfV, float tanHalfH) {
    Reach r;
    for (const auto& v : mesh.vertices) {
        float dz = v.position.z - eye.z;
        if (dz < 0.05f) continue;
        float ty = (v.position.y - eye.y) / dz, tx = (v.position.x - eye.x) / dz;
        if (std::abs(ty) > tanHalfV || std::abs(tx) > tanHalfH) continue;  // off screen
        if (ty < 0.0f) r.bonnetTop = std::max(r.bonnetTop, ty);
        if (tx < 0.0f && ty < tanHalfV) r.flankEdge = std::min(r.flankEdge, -tx);
    }
    return r;
}

TEST(CarViews, TheBonnetAndTheFlankLeaveTheRoadInView) {
    Json scene = Load("scenes/GamePlay.json");
    ASSERT_FALSE(scene.is_discarded());
    Views views = CarViews(scene);
    Json prefab = Load("scenes/prefabs/PoliceCar.json");
    ASSERT_FALSE(prefab.is_discarded());
    const Json* defaultHood = Named(prefab["children"], "HoodView");
    const float tanHalfV = std::tan(views.fov * 0.5f * 3.14159265f / 180.0f);
    std::vector<const Json*> cars;
    for (const char* group : {"Garage", "Cars"}) {
        const Json* g = Named(scene["objects"], group);
        ASSERT_NE(g, nullptr) << group;
        for (const Json& car : (*g)["children"]) cars.push_back(&car);
    }
    ASSERT_EQ(cars.size(), 9u);
    for (const Json* car : cars) {
        const Json& overrides = (*car)["overrides"];
        const std::string model = overrides["Body#MeshRenderer"]["mesh"].get<std::string>();
        // The car's own hood point, else the prefab's, else the camera's offset.
        eng::Vec3 hoodEye = views.hood;
        if (overrides.contains("HoodView"))
            hoodEye = Vec(overrides["HoodView"]["position"]);
        else if (defaultHood)
            hoodEye = Vec((*defaultHood)["position"]);
        eng::Mesh mesh;
        std::string error;
        ASSERT_TRUE(eng::LoadGltfMesh(model, mesh, error)) << model << ": " << error;
        for (float aspect : {1280.0f / 720.0f, 2340.0f / 1080.0f}) {
            const float tanHalfH = tanHalfV * aspect;
            // From the hood: the share of the screen height under the bonnet's edge.
            Reach hood = ReachOf(mesh, hoodEye, tanHalfV, tanHalfH);
            float bonnet = hood.bonnetTop < -tanHalfV ? 0.0f : (hood.bonnetTop + tanHalfV) / (2.0f * tanHalfV);
            EXPECT_LE(bonnet, 0.2f) << model << " from the hood at aspect " << aspect << ": " << bonnet;
            // Beside the wheel (right side): the share of the width left of the flank's edge.
            Reach side = ReachOf(mesh, views.wheel, tanHalfV, tanHalfH);
            float flank = side.flankEdge > tanHalfH ? 0.0f : (tanHalfH - side.flankEdge) / (2.0f * tanHalfH);
            EXPECT_LE(flank, 1.0f / 3.0f) << model << " beside the wheel at aspect " << aspect << ": " << flank;
        }
    }
}

}  // namespace
