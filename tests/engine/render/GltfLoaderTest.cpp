// Damaged glTF files: each is refused with a reason, never an exception, and a renderer that
// names one draws a placeholder of its size with one warning naming the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace {

using eng::Mesh;
using Json = nlohmann::json;

// Packs three bytes into 24 bits and writes them as four 6-bit letters, padding a short last group
// with '='. The single byte "M" (77) gives 19 and 16, so "TQ==". The casts to unsigned char
// matter: a negative char would spread its sign over the higher bits and spoil the letters before
// it.
std::string Base64(const std::string& bytes) {
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        enc += b64[(v >> 18) & 63];
        enc += b64[(v >> 12) & 63];
        enc += i + 1 < bytes.size() ? b64[(v >> 6) & 63] : '=';
        enc += i + 2 < bytes.size() ? b64[v & 63] : '=';
    }
    return enc;
}

// Three positions then three 16-bit indices, as one embedded buffer.
std::string TriangleBuffer(float x = 1.0f) {
    // Nine floats take 36 bytes and three indices 6, the 42 bytes and the two views that
    // GoodDocument declares; change one and the other must follow. `x` moves the second vertex,
    // which lets a test plant a value that JSON itself cannot express, such as infinity.
    const float pos[9] = {0, 0, 0, x, 0, 0, 0, 0, 1};
    const uint16_t idx[3] = {0, 1, 2};
    std::string bytes(reinterpret_cast<const char*>(pos), sizeof pos);
    bytes.append(reinterpret_cast<const char*>(idx), sizeof idx);
    return "data:application/octet-stream;base64," + Base64(bytes);
}

// One red indexed triangle.
Json GoodDocument() {
    // The JSON library turns a braced list into an object when all its elements are pairs starting
    // with a string, and into an array otherwise, so the extra braces here make one-element
    // arrays. Component type 5126 is a float and 5123 an unsigned 16-bit integer.
    return {
        {"asset", {{"version", "2.0"}}},
        {"buffers", {{{"byteLength", 42}, {"uri", TriangleBuffer()}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}, {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
          {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        {"materials", {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", 0}}}}}}},
    };
}

// The stream is a temporary, closed at the end of its statement, so the bytes are on disk before
// the caller opens the path. A file of the same name is overwritten.
std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The baseline for the damage cases: as this document loads, a refusal there comes from the one
// value that was changed. The material's base colour ends up in the vertices.
TEST(GltfDamage, TheUndamagedDocumentLoads) {
    Mesh m;
    std::string error;
    ASSERT_TRUE(eng::LoadGltfMesh(WriteTemp("good.gltf", GoodDocument().dump()), m, error)) << error;
    EXPECT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.vertices[0].color, eng::PackColor(eng::Vec4(1, 0, 0, 1)));
}

// One change to the good document. `name` also becomes the test's name and the file's name, so it
// must be unique and made of letters and digits.
struct Damage {
    const char* name;
    const char* pointer;  // where in the good document
    Json value;           // what is put there
    const char* reason;   // part of the error
};

class GltfDamaged : public ::testing::TestWithParam<Damage> {};

TEST_P(GltfDamaged, IsRefusedWithAReason) {
    const Damage& d = GetParam();
    Json doc = GoodDocument();
    // Indexing with a pointer creates a member that is missing, so a case can also add a field the
    // good document leaves out, such as `mode`, `byteStride` or `byteOffset`.
    doc[Json::json_pointer(d.pointer)] = d.value;
    Mesh m;
    std::string error;
    // Starts as true so that a load that throws, and therefore assigns nothing, also fails the
    // next check.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = eng::LoadGltfMesh(WriteTemp(std::string(d.name) + ".gltf", doc.dump()), m, error));
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(d.reason), std::string::npos) << "error: " << error;
    // A refused file must leave the mesh empty, with no half-read vertices for a caller to draw.
    EXPECT_TRUE(m.vertices.empty());
}

// Two to the power of 32, one more than 32 bits can hold; cut down to that size it would read as a
// harmless 0.
const Json kHuge = 4294967296ull;

// The out-of-range cases depend on the 42-byte buffer: a count of 1000 positions needs 12000
// bytes, and a view moved to 40 would end at 46. The offset 2147483647 is the largest signed
// 32-bit number, so adding the view's 36 in that type would overflow. For IndicesPastPositions,
// byte 12 is the second vertex's x, 1.0, whose bytes read as the indices 0 and 16256, while only
// three vertices exist.
INSTANTIATE_TEST_SUITE_P(
    Files, GltfDamaged,
    ::testing::Values(
        // A number, a string or an object where an array belongs.
        Damage{"MeshesNumber", "/meshes", 5, "meshes is not an array"},
        Damage{"PrimitivesObject", "/meshes/0/primitives", Json::object(), "meshes[0].primitives is not an array"},
        Damage{"AccessorsObject", "/accessors", {{"0", 1}}, "accessors is not an array"},
        Damage{"BuffersString", "/buffers", "all", "buffers is not an array"},
        Damage{"MeshNotObject", "/meshes/0", "x", "mesh 0 is not an object"},
        Damage{"BufferNotObject", "/buffers/0", 1, "buffer 0 is not an object"},
        Damage{"AttributesArray", "/meshes/0/primitives/0/attributes", {1}, "attributes is not an object"},
        Damage{"PbrNumber", "/materials/0/pbrMetallicRoughness", 3, "pbrMetallicRoughness is not an object"},
        Damage{"ColorNumber", "/materials/0/pbrMetallicRoughness/baseColorFactor", 7,
               "baseColorFactor is not [r, g, b, a]"},
        // A string, a fraction, a negative or a huge number where an index or a count belongs.
        Damage{"PositionString", "/meshes/0/primitives/0/attributes/POSITION", "0", "POSITION is not a whole number"},
        Damage{"PositionFraction", "/meshes/0/primitives/0/attributes/POSITION", 0.5, "POSITION is not a whole number"},
        Damage{"PositionNegative", "/meshes/0/primitives/0/attributes/POSITION", -1, "POSITION is not a whole number"},
        Damage{"PositionHuge", "/meshes/0/primitives/0/attributes/POSITION", 1e300, "POSITION is not a whole number"},
        Damage{"PositionMissingAccessor", "/meshes/0/primitives/0/attributes/POSITION", 9, "accessor out of range"},
        Damage{"IndicesString", "/meshes/0/primitives/0/indices", "1", "indices is not a whole number"},
        Damage{"MaterialString", "/meshes/0/primitives/0/material", "red", "material is not a whole number"},
        Damage{"MaterialMissing", "/meshes/0/primitives/0/material", 4, "material out of range"},
        Damage{"ModeString", "/meshes/0/primitives/0/mode", "triangles", "mode is not a whole number"},
        Damage{"ColorStrings", "/materials/0/pbrMetallicRoughness/baseColorFactor", {"r", 0, 0, 1}, "baseColorFactor"},
        Damage{"CountString", "/accessors/0/count", "3", "count is not a whole number"},
        Damage{"CountHuge", "/accessors/0/count", kHuge, "count is not a whole number"},
        Damage{"CountPastBuffer", "/accessors/0/count", 1000, "accessor runs past its buffer"},
        Damage{"ComponentTypeString", "/accessors/0/componentType", "float", "componentType is not a whole number"},
        Damage{"PositionsNotFloats", "/accessors/0/componentType", 5123, "positions are not floats"},
        Damage{"IndicesSigned", "/accessors/1/componentType", 5120, "indices are not unsigned integers"},
        Damage{"BufferViewNull", "/accessors/0/bufferView", nullptr, "bufferView is not a whole number"},
        Damage{"OffsetPastBuffer", "/accessors/1/byteOffset", 2147483647, "accessor runs past its buffer"},
        Damage{"StrideNegative", "/bufferViews/0/byteStride", -4, "byteStride is not a whole number"},
        Damage{"StridePastBuffer", "/bufferViews/0/byteStride", 2000000000, "byteStride"},
        Damage{"ViewPastBuffer", "/bufferViews/1/byteOffset", 40, "accessor runs past its buffer"},
        Damage{"MissingBuffer", "/bufferViews/0/buffer", 3, "buffer 3 does not exist"},
        // Indices read from the positions' bytes name vertices that do not exist.
        Damage{"IndicesPastPositions",
               "/accessors/1",
               {{"bufferView", 0}, {"byteOffset", 12}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
               "index out of range"},
        // Buffers that are not a file beside the model.
        Damage{"UriNumber", "/buffers/0/uri", 12, "uri is not a string"},
        Damage{"UriDevice", "/buffers/0/uri", "/dev/zero", "cannot read buffer"},
        Damage{"UriOutside", "/buffers/0/uri", "../../../../etc/hostname", "cannot read buffer"},
        Damage{"UriBadBase64", "/buffers/0/uri", "data:x;base64,@@@@", "bad data URI"},
        Damage{"PositionInfinite", "/buffers/0/uri", TriangleBuffer(std::numeric_limits<float>::infinity()),
               "not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GltfDamage, BrokenTextAndBinaryContainersAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The deep file would exhaust the stack of a reader that recurses per bracket, and 1e400 is
    // beyond a double. In chunk.glb the JSON length is 16 short of 2 to the power of 32, so adding
    // the 20 bytes before it in 32 bits wraps round to 4 and would look as if it fitted. The last
    // file ends right after its 12-byte header.
    const Case cases[] = {
        {"deep.gltf", std::string(100000, '[') + std::string(100000, ']')},
        {"number.gltf", "1e400"},
        {"array.gltf", "[1, 2]"},
        {"short.glb", "glTF\x02"},
        {"chunk.glb", "glTF" + u32(2) + u32(40) + u32(0xfffffff0u) + u32(0x4E4F534A)},
        {"nojson.glb", "glTF" + u32(2) + u32(12)},
    };
    for (const Case& c : cases) {
        Mesh m;
        std::string error;
        bool loaded = true;
        EXPECT_NO_THROW(loaded = eng::LoadGltfMesh(WriteTemp(c.name, c.bytes), m, error)) << c.name;
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(GltfDamage, ARendererOfADamagedModelDrawsAPlaceholderOfItsSizeWithOneWarning) {
    Json doc = GoodDocument();
    doc["/accessors/0/count"_json_pointer] = "three";
    std::string path = WriteTemp("damaged-car.gltf", doc.dump());
    std::vector<std::string> warnings;
    // The sink writes to a local vector through a reference, so it has to be removed before the
    // vector goes out of scope. Info lines are left out of the count.
    int sink = eng::LogSink::Add([&](eng::LogLevel level, std::string_view line) {
        if (level != eng::LogLevel::Info) warnings.emplace_back(line);
    });
    eng::World world;
    const uint32_t magenta = eng::PackColor(eng::Vec4(1, 0, 1, 1));
    // Two renderers name the same path, because the single warning is per file and not per
    // renderer: the second must get its placeholder silently.
    for (int i = 0; i < 2; ++i) {
        eng::Object* car = world.CreateObject("Car" + std::to_string(i));
        auto* r = car->AddComponent<eng::MeshRenderer>();
        r->mesh = path;
        r->size = eng::Vec3(2.0f, 1.5f, 4.5f);
        const Mesh& m = eng::MeshLibrary::Get(r->MeshId());
        ASSERT_FALSE(m.vertices.empty());
        // Magenta cannot come from the file, whose material is red, so this proves that the
        // placeholder is drawn. Its bounds come from the renderer's `size`, as the damaged file
        // offers none.
        EXPECT_EQ(m.vertices[0].color, magenta);
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 2.0f, 1e-5f);
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, 1.5f, 1e-5f);
        EXPECT_NEAR(m.boundsMax.z - m.boundsMin.z, 4.5f, 1e-5f);
    }
    eng::LogSink::Remove(sink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("count is not a whole number"), std::string::npos) << warnings[0];
}

}  // namespace
