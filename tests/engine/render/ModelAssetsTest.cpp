// The shipped models (assets/models/*.glb, made by scripts/make-art) and the meshes the scenes
// name: each loads through the engine's glTF reader, has the size of what it shows, stands on the
// ground, and carries the named parts later changes will move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/GltfLoader.h"

using namespace eng;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = SC_SOURCE_DIR;
const fs::path kModels = kRoot / "assets" / "models";

std::vector<fs::path> ModelFiles() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kModels, ec))
        if (e.path().extension() == ".glb") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The JSON chunk of a binary glTF file (null when the file is not one).
Json GlbJson(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) return nullptr;
    uint32_t len = 0, type = 0;
    std::memcpy(&len, bytes.data() + 12, 4);
    std::memcpy(&type, bytes.data() + 16, 4);
    if (type != 0x4E4F534Au || 20u + len > bytes.size()) return nullptr;
    return Json::parse(bytes.substr(20, len), nullptr, false);
}

// Every `mesh` of a MeshRenderer anywhere in a scene or prefab document.
void CollectMeshes(const Json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "MeshRenderer" && j.contains("mesh") && j["mesh"].is_string() &&
            !j["mesh"].get<std::string>().empty())
            out.push_back(j["mesh"].get<std::string>());
        for (const auto& [key, value] : j.items()) CollectMeshes(value, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectMeshes(v, out);
    }
}

// The longest-prefix entry of a table keyed by file-name prefix.
template <class T>
const T* ByPrefix(const std::vector<T>& table, const std::string& name) {
    const T* best = nullptr;
    for (const T& t : table)
        if (name.rfind(t.prefix, 0) == 0 && (!best || std::strlen(t.prefix) > std::strlen(best->prefix))) best = &t;
    return best;
}

// Extent of a model in metres: x across, y up, z along its front.
struct SizeRule {
    const char* prefix;
    Vec3 min, max;
    bool onGround;  // rests on y = 0 (glass panes float where the windows are)
};

const std::vector<SizeRule> kSizes = {
    {"police_sedan", {1.7f, 1.3f, 4.0f}, {2.3f, 1.9f, 5.0f}, true},
    {"police_suv", {1.8f, 1.7f, 4.3f}, {2.4f, 2.3f, 5.3f}, true},
    {"interceptor", {1.7f, 1.2f, 4.0f}, {2.3f, 1.8f, 5.0f}, true},
    {"muscle_car", {1.7f, 1.1f, 4.0f}, {2.3f, 1.6f, 5.0f}, true},
    {"pickup", {1.8f, 1.7f, 4.8f}, {2.4f, 2.3f, 5.6f}, true},
    {"taxi", {1.7f, 1.3f, 4.0f}, {2.3f, 1.9f, 5.0f}, true},
    {"gang_car", {1.7f, 1.1f, 4.0f}, {2.3f, 1.7f, 5.0f}, true},
    {"thief_car", {1.7f, 1.3f, 4.0f}, {2.3f, 1.8f, 5.0f}, true},
    {"hatchback_", {1.6f, 1.3f, 3.4f}, {2.2f, 1.8f, 4.3f}, true},
    {"saloon_", {1.7f, 1.3f, 4.0f}, {2.3f, 1.8f, 5.0f}, true},
    {"van_", {1.8f, 1.9f, 4.5f}, {2.4f, 2.6f, 5.5f}, true},
    {"motorbike", {0.5f, 0.9f, 1.7f}, {1.0f, 1.4f, 2.4f}, true},
    {"quad_bike", {1.0f, 1.0f, 1.7f}, {1.6f, 1.5f, 2.4f}, true},
    {"helicopter", {9.0f, 2.6f, 9.0f}, {13.0f, 4.0f, 13.0f}, true},
    {"officer", {0.4f, 1.7f, 0.2f}, {0.9f, 2.05f, 0.5f}, true},
    {"pedestrian_man", {0.4f, 1.65f, 0.2f}, {0.9f, 2.0f, 0.5f}, true},
    {"pedestrian_woman", {0.4f, 1.5f, 0.2f}, {0.9f, 1.9f, 0.5f}, true},
    {"thug", {0.4f, 1.65f, 0.2f}, {1.0f, 2.05f, 0.5f}, true},
    {"robber", {0.4f, 1.65f, 0.2f}, {0.9f, 2.0f, 0.5f}, true},
    {"police_station", {15.0f, 6.0f, 10.0f}, {25.0f, 14.0f, 22.0f}, true},
    {"street_lamp", {0.2f, 4.0f, 0.3f}, {1.0f, 8.0f, 3.0f}, true},
    {"traffic_light", {0.2f, 3.0f, 0.2f}, {1.0f, 5.0f, 1.0f}, true},
    {"bench", {1.2f, 0.7f, 0.4f}, {2.2f, 1.1f, 0.8f}, true},
    {"bin", {0.3f, 0.7f, 0.3f}, {0.8f, 1.2f, 0.8f}, true},
    {"hydrant", {0.25f, 0.5f, 0.25f}, {0.6f, 1.0f, 0.6f}, true},
    {"bus_stop", {3.0f, 2.2f, 1.2f}, {5.0f, 3.2f, 2.5f}, true},
    {"tree_", {1.5f, 4.0f, 1.5f}, {5.0f, 9.0f, 5.0f}, true},
    {"_glass", {0.8f, 0.2f, 0.5f}, {2.5f, 1.5f, 3.6f}, false},
};

// Parts a later change animates or lights: they must be their own nodes, and the moving ones say
// where they turn.
struct PartRule {
    const char* prefix;
    std::vector<std::string> parts;
    std::vector<std::string> pivoted;
};

const std::vector<std::string> kWheels = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
const std::vector<std::string> kLimbs = {"Head", "Torso", "ArmL", "ArmR", "LegL", "LegR"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<PartRule> kParts = {
    {"police_sedan", Join({"Body", "Interior", "LightBarRed", "LightBarBlue"}, kWheels), kWheels},
    {"police_suv", Join({"Body", "Interior", "LightBarRed", "LightBarBlue"}, kWheels), kWheels},
    {"interceptor", Join({"Body", "Interior", "LightBarRed", "LightBarBlue"}, kWheels), kWheels},
    {"muscle_car", Join({"Body", "Interior"}, kWheels), kWheels},
    {"pickup", Join({"Body", "Interior"}, kWheels), kWheels},
    {"taxi", Join({"Body", "Interior"}, kWheels), kWheels},
    {"gang_car", Join({"Body", "Interior"}, kWheels), kWheels},
    {"thief_car", Join({"Body", "Interior"}, kWheels), kWheels},
    {"hatchback_", Join({"Body", "Interior"}, kWheels), kWheels},
    {"saloon_", Join({"Body", "Interior"}, kWheels), kWheels},
    {"van_", Join({"Body", "Interior"}, kWheels), kWheels},
    {"quad_bike", Join({"Body", "LightBarRed", "LightBarBlue"}, kWheels), kWheels},
    {"motorbike", {"Body", "Wheel_F", "Wheel_R"}, {"Wheel_F", "Wheel_R"}},
    {"helicopter", {"Body", "MainRotor", "TailRotor"}, {"MainRotor", "TailRotor"}},
    {"officer", kLimbs, kLimbs},
    {"pedestrian_", kLimbs, kLimbs},
    {"thug", kLimbs, kLimbs},
    {"robber", kLimbs, kLimbs},
    {"traffic_light", {"LightRed", "LightAmber", "LightGreen"}, {}},
    {"_glass", {"Glass"}, {}},
};

std::string Stem(const fs::path& p) {
    return p.stem().string();
}

std::string Show(const Vec3& v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f x %.2f x %.2f", v.x, v.y, v.z);
    return b;
}

}  // namespace

TEST(ModelAssets, EveryMeshTheScenesNameLoads) {
    std::vector<fs::path> files;
    for (const fs::path& dir : {kRoot / "scenes", kRoot / "scenes" / "prefabs"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
    }
    ASSERT_FALSE(files.empty()) << "no scene files under " << (kRoot / "scenes");
    for (const auto& file : files) {
        std::ifstream f(file);
        Json doc = Json::parse(f, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << file << " is not JSON";
        std::vector<std::string> meshes;
        CollectMeshes(doc, meshes);
        for (const auto& mesh : std::set<std::string>(meshes.begin(), meshes.end())) {
            Mesh m;
            std::string error;
            EXPECT_TRUE(LoadGltfMesh(mesh, m, error)) << fs::relative(file, kRoot).string() << " names mesh \"" << mesh
                                                      << "\", which does not load: " << error;
        }
    }
}

TEST(ModelAssets, EveryShippedModelLoadsWithTheSizeOfWhatItShows) {
    auto files = ModelFiles();
    ASSERT_FALSE(files.empty()) << "no models in " << kModels << " (scripts/make-art makes them)";
    for (const auto& path : files) {
        const std::string name = Stem(path);
        SCOPED_TRACE(name);
        Mesh m;
        std::string error;
        ASSERT_TRUE(LoadGltfMesh(path.string(), m, error)) << path.filename() << " does not load: " << error;
        EXPECT_GT(m.TriangleCount(), 0);
        const SizeRule* rule = ByPrefix(kSizes, name);
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_glass") == 0) {
            static const SizeRule glass = kSizes.back();
            rule = &glass;
        }
        ASSERT_NE(rule, nullptr) << name << ".glb has no size rule here: add what it should measure";
        Vec3 size = m.boundsMax - m.boundsMin;
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(size[k]));
            EXPECT_GE(size[k], rule->min[k]) << name << " measures " << Show(size) << " m (x, y, z)";
            EXPECT_LE(size[k], rule->max[k]) << name << " measures " << Show(size) << " m (x, y, z)";
        }
        if (rule->onGround) {
            EXPECT_NEAR(m.boundsMin.y, 0.0f, 0.03f) << name << " should stand on its origin";
        }
        // Centred on its origin across; the front (+z) may reach further than the back.
        EXPECT_NEAR(m.boundsMin.x + m.boundsMax.x, 0.0f, 0.25f * size.x) << name << " is off centre";
    }
}

TEST(ModelAssets, PartsAreNamedNodesDrawnFromTheirMeshData) {
    auto files = ModelFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        const std::string name = Stem(path);
        SCOPED_TRACE(name);
        Json doc = GlbJson(path);
        ASSERT_TRUE(doc.is_object()) << path.filename() << " is not a binary glTF file";
        std::map<std::string, Json> nodes;
        for (const auto& n : doc.value("nodes", Json::array())) {
            std::string nodeName = n.value("name", "");
            // The engine's reader draws mesh data as it stands and ignores node transforms.
            for (const char* key : {"translation", "rotation", "scale", "matrix"})
                EXPECT_FALSE(n.contains(key))
                    << "node \"" << nodeName << "\" has a " << key << ", which the game would not apply";
            nodes[nodeName] = n;
        }
        // One palette: every material is a swatch of it.
        for (const auto& mat : doc.value("materials", Json::array()))
            EXPECT_EQ(mat.value("name", "").rfind("pal_", 0), 0u)
                << "material \"" << mat.value("name", "") << "\" is not a palette swatch";
        const PartRule* rule = ByPrefix(kParts, name);
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_glass") == 0) rule = &kParts.back();
        if (!rule) continue;
        for (const auto& part : rule->parts) {
            auto it = nodes.find(part);
            ASSERT_NE(it, nodes.end()) << name << " has no node \"" << part << "\"";
            EXPECT_TRUE(it->second.contains("mesh")) << "node \"" << part << "\" has no mesh";
        }
        for (const auto& part : rule->pivoted) {
            const Json& pivot = nodes[part].value("extras", Json::object()).value("pivot", Json());
            ASSERT_TRUE(pivot.is_array() && pivot.size() == 3) << "node \"" << part << "\" gives no pivot";
            for (const auto& c : pivot) EXPECT_TRUE(c.is_number());
        }
    }
}

TEST(ModelAssets, AllModelsTogetherStaySmall) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kModels, ec))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LT(total, 10u * 1024u * 1024u) << "assets/models holds " << total << " bytes";
}
