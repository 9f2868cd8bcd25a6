// The engine's glTF reader before it moved to tinygltf, kept only so a test can check that the
// new one draws every shipped model the same. It ignores node transforms.
#include "LegacyGltfReader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/io/Assets.h"

namespace eng::legacy {

namespace {
using Json = nlohmann::json;

// Limits that no model of the game comes near; past them a file is taken as damaged.
constexpr int kMaxJsonDepth = 64;
// Per file, 256 * 2^20 = 268435456 bytes. ReadFile applies it to the model itself and again to
// each external buffer.
constexpr uint64_t kMaxFileBytes = 256ull << 20;
// An exclusive limit: 2147483647 passes Number and 2147483648 does not. Two such values multiplied
// stay below 2^62, which is what lets Accessor do its arithmetic in uint64_t without overflow
// checks.
constexpr uint64_t kMaxIndex = 1ull << 31;  // counts, offsets and indices

// Through the asset reader: a name under the data root ("assets/models/van.glb") or an absolute
// path; plain files of a sane size only (a buffer naming a device would never end).
bool ReadFile(const std::string& path, std::string& out) {
    // The detailed reason is dropped here; callers report their own shorter message.
    std::string why;
    return Assets::ReadPath(path, out, why, kMaxFileBytes);
}

// Decodes the characters of `in` from position `from`, six bits each, giving out a byte whenever
// eight or more bits are waiting. "TQ==" gives T = 19 and Q = 16, so acc = 19 * 64 + 16 = 1232
// with 12 bits held; 1232 >> 4 = 77 is the one byte "M", and the 4 bits left over are dropped.
// Empty input succeeds with empty output.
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
        // Padding ends the data; whatever follows the first "=" is not looked at.
        if (in[i] == '=') break;
        int v = val(in[i]);
        // A character outside the alphabet, whitespace included, fails the whole string. `out`
        // then holds the bytes decoded so far.
        if (v < 0) return false;
        // Bits already given out are never cleared from acc. They shift off the top, which is well
        // defined for an unsigned value, and the 0xff mask below hides the rest.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return true;
}

// A relative buffer URI as a path ("%20" decoded); false for absolute paths and "..".
bool BufferPath(const std::string& uri, std::string& out) {
    out.clear();
    for (size_t i = 0; i < uri.size(); ++i) {
        // A "%" without two hex digits after it is kept as a plain character. The isxdigit checks
        // also mean std::stoi below gets only digits it can convert, so it cannot throw.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    // These checks run on the decoded text, so an escaped slash, dot or zero byte ("%2F",
    // "%2e%2e", "%00") is judged as the character it stands for.
    if (out.empty() || out[0] == '/' || out.find('\0') != std::string::npos) return false;
    // Compared part by part, so a name that merely contains two dots, such as "van..bin", is
    // accepted while "../van.bin" is not.
    for (const auto& part : std::filesystem::path(out))
        if (part == "..") return false;
    return true;
}

// Keeps the trailing slash so a file name can be appended directly: "assets/models/van.gltf" gives
// "assets/models/". A path with no slash gives an empty string.
std::string Directory(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads a glTF document whose every value is checked before use: a damaged file gives a reason,
// never an exception from the JSON library.
class Reader {
public:
    // Holds references only: the document and the error string must outlive the reader, and the
    // pointers its methods hand out point into that document.
    Reader(const Json& doc, std::string& error) : doc_(doc), error_(error) {}

    // The member `key` of object `obj`; nullptr when absent.
    static const Json* Member(const Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // An array member (absent: empty); false when it is something else.
    bool Array(const Json& obj, const char* key, const std::string& where, const Json*& out) {
        // Shared and static, so the pointer given for an absent member stays valid and callers can
        // loop over it without a null check.
        static const Json empty = Json::array();
        out = Member(obj, key);
        if (!out) return out = &empty, true;
        return out->is_array() || Fail(where + key + " is not an array");
    }
    // An object member; `required` false lets it be absent (out is then nullptr).
    bool Object(const Json& obj, const char* key, const std::string& where, bool required, const Json*& out) {
        out = Member(obj, key);
        if (!out) return !required || Fail(where + key + " is missing");
        return out->is_object() || Fail(where + key + " is not an object");
    }
    // Element `i` of `arr`, which must be an object.
    bool Element(const Json& arr, uint64_t i, const std::string& what, const Json*& out) {
        // Checked on the full 64-bit index before the cast to size_t, so the cast cannot cut a
        // large index down to a valid one.
        if (i >= arr.size()) return Fail(what + " out of range");
        out = &arr[static_cast<size_t>(i)];
        return out->is_object() || Fail(what + " " + std::to_string(i) + " is not an object");
    }
    // A whole number from 0 below kMaxIndex; `required` false keeps `out` when absent.
    bool Number(const Json& obj, const char* key, const std::string& where, bool required, uint64_t& out) {
        const Json* v = Member(obj, key);
        if (!v) return !required || Fail(where + key + " is missing");
        // The JSON library keeps signed and unsigned whole numbers apart, so each is tested in its
        // own type; a negative is refused before it could wrap to a huge unsigned value. Numbers
        // written as 3.0 count as floating point and are refused too.
        bool ok = v->is_number_unsigned() ? v->get<uint64_t>() < kMaxIndex
                                          : v->is_number_integer() && v->get<int64_t>() >= 0 &&
                                                static_cast<uint64_t>(v->get<int64_t>()) < kMaxIndex;
        if (!ok) return Fail(where + key + " is not a whole number from 0 to 2^31, found " + JsonSnippet(*v));
        out = v->get<uint64_t>();
        return true;
    }
    // Returns false so that a check can end with "return Fail(...)". The callers stop at the first
    // failure, so the message that stays is the one for the value that broke the load.
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }

    const Json& doc_;
    std::string& error_;
};

// A typed run of values inside a buffer.
struct View {
    // Points into one of the strings in Build's `buffers`, so it is valid only while that vector
    // lives and does not grow. Accessor sets it last, after its checks pass.
    const uint8_t* data = nullptr;
    uint64_t count = 0, stride = 0;
    uint64_t componentType = 0;
};

// Accessor `index`, checked to lie inside its buffer view and the view inside its buffer.
bool Accessor(Reader& r, const std::vector<std::string>& buffers, uint64_t index, uint64_t components, View& v) {
    // `components` is the number of values in one element, 3 for a position and 1 for an index.
    // The accessor's own "type" member is not consulted.
    const Json *accessors, *views, *a, *bv;
    if (!r.Array(r.doc_, "accessors", "", accessors) || !r.Element(*accessors, index, "accessor", a)) return false;
    std::string where = "accessors[" + std::to_string(index) + "].";
    uint64_t viewIndex = 0, byteOffset = 0, buffer = 0, viewOffset = 0, viewLength = 0;
    if (!r.Number(*a, "bufferView", where, true, viewIndex) ||
        !r.Number(*a, "componentType", where, true, v.componentType) || !r.Number(*a, "count", where, true, v.count) ||
        !r.Number(*a, "byteOffset", where, false, byteOffset))
        return false;
    if (!r.Array(r.doc_, "bufferViews", "", views) || !r.Element(*views, viewIndex, "buffer view", bv)) return false;
    std::string bvWhere = "bufferViews[" + std::to_string(viewIndex) + "].";
    if (!r.Number(*bv, "buffer", bvWhere, true, buffer) || !r.Number(*bv, "byteOffset", bvWhere, false, viewOffset) ||
        !r.Number(*bv, "byteLength", bvWhere, true, viewLength) ||
        !r.Number(*bv, "byteStride", bvWhere, false, v.stride))
        return false;
    if (buffer >= buffers.size()) return r.Fail("buffer " + std::to_string(buffer) + " does not exist");
    // Component types not listed here count as one byte. That is only a size for the range check:
    // Build looks at componentType afterwards and refuses types it cannot read.
    uint64_t compSize = v.componentType == 5126 || v.componentType == 5125 ? 4 : v.componentType == 5123 ? 2 : 1;
    uint64_t element = compSize * components;
    // An absent stride leaves the 0 from View, meaning tightly packed elements. This has to come
    // before the end is worked out, which uses the stride.
    if (v.stride == 0) v.stride = element;
    const std::string& buf = buffers[static_cast<size_t>(buffer)];
    // Every value is below 2^31, so none of these sums overflows.
    uint64_t end = v.count > 0 ? byteOffset + (v.count - 1) * v.stride + element : 0;
    // The last element needs only its own bytes, not a whole stride. Three positions (element 12)
    // at stride 32 and byteOffset 0 end at 2 * 32 + 12 = 76; with the view at offset 100 the
    // buffer must hold at least 176 bytes.
    if (end > viewLength || viewOffset + end > buf.size()) return r.Fail("accessor runs past its buffer");
    v.data = reinterpret_cast<const uint8_t*>(buf.data()) + viewOffset + byteOffset;
    return true;
}

// Expects i below v.count and a component type Build has accepted; neither is checked here. memcpy
// is used because the data may not be aligned for the wider types.
uint32_t IndexAt(const View& v, uint64_t i) {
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

// The base colour of material `index` (white when it has none).
bool MaterialColor(Reader& r, uint64_t index, Vec4& color) {
    const Json *materials, *m, *pbr;
    if (!r.Array(r.doc_, "materials", "", materials) || !r.Element(*materials, index, "material", m)) return false;
    std::string where = "materials[" + std::to_string(index) + "].";
    if (!r.Object(*m, "pbrMetallicRoughness", where, false, pbr)) return false;
    const Json* f = pbr ? Reader::Member(*pbr, "baseColorFactor") : nullptr;
    // Leaves `color` as the caller set it, which is how the default white survives.
    if (!f) return true;
    if (!f->is_array() || f->size() != 4)
        return r.Fail(where + "pbrMetallicRoughness.baseColorFactor is not [r, g, b, a]");
    for (size_t i = 0; i < 4; ++i) {
        float c = 0.0f;
        if (!JsonFloat((*f)[i], c)) return r.Fail(where + "pbrMetallicRoughness.baseColorFactor is not [r, g, b, a]");
        // Clamped to 0..1 before the colour is packed: 1.5 becomes 1 and -0.2 becomes 0.
        color[static_cast<int>(i)] = std::fmin(std::fmax(c, 0.0f), 1.0f);
    }
    return true;
}

bool Build(Reader& r, const std::string& path, const std::string& glbBin, Mesh& out) {
    const Json *buffersJson, *meshes;
    if (!r.Array(r.doc_, "buffers", "", buffersJson)) return false;
    // Filled completely before any View is made. Growing it later could move the strings and leave
    // a View's data pointer dangling.
    std::vector<std::string> buffers;
    for (size_t i = 0; i < buffersJson->size(); ++i) {
        const Json* b;
        if (!r.Element(*buffersJson, i, "buffer", b)) return false;
        std::string where = "buffers[" + std::to_string(i) + "].";
        const Json* uriJson = Reader::Member(*b, "uri");
        if (uriJson && !uriJson->is_string()) return r.Fail(where + "uri is not a string");
        std::string uri = uriJson ? uriJson->get<std::string>() : std::string();
        std::string data, file;
        // A buffer with no uri means the binary chunk. In a plain JSON file that chunk is empty,
        // so an accessor with any elements then fails its range check.
        if (uri.empty()) {
            data = glbBin;
        } else if (uri.rfind("data:", 0) == 0) {
            auto comma = uri.find(',');
            // Everything after the first comma is decoded as base64, whatever the header before it
            // says.
            if (comma == std::string::npos || !DecodeBase64(uri, comma + 1, data)) return r.Fail("bad data URI");
        } else if (!BufferPath(uri, file) || !ReadFile(Directory(path) + file, data)) {
            return r.Fail("cannot read buffer " + uri);
        }
        buffers.push_back(std::move(data));
    }

    // Cleared once, since AddTriangle then gathers the triangles of every mesh and primitive into
    // this single mesh.
    out = Mesh{};
    if (!r.Array(r.doc_, "meshes", "", meshes)) return false;
    for (size_t mi = 0; mi < meshes->size(); ++mi) {
        const Json *mesh, *prims;
        if (!r.Element(*meshes, mi, "mesh", mesh)) return false;
        std::string meshWhere = "meshes[" + std::to_string(mi) + "].";
        if (!r.Array(*mesh, "primitives", meshWhere, prims)) return false;
        for (size_t pi = 0; pi < prims->size(); ++pi) {
            const Json *prim, *attrs;
            if (!r.Element(*prims, pi, "primitive", prim)) return false;
            std::string where = meshWhere + "primitives[" + std::to_string(pi) + "].";
            uint64_t mode = 4, posIndex = 0, material = 0;
            if (!r.Number(*prim, "mode", where, false, mode)) return false;
            // 4 is also the default when the member is absent. Other modes are skipped rather than
            // failing the file.
            if (mode != 4) continue;  // triangles only
            if (!r.Object(*prim, "attributes", where, false, attrs)) return false;
            if (!attrs || !Reader::Member(*attrs, "POSITION")) continue;
            if (!r.Number(*attrs, "POSITION", where + "attributes.", true, posIndex)) return false;
            View pos;
            if (!Accessor(r, buffers, posIndex, 3, pos)) return false;
            // Must precede any use of P, which copies 12 bytes as three floats without converting.
            if (pos.componentType != 5126) return r.Fail("positions are not floats");
            Vec4 color(1.0f);
            if (Reader::Member(*prim, "material")) {
                if (!r.Number(*prim, "material", where, true, material) || !MaterialColor(r, material, color))
                    return false;
            }
            uint32_t packed = PackColor(color);
            bool finite = true;
            // Reads one position and notes in `finite` whether it was usable. The flag is tested
            // once after the loops, so in an indexed primitive a bad position that no triangle
            // uses does no harm.
            auto P = [&](uint64_t i) {
                Vec3 p;
                std::memcpy(&p, pos.data + i * pos.stride, 12);
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                return p;
            };
            if (Reader::Member(*prim, "indices")) {
                uint64_t idxIndex = 0;
                View idx;
                if (!r.Number(*prim, "indices", where, true, idxIndex) || !Accessor(r, buffers, idxIndex, 1, idx))
                    return false;
                if (idx.componentType != 5121 && idx.componentType != 5123 && idx.componentType != 5125)
                    return r.Fail("indices are not unsigned integers");
                // Leftover indices that do not fill a triangle are ignored: with 7, the loop runs
                // at 0 and 3 and stops. Writing i + 2 on the left keeps a count of 0 or 1 from
                // wrapping.
                for (uint64_t i = 0; i + 2 < idx.count; i += 3) {
                    uint32_t a = IndexAt(idx, i), b = IndexAt(idx, i + 1), c = IndexAt(idx, i + 2);
                    // All three are checked before P reads through them, because Accessor vouches
                    // only for elements below pos.count.
                    if (a >= pos.count || b >= pos.count || c >= pos.count) return r.Fail("index out of range");
                    out.AddTriangle(P(a), P(b), P(c), packed);
                }
            } else {
                for (uint64_t i = 0; i + 2 < pos.count; i += 3) out.AddTriangle(P(i), P(i + 1), P(i + 2), packed);
            }
            if (!finite) return r.Fail("a position is not a finite number");
        }
    }
    // Also reached when every primitive was skipped, so a file that draws nothing is an error and
    // not an empty success.
    if (out.vertices.empty()) return r.Fail("no triangles");
    out.ComputeBounds();
    return true;
}

}  // namespace

// Splits the file into JSON text and binary chunk, parses the text and hands both to Build.
// Failures before Build leave `out` as it was; a failure inside Build leaves it empty, so
// triangles added before the error are not kept.
bool LoadGltfMesh(const std::string& path, Mesh& out, std::string& error) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return error = "cannot read the file", false;
    std::string jsonText, glbBin;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
        if (bytes.size() < 12) return error = "truncated binary header", false;
        size_t pos = 12;
        // Chunks start after the 12-byte header, each with an 8-byte prefix of length and type.
        // Fewer than 8 bytes at the end are ignored.
        while (pos + 8 <= bytes.size()) {
            uint32_t len, type;
            std::memcpy(&len, bytes.data() + pos, 4);
            std::memcpy(&type, bytes.data() + pos + 4, 4);
            // The loop condition guarantees pos + 8 fits, so this subtraction cannot wrap; adding
            // len to pos first is avoided.
            if (len > bytes.size() - pos - 8) return error = "truncated binary chunk", false;
            // Chunks of other types are stepped over, and a repeated type replaces the earlier
            // one.
            if (type == 0x4E4F534A)
                jsonText = bytes.substr(pos + 8, len);
            else if (type == 0x004E4942)
                glbBin = bytes.substr(pos + 8, len);
            pos += 8 + len;
        }
    } else {
        jsonText = std::move(bytes);
    }
    if (!JsonNestingWithin(jsonText, kMaxJsonDepth)) return error = "not a glTF document (nested too deep)", false;
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception. A binary file without a JSON chunk ends up here with empty text and is refused
    // the same way.
    Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return error = "not a glTF document", false;
    Reader reader(doc, error);
    try {
        // The message is already in `error`, which the reader writes through its reference.
        if (!Build(reader, path, glbBin, out)) return out = Mesh{}, false;
    } catch (const Json::exception& e) {
        // Every value is checked before it is read; this only keeps a slip there from ending the game.
        out = Mesh{};
        return error = JsonErrorText(e), false;
    }
    return true;
}

}  // namespace eng::legacy
