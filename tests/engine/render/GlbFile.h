// A binary glTF file taken apart into its JSON and its binary chunk, edited by a test and put back
// together under the test's temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

struct Glb {
    nlohmann::json json;
    std::string bin;

    static Glb Read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        Glb g;
        uint32_t len = 0, binLen = 0;
        std::memcpy(&len, bytes.data() + 12, 4);
        g.json = nlohmann::json::parse(bytes.substr(20, len));
        size_t binAt = 20 + len;
        if (binAt + 8 <= bytes.size()) {
            std::memcpy(&binLen, bytes.data() + binAt, 4);
            g.bin = bytes.substr(binAt + 8, binLen);
        }
        return g;
    }
    std::string Write(const std::string& name) const {
        auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
        std::string text = json.dump();
        while (text.size() % 4) text += ' ';
        std::string out = "glTF" + u32(2) + u32(static_cast<uint32_t>(28 + text.size() + bin.size())) +
                          u32(static_cast<uint32_t>(text.size())) + u32(0x4E4F534Au) + text +
                          u32(static_cast<uint32_t>(bin.size())) + u32(0x004E4942u) + bin;
        std::string path = ::testing::TempDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << out;
        return path;
    }
    // Every vertex of mesh 0's primitive `prim` on these joints with these weights (a file whose
    // JOINTS_0 are bytes and WEIGHTS_0 floats, packed, as the tests' fixtures are).
    void SetSkin(int prim, const std::array<uint8_t, 4>& joints, const std::array<float, 4>& weights) {
        const auto& attributes = json["meshes"][0]["primitives"][prim]["attributes"];
        auto at = [&](const char* name) {
            const auto& accessor = json["accessors"][attributes[name].get<int>()];
            const auto& view = json["bufferViews"][accessor["bufferView"].get<int>()];
            return std::pair<size_t, size_t>(view.value("byteOffset", 0) + accessor.value("byteOffset", 0),
                                             accessor["count"].get<size_t>());
        };
        auto [j, count] = at("JOINTS_0");
        auto [w, wcount] = at("WEIGHTS_0");
        ASSERT_EQ(count, wcount);
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&bin[j + i * 4], joints.data(), 4);
            std::memcpy(&bin[w + i * 16], weights.data(), 16);
        }
    }
};
