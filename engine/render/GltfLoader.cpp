#include "engine/render/GltfLoader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
using Json = nlohmann::json;

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

bool DecodeBase64(const std::string& in, size_t from, std::string& out) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out.clear();
    unsigned acc = 0;
    int bits = 0;
    for (size_t i = from; i < in.size(); ++i) {
        if (in[i] == '=') break;
        int v = val(in[i]);
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return true;
}

std::string Directory(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct View {
    const uint8_t* data = nullptr;
    size_t count = 0, stride = 0;
    int componentType = 0;
};

bool Accessor(const Json& doc, const std::vector<std::string>& buffers, int index, int components, View& v,
              std::string& error) {
    const auto& accs = doc.value("accessors", Json::array());
    if (index < 0 || index >= static_cast<int>(accs.size())) return error = "accessor out of range", false;
    const Json& a = accs[static_cast<size_t>(index)];
    int viewIndex = a.value("bufferView", -1);
    const auto& views = doc.value("bufferViews", Json::array());
    if (viewIndex < 0 || viewIndex >= static_cast<int>(views.size())) return error = "buffer view out of range", false;
    const Json& bv = views[static_cast<size_t>(viewIndex)];
    int buffer = bv.value("buffer", 0);
    if (buffer < 0 || buffer >= static_cast<int>(buffers.size())) return error = "buffer out of range", false;
    v.componentType = a.value("componentType", 0);
    v.count = a.value("count", 0u);
    size_t compSize = v.componentType == 5126 || v.componentType == 5125 ? 4 : v.componentType == 5123 ? 2 : 1;
    v.stride = bv.value("byteStride", 0u);
    if (v.stride == 0) v.stride = compSize * static_cast<size_t>(components);
    size_t offset = bv.value("byteOffset", 0u) + a.value("byteOffset", 0u);
    const std::string& buf = buffers[static_cast<size_t>(buffer)];
    if (v.count > 0 && offset + (v.count - 1) * v.stride + compSize * static_cast<size_t>(components) > buf.size())
        return error = "accessor runs past its buffer", false;
    v.data = reinterpret_cast<const uint8_t*>(buf.data()) + offset;
    return true;
}

uint32_t IndexAt(const View& v, size_t i) {
    const uint8_t* p = v.data + i * v.stride;
    if (v.componentType == 5125) {
        uint32_t x;
        std::memcpy(&x, p, 4);
        return x;
    }
    if (v.componentType == 5123) {
        uint16_t x;
        std::memcpy(&x, p, 2);
        return x;
    }
    return *p;
}
}  // namespace

bool LoadGltfMesh(const std::string& pathIn, Mesh& out, std::string& error) {
    std::string path = pathIn.empty() || pathIn[0] == '/' ? pathIn : std::string(SC_SOURCE_DIR) + "/" + pathIn;
    std::string bytes;
    if (!ReadFile(path, bytes)) return error = "cannot read the file", false;
    std::string jsonText, glbBin;
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        size_t pos = 12;
        while (pos + 8 <= bytes.size()) {
            uint32_t len, type;
            std::memcpy(&len, bytes.data() + pos, 4);
            std::memcpy(&type, bytes.data() + pos + 4, 4);
            if (pos + 8 + len > bytes.size()) return error = "truncated binary chunk", false;
            if (type == 0x4E4F534A) jsonText = bytes.substr(pos + 8, len);
            else if (type == 0x004E4942) glbBin = bytes.substr(pos + 8, len);
            pos += 8 + len;
        }
    } else {
        jsonText = std::move(bytes);
    }
    Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return error = "not a glTF document", false;

    std::vector<std::string> buffers;
    for (const auto& b : doc.value("buffers", Json::array())) {
        std::string uri = b.value("uri", "");
        std::string data;
        if (uri.empty()) {
            data = glbBin;
        } else if (uri.rfind("data:", 0) == 0) {
            auto comma = uri.find(',');
            if (comma == std::string::npos || !DecodeBase64(uri, comma + 1, data)) return error = "bad data URI", false;
        } else if (!ReadFile(Directory(path) + uri, data)) {
            return error = "cannot read buffer " + uri, false;
        }
        buffers.push_back(std::move(data));
    }

    out = Mesh{};
    const auto& materials = doc.value("materials", Json::array());
    for (const auto& mesh : doc.value("meshes", Json::array())) {
        for (const auto& prim : mesh.value("primitives", Json::array())) {
            if (prim.value("mode", 4) != 4) continue;  // triangles only
            const Json& attrs = prim.value("attributes", Json::object());
            if (!attrs.contains("POSITION")) continue;
            View pos;
            if (!Accessor(doc, buffers, attrs["POSITION"].get<int>(), 3, pos, error)) return false;
            if (pos.componentType != 5126) return error = "positions are not floats", false;
            Vec4 color(1.0f);
            int mat = prim.value("material", -1);
            if (mat >= 0 && mat < static_cast<int>(materials.size())) {
                const auto& f = materials[static_cast<size_t>(mat)].value("pbrMetallicRoughness", Json::object())
                                    .value("baseColorFactor", Json::array({1, 1, 1, 1}));
                if (f.is_array() && f.size() == 4)
                    color = Vec4(f[0].get<float>(), f[1].get<float>(), f[2].get<float>(), f[3].get<float>());
            }
            uint32_t packed = PackColor(color);
            auto P = [&](uint32_t i) {
                Vec3 p;
                std::memcpy(&p, pos.data + i * pos.stride, 12);
                return p;
            };
            if (prim.contains("indices")) {
                View idx;
                if (!Accessor(doc, buffers, prim["indices"].get<int>(), 1, idx, error)) return false;
                for (size_t i = 0; i + 2 < idx.count; i += 3) {
                    uint32_t a = IndexAt(idx, i), b = IndexAt(idx, i + 1), c = IndexAt(idx, i + 2);
                    if (a >= pos.count || b >= pos.count || c >= pos.count) return error = "index out of range", false;
                    out.AddTriangle(P(a), P(b), P(c), packed);
                }
            } else {
                for (uint32_t i = 0; i + 2 < pos.count; i += 3) out.AddTriangle(P(i), P(i + 1), P(i + 2), packed);
            }
        }
    }
    if (out.vertices.empty()) return error = "no triangles", false;
    out.ComputeBounds();
    return true;
}

}  // namespace eng
