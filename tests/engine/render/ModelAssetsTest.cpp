// The shipped models (assets/models/*.glb, made by scripts/make-art) and the meshes the scenes
// name: each loads through the engine's glTF reader, has the size of what it shows, stands on the
// ground, and carries the named parts the game moves: wheels and rotors as nodes standing at their
// centres, people as one skinned body on the shared skeleton with every clip the game plays.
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
#include "engine/render/Model.h"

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

// Every `mesh` of a MeshRenderer anywhere in a scene or prefab document, and every simpler
// model drawn farther off (a renderer's `lodMesh` or `midMesh`, a list's `lodModels` or
// `midModels`, the city's `lampLodModel` and `stationLodModel`).
void CollectMeshes(const Json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (const char* key : {"mesh", "lodMesh", "midMesh", "lampLodModel", "stationLodModel"})
            if ((std::strcmp(key, "mesh") != 0 || j.value("type", "") == "MeshRenderer") && j.contains(key) &&
                j[key].is_string() && !j[key].get<std::string>().empty())
                out.push_back(j[key].get<std::string>());
        for (const char* list : {"lodModels", "midModels"})
            if (j.contains(list) && j[list].is_array())
                for (const auto& m : j[list])
                    if (m.is_string() && !m.get<std::string>().empty()) out.push_back(m.get<std::string>());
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

// Parts the game moves or lights: they must be their own nodes, and the moving ones stand at the
// point they turn about.
struct PartRule {
    const char* prefix;
    std::vector<std::string> parts;
    std::vector<std::string> pivoted;
};

const std::vector<std::string> kWheels = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
const std::vector<std::string> kBody = {"Body"};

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
    {"officer", kBody, {}},
    {"pedestrian_", kBody, {}},
    {"thug", kBody, {}},
    {"robber", kBody, {}},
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

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() > n && s.compare(s.size() - n, n, end) == 0;
}

// A simpler model of another, drawn far off in its place (art/README.md).
bool IsLod(const std::string& name) {
    return EndsWith(name, "_lod");
}

bool IsPerson(const std::string& name) {
    if (IsLod(name)) return false;  // a plain mesh in the rest pose
    for (const char* p : {"officer", "pedestrian_", "thug", "robber"})
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

TEST(ModelAssets, PartsAreNamedNodesAndOnlyMovingPartsStandAwayFromTheOrigin) {
    auto files = ModelFiles();
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        const std::string name = Stem(path);
        SCOPED_TRACE(name);
        Json doc = GlbJson(path);
        ASSERT_TRUE(doc.is_object()) << path.filename() << " is not a binary glTF file";
        const PartRule* rule = ByPrefix(kParts, name);
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_glass") == 0) rule = &kParts.back();
        if (IsLod(name)) rule = nullptr;  // its parts follow its full model (see below)
        std::set<int> joints;
        for (const auto& skin : doc.value("skins", Json::array()))
            for (const auto& j : skin.value("joints", Json::array())) joints.insert(j.get<int>());
        std::map<std::string, Json> nodes;
        const auto& list = doc.value("nodes", Json::array());
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& n = list[i];
            std::string nodeName = n.value("name", "");
            nodes[nodeName] = n;
            if (joints.count(static_cast<int>(i))) continue;  // the skeleton's bones have their own rest poses
            const bool moves =
                rule && std::find(rule->pivoted.begin(), rule->pivoted.end(), nodeName) != rule->pivoted.end();
            for (const char* key : {"rotation", "scale", "matrix"})
                EXPECT_FALSE(n.contains(key)) << "node \"" << nodeName << "\" has a " << key;
            if (!moves && !IsPerson(name)) {
                EXPECT_FALSE(n.contains("translation"))
                    << "node \"" << nodeName << "\" does not turn, so it stands at the origin";
            }
        }
        // One palette: every material is a swatch of it.
        for (const auto& mat : doc.value("materials", Json::array()))
            EXPECT_EQ(mat.value("name", "").rfind("pal_", 0), 0u)
                << "material \"" << mat.value("name", "") << "\" is not a palette swatch";
        if (!rule) continue;
        for (const auto& part : rule->parts) {
            auto it = nodes.find(part);
            ASSERT_NE(it, nodes.end()) << name << " has no node \"" << part << "\"";
            EXPECT_TRUE(it->second.contains("mesh")) << "node \"" << part << "\" has no mesh";
        }
        for (const auto& part : rule->pivoted) {
            // A moving part stands at its centre (the point its extras name), so drawn alone it
            // turns about its own origin.
            const Json& node = nodes[part];
            const Json& pivot = node.value("extras", Json::object()).value("pivot", Json());
            ASSERT_TRUE(pivot.is_array() && pivot.size() == 3) << "node \"" << part << "\" gives no pivot";
            const Json& at = node.value("translation", Json());
            ASSERT_TRUE(at.is_array() && at.size() == 3) << "node \"" << part << "\" stands at the origin";
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k].get<float>(), pivot[k].get<float>(), 1e-3f) << part;
        }
    }
}

// Where a moving part's centre must be, in the model's frame (x right, y up, z front).
struct CentreRule {
    const char* prefix;
    const char* node;
    Vec3 min, max;
};

const std::vector<CentreRule> kCentres = {
    // Car wheels: at the corners, their centre one tyre radius up.
    {"police_sedan", "Wheel_FL", {-1.0f, 0.28f, 1.1f}, {-0.7f, 0.45f, 1.7f}},
    {"police_sedan", "Wheel_RR", {0.7f, 0.28f, -1.7f}, {1.0f, 0.45f, -1.1f}},
    {"police_suv", "Wheel_FR", {0.7f, 0.3f, 1.1f}, {1.05f, 0.5f, 1.8f}},
    {"pickup", "Wheel_RL", {-1.05f, 0.3f, -1.8f}, {-0.7f, 0.5f, -1.2f}},
    {"hatchback_", "Wheel_FL", {-0.95f, 0.25f, 0.9f}, {-0.6f, 0.4f, 1.5f}},
    {"van_", "Wheel_RR", {0.7f, 0.28f, -1.7f}, {1.05f, 0.45f, -1.1f}},
    {"quad_bike", "Wheel_FL", {-0.7f, 0.2f, 0.5f}, {-0.3f, 0.4f, 0.9f}},
    {"quad_bike", "Wheel_RR", {0.3f, 0.2f, -0.9f}, {0.7f, 0.4f, -0.5f}},
    {"motorbike", "Wheel_F", {-0.05f, 0.25f, 0.5f}, {0.05f, 0.4f, 1.0f}},
    {"motorbike", "Wheel_R", {-0.05f, 0.25f, -1.0f}, {0.05f, 0.4f, -0.5f}},
    // Rotors: the main one on the mast over the cabin, the tail one at the end of the boom.
    {"helicopter", "MainRotor", {-0.05f, 2.6f, -0.5f}, {0.05f, 3.4f, 0.5f}},
    {"helicopter", "TailRotor", {0.0f, 1.8f, -6.0f}, {0.5f, 2.8f, -4.5f}},
};

TEST(ModelAssets, WheelsAndRotorsAreDrawnAboutTheirOwnCentres) {
    for (const auto& path : ModelFiles()) {
        const std::string name = Stem(path);
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_glass") == 0) continue;
        if (IsLod(name)) continue;  // far off nothing turns
        for (const CentreRule& rule : kCentres) {
            if (name.rfind(rule.prefix, 0) != 0) continue;
            SCOPED_TRACE(name + " " + rule.node);
            Model model;
            std::string error;
            ASSERT_TRUE(LoadGltfModel(path.string(), model, error)) << error;
            int node = model.FindNode(rule.node);
            ASSERT_GE(node, 0);
            const Vec3 at = model.nodes[static_cast<size_t>(node)].translation;
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(at[k], rule.min[k]) << "centre at " << Show(at);
                EXPECT_LE(at[k], rule.max[k]) << "centre at " << Show(at);
            }
            // Drawn alone it is centred on its origin (a wheel turns on its axle, not about the car's middle).
            Mesh part;
            ASSERT_TRUE(LoadGltfMeshPart(path.string(), rule.node, "", part, error)) << error;
            const Vec3 mid = (part.boundsMin + part.boundsMax) * 0.5f;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(mid[k], 0.0f, k == 0 ? 0.06f : 0.04f)
                    << "drawn about " << Show(mid);  // hub caps sit outboard
            // The rest of the model without it keeps its place, and loses its triangles.
            Mesh whole, without;
            ASSERT_TRUE(LoadGltfMesh(path.string(), whole, error)) << error;
            ASSERT_TRUE(LoadGltfMeshPart(path.string(), "", rule.node, without, error)) << error;
            EXPECT_EQ(without.TriangleCount() + part.TriangleCount(), whole.TriangleCount());
        }
    }
}

// The skeleton every person shares, and the clips the game plays on it.
const std::vector<std::string> kJoints = {"Hips",      "Spine", "Chest",     "Neck",      "Head",  "UpperArmL",
                                          "LowerArmL", "HandL", "UpperArmR", "LowerArmR", "HandR", "UpperLegL",
                                          "LowerLegL", "FootL", "UpperLegR", "LowerLegR", "FootR"};
const std::vector<std::string> kClips = {"idle", "walk", "run", "jump", "fall", "punch", "hit", "sit", "getin"};
const std::set<std::string> kLoops = {"idle", "walk", "run", "sit"};

TEST(ModelAssets, EveryPersonIsSkinnedWithTheNineClips) {
    int people = 0;
    for (const auto& path : ModelFiles()) {
        const std::string name = Stem(path);
        if (!IsPerson(name)) continue;
        ++people;
        SCOPED_TRACE(name);
        Model model;
        std::string error;
        ASSERT_TRUE(LoadGltfModel(path.string(), model, error)) << error;
        ASSERT_EQ(model.skins.size(), 1u);
        const ModelSkin& skin = model.skins[0];
        EXPECT_LE(skin.joints.size(), 24u);
        std::set<std::string> names;
        for (int j : skin.joints) names.insert(model.nodes[static_cast<size_t>(j)].name);
        for (const auto& j : kJoints) EXPECT_TRUE(names.count(j)) << "no joint " << j;
        SkinnedMesh mesh;
        ASSERT_TRUE(LoadGltfSkinnedMesh(path.string(), mesh, error)) << error;
        EXPECT_GT(mesh.TriangleCount(), 200);
        // Every vertex follows the skeleton.
        int loose = 0;
        for (const auto& v : mesh.vertices) loose += v.weights[0] + v.weights[1] + v.weights[2] + v.weights[3] < 250;
        EXPECT_EQ(loose, 0) << "vertices that follow no joint";
        for (const auto& clip : kClips) {
            int c = model.FindClip(clip);
            ASSERT_GE(c, 0) << "no clip " << clip;
            const AnimationClip& a = model.clips[static_cast<size_t>(c)];
            EXPECT_GT(a.duration, 0.2f) << clip;
            EXPECT_LT(a.duration, 2.5f) << clip;
            if (!kLoops.count(clip)) continue;
            // A loop ends where it began.
            for (const auto& ch : a.channels) {
                if (ch.values.size() < 2) continue;
                const Vec4 d = ch.values.front() - ch.values.back();
                const float gap = ch.path == AnimationClip::Channel::R
                                      ? std::min(glm::length(d), glm::length(ch.values.front() + ch.values.back()))
                                      : glm::length(d);
                EXPECT_LT(gap, 1e-3f) << clip << " does not close on "
                                      << model.nodes[static_cast<size_t>(ch.node)].name;
            }
        }
    }
    EXPECT_GE(people, 1 + 4 + 3 + 1) << "the officer, two men and two women at least, the thugs and the robber";
}

// Every model named after another with `suffix` (a simpler or lighter one), with the full model
// it stands in for.
std::vector<std::pair<fs::path, fs::path>> StandIns(const char* suffix) {
    std::vector<std::pair<fs::path, fs::path>> out;
    for (const auto& path : ModelFiles()) {
        const std::string name = Stem(path);
        if (!EndsWith(name, suffix)) continue;
        const fs::path full = path.parent_path() / (name.substr(0, name.size() - std::strlen(suffix)) + ".glb");
        EXPECT_TRUE(fs::exists(full)) << name << " stands in for nothing: no " << full.filename();
        if (fs::exists(full)) out.emplace_back(path, full);
    }
    return out;
}

void ExpectBoundsNear(const Vec3& lo, const Vec3& hi, const Vec3& fullLo, const Vec3& fullHi, float within) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], fullLo[k], within) << "axis " << k;
        EXPECT_NEAR(hi[k], fullHi[k], within) << "axis " << k;
    }
}

// A simpler model stands in for its full one far off: the same place and size (what pops at the
// switch is detail, not shape), a fraction of the triangles, plain (nothing to skin), and only
// nodes the full one has, so a renderer drawing one node or leaving some out draws the same part
// of either.
TEST(ModelAssets, EverySimplerModelKeepsTheShapeOfItsFullOneAtAFractionOfTheCost) {
    const auto models = StandIns("_lod");
    EXPECT_FALSE(models.empty()) << "no simpler models in " << kModels;
    for (const auto& [path, fullPath] : models) {
        SCOPED_TRACE(Stem(path));
        Mesh lod, full;
        std::string error;
        ASSERT_TRUE(LoadGltfMesh(path.string(), lod, error)) << error;
        ASSERT_TRUE(LoadGltfMesh(fullPath.string(), full, error)) << error;
        EXPECT_LE(lod.TriangleCount() * 4, full.TriangleCount() + 40)
            << lod.TriangleCount() << " triangles against " << full.TriangleCount();
        ExpectBoundsNear(lod.boundsMin, lod.boundsMax, full.boundsMin, full.boundsMax, 0.08f);
        Model lodModel, fullModel;
        ASSERT_TRUE(LoadGltfModel(path.string(), lodModel, error)) << error;
        ASSERT_TRUE(LoadGltfModel(fullPath.string(), fullModel, error)) << error;
        EXPECT_TRUE(lodModel.skins.empty()) << "drawn as a plain mesh";
        for (const auto& node : lodModel.nodes) {
            if (&node == &lodModel.nodes[0]) continue;  // the model's own root
            EXPECT_GE(fullModel.FindNode(node.name), 0) << "node \"" << node.name << "\" is not in the full model";
        }
    }
}

// A lighter skinned model walks in its full model's pose: the same joints in the same order with
// the same inverse binds (the palette is the full one's), the same size, far fewer triangles.
TEST(ModelAssets, EveryLighterSkinnedModelIsOnItsFullModelsSkeleton) {
    const auto models = StandIns("_mid");
    EXPECT_FALSE(models.empty()) << "no lighter skinned models in " << kModels;
    for (const auto& [path, fullPath] : models) {
        SCOPED_TRACE(Stem(path));
        Model mid, full;
        std::string error;
        ASSERT_TRUE(LoadGltfModel(path.string(), mid, error)) << error;
        ASSERT_TRUE(LoadGltfModel(fullPath.string(), full, error)) << error;
        ASSERT_EQ(mid.skins.size(), 1u);
        ASSERT_EQ(full.skins.size(), 1u);
        const ModelSkin &a = mid.skins[0], &b = full.skins[0];
        ASSERT_EQ(a.joints.size(), b.joints.size());
        for (size_t j = 0; j < a.joints.size(); ++j) {
            EXPECT_EQ(mid.nodes[static_cast<size_t>(a.joints[j])].name,
                      full.nodes[static_cast<size_t>(b.joints[j])].name)
                << "joint " << j;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_NEAR(a.inverseBind[j][c][r], b.inverseBind[j][c][r], 1e-4f) << "joint " << j;
        }
        SkinnedMesh m, f;
        ASSERT_TRUE(LoadGltfSkinnedMesh(path.string(), m, error)) << error;
        ASSERT_TRUE(LoadGltfSkinnedMesh(fullPath.string(), f, error)) << error;
        EXPECT_LE(m.TriangleCount() * 2, f.TriangleCount()) << m.TriangleCount() << " against " << f.TriangleCount();
        ExpectBoundsNear(m.boundsMin, m.boundsMax, f.boundsMin, f.boundsMax, 0.03f);
    }
}

TEST(ModelAssets, AllModelsTogetherStaySmall) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kModels, ec))
        if (e.is_regular_file()) total += e.file_size();
    EXPECT_LT(total, 10u * 1024u * 1024u) << "assets/models holds " << total << " bytes";
}
