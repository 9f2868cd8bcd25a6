// The tinygltf-based reader: every shipped model drawn as the old hand-written reader drew it,
// parts of a model (one node's subtree, the model without some subtrees), skinned models with
// their hierarchy, skin and clips, and damaged skin and clip data refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "GlbFile.h"
#include "LegacyGltfReader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace eng;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = SC_SOURCE_DIR;
const std::string kTwoBone = (kRoot / "tests" / "fixtures" / "models" / "two_bone.glb").string();
const std::string kSedan = "assets/models/police_sedan.glb";

// A mesh's triangles as sortable tuples (corners rounded to 0.1 mm, colour), order-free.
std::vector<std::tuple<long, long, long, long, long, long, long, long, long, uint32_t>> Triangles(const Mesh& m) {
    std::vector<std::tuple<long, long, long, long, long, long, long, long, long, uint32_t>> out;
    auto q = [](float v) { return std::lround(v * 1e4f); };
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 &a = m.vertices[m.indices[i]].position, &b = m.vertices[m.indices[i + 1]].position,
                   &c = m.vertices[m.indices[i + 2]].position;
        out.emplace_back(q(a.x), q(a.y), q(a.z), q(b.x), q(b.y), q(b.z), q(c.x), q(c.y), q(c.z),
                         m.vertices[m.indices[i]].color);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<fs::path> ShippedModels() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(kRoot / "assets" / "models"))
        if (e.path().extension() == ".glb") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Warnings logged while `body` runs.
template <class F>
std::vector<std::string> Warnings(F&& body) {
    std::vector<std::string> lines;
    int sink = LogSink::Add([&](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) lines.emplace_back(line);
    });
    body();
    LogSink::Remove(sink);
    return lines;
}

TEST(ModelReader, EveryShippedModelHasTheTrianglesAndColoursOfTheOldReader) {
    auto models = ShippedModels();
    ASSERT_FALSE(models.empty());
    for (const fs::path& p : models) {
        SCOPED_TRACE(p.filename().string());
        // The old reader took every position as it stood; with the node transforms taken out of the
        // file both readers must agree triangle for triangle.
        Glb g = Glb::Read(p);
        for (auto& n : g.json["nodes"])
            for (const char* key : {"translation", "rotation", "scale", "matrix"}) n.erase(key);
        std::string flat = g.Write("flat_" + p.filename().string());
        Mesh before, after;
        std::string e1, e2;
        ASSERT_TRUE(legacy::LoadGltfMesh(flat, before, e1)) << e1;
        ASSERT_TRUE(LoadGltfMesh(flat, after, e2)) << e2;
        EXPECT_EQ(after.TriangleCount(), before.TriangleCount());
        EXPECT_TRUE(Triangles(after) == Triangles(before));
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(after.boundsMin[k], before.boundsMin[k]);
            EXPECT_FLOAT_EQ(after.boundsMax[k], before.boundsMax[k]);
        }
        // The file as shipped: node transforms only move parts, so counts and colours stay.
        Mesh shipped;
        ASSERT_TRUE(LoadGltfMesh(p.string(), shipped, e2)) << e2;
        EXPECT_EQ(shipped.TriangleCount(), before.TriangleCount());
        std::map<uint32_t, int> c1, c2;  // colours by triangle corner (the new reader shares corners)
        for (uint32_t i : before.indices) ++c1[before.vertices[i].color];
        for (uint32_t i : shipped.indices) ++c2[shipped.vertices[i].color];
        EXPECT_EQ(c1, c2);
    }
}

TEST(ModelReader, ReadsBuffersFromSideFilesBesideTheModelOnly) {
    const std::string dir = ::testing::TempDir() + "/side_files";
    fs::create_directories(dir + "/parts");
    const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::ofstream(dir + "/parts/tri 1.bin", std::ios::binary).write(reinterpret_cast<const char*>(tri), sizeof tri);
    auto model = [&](const std::string& uri) {
        Json doc = {{"asset", {{"version", "2.0"}}},
                    {"buffers", {{{"byteLength", 36}, {"uri", uri}}}},
                    {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
                    {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
                    {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}}};
        std::string path = dir + "/m.gltf";
        std::ofstream(path) << doc.dump();
        return path;
    };
    Mesh m;
    std::string error;
    EXPECT_TRUE(LoadGltfMesh(model("parts/tri%201.bin"), m, error)) << error;
    EXPECT_EQ(m.TriangleCount(), 1);
    for (const char* uri : {"parts/missing.bin", "parts/../../side_files/parts/tri%201.bin", "/etc/hostname"}) {
        EXPECT_FALSE(LoadGltfMesh(model(uri), m, error)) << uri;
        EXPECT_NE(error.find("cannot read buffer"), std::string::npos) << uri << ": " << error;
    }
}

TEST(ModelReader, NodeTransformsPlaceTheirParts) {
    // The sedan's wheels hang under nodes moved to the wheel positions.
    Model model;
    std::string error;
    ASSERT_TRUE(LoadGltfModel(kSedan, model, error)) << error;
    int fl = model.FindNode("Wheel_FL");
    ASSERT_GE(fl, 0);
    Mesh whole, wheel;
    ASSERT_TRUE(LoadGltfMesh(kSedan, whole, error)) << error;
    ASSERT_TRUE(LoadGltfMeshPart(kSedan, "Wheel_FL", "", wheel, error)) << error;
    // The wheel drawn alone is centred on its own origin...
    Vec3 centre = (wheel.boundsMin + wheel.boundsMax) * 0.5f;
    EXPECT_NEAR(glm::length(centre), 0.0f, 0.02f);
    // ...and in the whole car it sits at the front left, near the ground.
    Vec3 t = model.nodes[static_cast<size_t>(fl)].translation;
    EXPECT_LT(t.x, -0.5f);
    EXPECT_GT(t.z, 1.0f);
    EXPECT_NEAR(t.y - (wheel.boundsMax.y - wheel.boundsMin.y) * 0.5f, whole.boundsMin.y, 0.02f);
}

TEST(ModelReader, PartsOfAModelAreTheirSubtreesOrTheRest) {
    std::string error;
    Mesh whole, body, wheels;
    ASSERT_TRUE(LoadGltfMesh(kSedan, whole, error)) << error;
    ASSERT_TRUE(LoadGltfMeshPart(kSedan, "", "Wheel_FL, Wheel_FR,Wheel_RL,Wheel_RR", body, error)) << error;
    int wheelTriangles = 0;
    for (const char* name : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
        Mesh w;
        ASSERT_TRUE(LoadGltfMeshPart(kSedan, name, "", w, error)) << name << ": " << error;
        wheelTriangles += w.TriangleCount();
    }
    EXPECT_GT(wheelTriangles, 0);
    EXPECT_EQ(body.TriangleCount() + wheelTriangles, whole.TriangleCount());
    // The model's root is a node too: drawn as a part it is the whole car.
    Model model;
    ASSERT_TRUE(LoadGltfModel(kSedan, model, error));
    Mesh root;
    ASSERT_TRUE(LoadGltfMeshPart(kSedan, model.nodes[0].name, "", root, error)) << error;
    EXPECT_EQ(root.TriangleCount(), whole.TriangleCount());

    // Names the file lacks are errors naming them.
    Mesh m;
    EXPECT_FALSE(LoadGltfMeshPart(kSedan, "Wheel_XX", "", m, error));
    EXPECT_NE(error.find("Wheel_XX"), std::string::npos) << error;
    EXPECT_FALSE(LoadGltfMeshPart(kSedan, "", "Body,Spoiler", m, error));
    EXPECT_NE(error.find("Spoiler"), std::string::npos) << error;
    // Leaving out every part leaves nothing to draw.
    EXPECT_FALSE(LoadGltfMeshPart(kSedan, "Wheel_FL", "Wheel_FL", m, error));

    // A simpler model of the same thing may lack parts: of those to leave out, it leaves out the
    // ones it has. The node asked for must still be there.
    Mesh lenient;
    ASSERT_TRUE(LoadGltfMeshPart(kSedan, "", "Wheel_FL, Wheel_FR,Wheel_RL,Wheel_RR,Spoiler", lenient, error,
                                 ExcludeMissing::Skip))
        << error;
    EXPECT_EQ(lenient.TriangleCount(), body.TriangleCount());
    EXPECT_FALSE(LoadGltfMeshPart(kSedan, "Wheel_XX", "", m, error, ExcludeMissing::Skip));
    EXPECT_GE(MeshLibrary::Level(kSedan, "", "Spoiler"), 0);
    EXPECT_EQ(MeshLibrary::File(kSedan, "", "Spoiler"), -1);
}

TEST(ModelReader, APartModelledInPlaceTurnsAboutItsPivot) {
    // The older way of the art files: identity nodes, meshes in model space, the turning point in
    // the node's extras. Made from the sedan by moving each wheel's offset into its vertices.
    Glb g = Glb::Read(kRoot / "assets" / "models" / "police_sedan.glb");
    for (auto& n : g.json["nodes"]) {
        if (!n.contains("translation") || !n.contains("mesh")) continue;
        Vec3 t(n["translation"][0].get<float>(), n["translation"][1].get<float>(), n["translation"][2].get<float>());
        n.erase("translation");
        for (auto& prim : g.json["meshes"][n["mesh"].get<size_t>()]["primitives"]) {
            const Json& acc = g.json["accessors"][prim["attributes"]["POSITION"].get<size_t>()];
            const Json& view = g.json["bufferViews"][acc["bufferView"].get<size_t>()];
            size_t at = view.value("byteOffset", size_t{0}) + acc.value("byteOffset", size_t{0});
            size_t stride = view.value("byteStride", size_t{12});
            for (size_t i = 0; i < acc["count"].get<size_t>(); ++i) {
                float* p = reinterpret_cast<float*>(g.bin.data() + at + i * stride);
                for (int k = 0; k < 3; ++k) p[k] += t[k];
            }
            // Bounds in the file go stale; the reader does not use them.
        }
    }
    std::string path = g.Write("identity_nodes.glb"), error;
    Mesh inPlace, placed, wholeInPlace, whole;
    ASSERT_TRUE(LoadGltfMeshPart(path, "Wheel_FL", "", inPlace, error)) << error;
    ASSERT_TRUE(LoadGltfMeshPart(kSedan, "Wheel_FL", "", placed, error)) << error;
    EXPECT_TRUE(Triangles(inPlace) == Triangles(placed));
    // Whole, the two files draw the same car.
    ASSERT_TRUE(LoadGltfMesh(path, wholeInPlace, error)) << error;
    ASSERT_TRUE(LoadGltfMesh(kSedan, whole, error)) << error;
    EXPECT_TRUE(Triangles(wholeInPlace) == Triangles(whole));
}

TEST(ModelReader, RenderersOfPartsShareMeshesByPartAndShowBadNamesAsPlaceholders) {
    int whole = MeshLibrary::File(kSedan);
    int wheel = MeshLibrary::File(kSedan, "Wheel_FL", "");
    int body = MeshLibrary::File(kSedan, "", "Wheel_FL,Wheel_FR,Wheel_RL,Wheel_RR");
    ASSERT_GE(whole, 0);
    ASSERT_GE(wheel, 0);
    ASSERT_GE(body, 0);
    EXPECT_NE(whole, wheel);
    EXPECT_NE(whole, body);
    EXPECT_NE(wheel, body);
    EXPECT_EQ(MeshLibrary::File(kSedan, "Wheel_FL", ""), wheel);

    World world;
    auto warnings = Warnings([&] {
        for (int i = 0; i < 2; ++i) {
            auto* r = world.CreateObject("Wheel" + std::to_string(i))->AddComponent<MeshRenderer>();
            r->mesh = kSedan;
            r->node = "Wheel_Spare";
            r->size = Vec3(0.7f);
            r->isStatic = true;  // a part batches like any mesh
            const Mesh& m = MeshLibrary::Get(r->MeshId());
            ASSERT_FALSE(m.vertices.empty());
            EXPECT_EQ(m.vertices[0].color, PackColor(Vec4(1, 0, 1, 1)));
        }
        auto* r = world.CreateObject("Body")->AddComponent<MeshRenderer>();
        r->mesh = kSedan;
        r->excludeNodes = "Wheel_FL,Wheel_FR,Wheel_RL,Wheel_RR";
        EXPECT_EQ(r->MeshId(), body);
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(kSedan), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Wheel_Spare"), std::string::npos) << warnings[0];
}

TEST(SkinnedModel, HierarchySkinAndClipsAreRead) {
    Model m;
    std::string error;
    ASSERT_TRUE(LoadGltfModel(kTwoBone, m, error)) << error;
    ASSERT_EQ(m.nodes.size(), 5u);
    for (size_t i = 0; i < m.nodes.size(); ++i) EXPECT_LT(m.nodes[i].parent, static_cast<int>(i)) << "parents first";
    int lower = m.FindNode("Lower"), upper = m.FindNode("Upper"), hat = m.FindNode("Hat");
    ASSERT_GE(lower, 0);
    ASSERT_GE(upper, 0);
    EXPECT_EQ(m.nodes[static_cast<size_t>(upper)].parent, lower);
    EXPECT_EQ(m.nodes[static_cast<size_t>(hat)].parent, upper);
    EXPECT_EQ(m.nodes[static_cast<size_t>(upper)].translation, Vec3(0, 1, 0));
    EXPECT_EQ(m.FindNode("Nobody"), -1);
    ASSERT_EQ(m.skins.size(), 1u);
    EXPECT_EQ(m.skins[0].joints, (std::vector<int>{lower, upper}));
    EXPECT_FLOAT_EQ(m.skins[0].inverseBind[1][3].y, -1.0f);

    ASSERT_EQ(m.clips.size(), 4u);
    int walk = m.FindClip("walk"), jump = m.FindClip("jump"), punch = m.FindClip("punch");
    ASSERT_GE(walk, 0);
    EXPECT_EQ(m.FindClip("swim"), -1);
    const AnimationClip& w = m.clips[static_cast<size_t>(walk)];
    EXPECT_FLOAT_EQ(w.duration, 1.0f);
    ASSERT_EQ(w.channels.size(), 2u);
    EXPECT_EQ(w.channels[0].node, lower);
    EXPECT_EQ(w.channels[0].path, AnimationClip::Channel::T);
    EXPECT_FALSE(w.channels[0].step);
    EXPECT_EQ(w.channels[1].path, AnimationClip::Channel::R);
    EXPECT_NEAR(glm::length(w.channels[1].values[1]), 1.0f, 1e-5f);
    EXPECT_TRUE(m.clips[static_cast<size_t>(jump)].channels[0].step);
    EXPECT_FLOAT_EQ(m.clips[static_cast<size_t>(punch)].duration, 0.5f);
}

TEST(SkinnedModel, SkinnedMeshBindsEachPartToItsJoint) {
    SkinnedMesh s;
    std::string error;
    ASSERT_TRUE(LoadGltfSkinnedMesh(kTwoBone, s, error)) << error;
    EXPECT_EQ(s.jointCount, 2);
    ASSERT_EQ(s.TriangleCount(), 12 + 12 + 1);
    // Lower box (red): joint 0; upper box (blue) and the hat above it (yellow, no skin of its own): joint 1.
    const uint32_t red = PackColor(Vec4(0.9f, 0.1f, 0.1f, 1.0f));
    for (const SkinnedVertex& v : s.vertices) {
        EXPECT_EQ(v.joints[0], v.base.color == red ? 0 : 1) << v.base.position.y;
        EXPECT_EQ(v.weights[0], 255);
        EXPECT_EQ(v.weights[1] + v.weights[2] + v.weights[3], 0);
    }
    EXPECT_FLOAT_EQ(s.boundsMax.y, 2.5f);
    // The same file as a plain mesh: the bind pose.
    Mesh m;
    ASSERT_TRUE(LoadGltfMesh(kTwoBone, m, error)) << error;
    EXPECT_EQ(m.TriangleCount(), s.TriangleCount());
    EXPECT_FLOAT_EQ(m.boundsMax.y, 2.5f);
    // A model without a skin is no skinned mesh.
    EXPECT_FALSE(LoadGltfSkinnedMesh(kSedan, s, error));
    EXPECT_NE(error.find("no skinned mesh"), std::string::npos) << error;
}

// Whatever slots a file puts them in, a vertex's weights are read heaviest first and its unused
// slots are left empty on joint 0 (the renderer blends only the slots a mesh uses).
TEST(SkinnedModel, WeightsAreReadHeaviestFirst) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> joints;
        std::array<float, 4> weights;
        std::array<uint8_t, 4> wantJoints, wantWeights;
    };
    const Case cases[] = {
        {"InOrder", {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {255, 0, 0, 0}},
        {"LastSlots", {0, 0, 0, 1}, {0, 0, 0.25f, 0.75f}, {1, 0, 0, 0}, {191, 64, 0, 0}},
        {"Reversed", {1, 1, 0, 1}, {0.1f, 0.2f, 0.3f, 0.4f}, {1, 0, 1, 1}, {101, 77, 51, 26}},
        {"GapInTheMiddle", {1, 1, 0, 0}, {0.5f, 0, 0.5f, 0}, {0, 1, 0, 0}, {128, 127, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glb g = Glb::Read(kTwoBone);
        g.SetSkin(1, c.joints, c.weights);  // the upper box
        SkinnedMesh s;
        std::string error;
        ASSERT_TRUE(LoadGltfSkinnedMesh(g.Write(std::string("weights_") + c.name + ".glb"), s, error)) << error;
        const uint32_t blue = PackColor(Vec4(0.1f, 0.2f, 0.9f, 1.0f));
        int upper = 0;
        for (const SkinnedVertex& v : s.vertices) {
            if (v.base.color != blue) continue;
            ++upper;
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(v.joints[k], c.wantJoints[k]) << "slot " << k;
                EXPECT_EQ(v.weights[k], c.wantWeights[k]) << "slot " << k;
            }
        }
        EXPECT_GT(upper, 0);
    }
}

struct SkinDamage {
    const char* name;
    const char* pointer;
    Json value;  // null: the member is removed
    const char* reason;
    bool model;  // refused as a model (else as a skinned mesh)
};

class SkinnedDamaged : public ::testing::TestWithParam<SkinDamage> {};

TEST_P(SkinnedDamaged, IsRefusedWithAReason) {
    const SkinDamage& d = GetParam();
    Glb g = Glb::Read(kTwoBone);
    Json::json_pointer ptr(d.pointer);
    if (d.value.is_null())
        g.json[ptr.parent_pointer()].erase(ptr.back());
    else
        g.json[ptr] = d.value;
    std::string path = g.Write(std::string(d.name) + ".glb"), error;
    bool loaded = true;
    if (d.model) {
        Model m;
        EXPECT_NO_THROW(loaded = LoadGltfModel(path, m, error));
        EXPECT_TRUE(m.nodes.empty() || loaded);
    } else {
        SkinnedMesh s;
        EXPECT_NO_THROW(loaded = LoadGltfSkinnedMesh(path, s, error));
        EXPECT_TRUE(s.vertices.empty() || loaded);
    }
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(d.reason), std::string::npos) << "error: " << error;
}

Json ManyJoints() {
    Json j = Json::array();
    for (int i = 0; i < 65; ++i) j.push_back(i % 2 + 1);
    return j;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SkinnedDamaged,
    ::testing::Values(
        SkinDamage{"Cycle", "/nodes/1/children", {0, 2}, "cycle", true},
        SkinDamage{"TwoParents", "/nodes/2/children", {4, 4}, "more than one parent", true},
        SkinDamage{"ChildMissing", "/nodes/2/children", {40}, "child out of range", true},
        SkinDamage{"JointMissing", "/skins/0/joints", {1, 9}, "joint out of range", true},
        SkinDamage{
            "JointString", "/skins/0/joints", {1, "Upper"}, "joints holds something other than whole numbers", true},
        SkinDamage{"BindNotMatrices", "/skins/0/inverseBindMatrices", 0, "inverse bind matrices", true},
        SkinDamage{"ChannelNodeMissing", "/animations/1/channels/0/target/node", 99, "channel node out of range", true},
        SkinDamage{"ChannelSamplerMissing", "/animations/1/channels/0/sampler", 7, "channel sampler out of range",
                   true},
        SkinDamage{"KeyTimesNotScalars", "/animations/1/samplers/0/input", 0, "key times are not floats", true},
        SkinDamage{"ValuesShort", "/animations/1/samplers/1/output", 3 + 0, "values do not match", true},
        SkinDamage{"TranslationShort", "/nodes/2/translation", {0, 1}, "translation is not 3 numbers", true},
        SkinDamage{"JointPastSkin", "/skins/0/joints", {1}, "joint index out of range", false},
        SkinDamage{"NoWeights", "/meshes/0/primitives/0/attributes/WEIGHTS_0", nullptr, "WEIGHTS_0", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinnedModel, MoreJointsThanThePaletteHoldsAreRefused) {
    Glb g = Glb::Read(kTwoBone);
    g.json["skins"][0].erase("inverseBindMatrices");
    g.json["skins"][0]["joints"] = ManyJoints();
    SkinnedMesh s;
    std::string error;
    EXPECT_FALSE(LoadGltfSkinnedMesh(g.Write("many_joints.glb"), s, error));
    EXPECT_NE(error.find("more than 64 joints"), std::string::npos) << error;
}

TEST(SkinnedModel, RendererHoldsTheBindPoseAndAMissingFileGivesOnePlaceholderAndOneLine) {
    World world;
    auto* r = world.CreateObject("Person")->AddComponent<SkinnedMeshRenderer>();
    r->mesh = kTwoBone;
    ASSERT_EQ(r->JointCount(), 2);
    ASSERT_NE(r->GetModel(), nullptr);
    EXPECT_GE(r->SkinnedMeshId(), 0);
    EXPECT_EQ(r->PlaceholderMeshId(), -1);
    for (int j = 0; j < 2; ++j)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(r->JointMatrices()[j][c][k], c == k ? 1.0f : 0.0f, 1e-5f);

    const std::string missing = ::testing::TempDir() + "/no_such_person.glb";
    auto warnings = Warnings([&] {
        for (int i = 0; i < 2; ++i) {
            auto* lost = world.CreateObject("Lost" + std::to_string(i))->AddComponent<SkinnedMeshRenderer>();
            lost->mesh = missing;
            EXPECT_EQ(lost->JointCount(), 0);
            EXPECT_EQ(lost->GetModel(), nullptr);
            EXPECT_EQ(lost->SkinnedMeshId(), -1);
            int box = lost->PlaceholderMeshId();
            ASSERT_GE(box, 0);
            EXPECT_EQ(MeshLibrary::Get(box).vertices[0].color, PackColor(Vec4(1, 0, 1, 1)));
            // The box stands on the object's origin.
            Vec4 bottom = lost->DrawMatrix() * Vec4(0, MeshLibrary::Get(box).boundsMin.y, 0, 1);
            EXPECT_NEAR(bottom.y, 0.0f, 1e-5f);
        }
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(missing), std::string::npos) << warnings[0];
}

}  // namespace

// Triangles of one flat face share their corners (a quad is four vertices, not six), but never
// across faces: every corner still carries the normal of each triangle it belongs to, so the
// models stay flat-shaded; a skinned corner is shared only with the same joints and weights.
TEST(ModelReader, FlatFacesShareCornersAndFacesKeepTheirOwnNormals) {
    // The tree's crown is jittered: its quads are not flat, so their halves keep their own corners.
    for (auto [file, shared] : {std::pair{"assets/models/police_sedan.glb", true},
                                {"assets/models/bench.glb", true},
                                {"assets/models/tree_round.glb", false}}) {
        SCOPED_TRACE(file);
        Mesh m;
        std::string error;
        ASSERT_TRUE(LoadGltfMesh(file, m, error)) << error;
        EXPECT_LE(m.vertices.size(), m.indices.size());
        if (shared) {
            EXPECT_LT(m.vertices.size() * 10, m.indices.size() * 9) << "corners are shared";
        }
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &c = m.vertices[m.indices[t + 2]];
            const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-8f) continue;
            for (const MeshVertex* v : {&a, &b, &c})
                ASSERT_GT(glm::dot(v->normal, glm::normalize(n)), 0.999f) << "triangle " << t / 3;
        }
    }
    SkinnedMesh s;
    std::string error;
    ASSERT_TRUE(LoadGltfSkinnedMesh("assets/models/pedestrian_man1.glb", s, error)) << error;
    EXPECT_LT(s.vertices.size() * 10, s.indices.size() * 9);
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        const SkinnedVertex &a = s.vertices[s.indices[t]], &b = s.vertices[s.indices[t + 1]],
                            &c = s.vertices[s.indices[t + 2]];
        const Vec3 n = glm::cross(b.base.position - a.base.position, c.base.position - a.base.position);
        if (glm::length(n) < 1e-8f) continue;
        for (const SkinnedVertex* v : {&a, &b, &c})
            ASSERT_GT(glm::dot(v->base.normal, glm::normalize(n)), 0.999f) << "triangle " << t / 3;
    }
}
