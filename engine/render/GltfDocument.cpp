/*
 * Reads a glTF model, as text or as a binary container, into a tinygltf model and checks its
 * indices and ranges before other code uses it. Parse takes a container apart, checks the JSON's
 * shape, gives the result to tinygltf with file and image hooks of its own, then runs Check, which
 * also fills parent, order and world. Read does this in place, while Load returns a shared
 * document from a small cache. The readers at the end, such as Element and NodeLocal, index the
 * model directly and rely on Check having passed.
 */
#include "engine/render/GltfDocument.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/io/Assets.h"

namespace eng {

namespace {

// Limits that no model of the game comes near; past them a file is taken as damaged.
constexpr int kMaxJsonDepth = 64;
// 256 MiB, the limit passed to the reader for the model and for each buffer file beside it.
constexpr uint64_t kMaxFileBytes = 256ull << 20;
// 2^31 itself is refused, so a number that passes also fits a signed int, the type tinygltf keeps
// indices in.
constexpr uint64_t kMaxIndex = 1ull << 31;  // counts, offsets, strides

// Keeps the trailing slash: "models/a.glb" gives "models/", and a bare "a.glb" gives an empty
// string, so folder + name is a path in both cases.
std::string Directory(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A relative buffer URI as a path ("%20" decoded); false for absolute paths and "..".
bool BufferPath(const std::string& uri, std::string& out) {
    // The cast matters because isxdigit is undefined for a negative char, as bytes of UTF-8 names
    // can be.
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    out.clear();
    for (size_t i = 0; i < uri.size(); ++i) {
        // Both digits must lie inside the string; a "%" without two hex digits after it, as in
        // "a%4", is copied as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) && hex(uri[i + 2])) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    // These tests run on the decoded text, so "%2Fa.bin" is refused as absolute and "%2E%2E/a.bin"
    // for its "..". The latter is compared with whole path parts, so a file called "a..b.bin"
    // passes.
    if (out.empty() || out[0] == '/' || out.find('\0') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(out))
        if (part == "..") return false;
    return true;
}

// Side files are read through the asset reader, only beside the model. tinygltf hands over the
// base folder joined with the URI; the URI part is taken back out and checked.
struct SideFiles {
    std::string dir;  // the model's folder as given to tinygltf ("" or ending in '/')
};

// Whether a side file exists is left to the read, which also checks the name.
bool SideFileExists(const std::string&, void*) {
    return true;
}
// The path goes back unchanged, so the folder that SideFileRead strips is still at its front.
std::string SideFileExpand(const std::string& path, void*) {
    return path;
}

// Reads one buffer file for tinygltf. Only the part after the model's folder goes through
// BufferPath, as the folder itself may be absolute or hold "..". With the folder "models/", the
// path "models/a%20b.bin" is read from "models/a b.bin".
bool SideFileRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* side = static_cast<const SideFiles*>(user);
    std::string uri = path, rel;
    if (!side->dir.empty() && uri.rfind(side->dir, 0) == 0) uri = uri.substr(side->dir.size());
    std::string bytes, why;
    if (!BufferPath(uri, rel) || !Assets::ReadPath(side->dir + rel, bytes, why, kMaxFileBytes)) {
        if (err) *err += "cannot read buffer " + uri;
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool SideFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Images are not used (colours come from the materials): accept them without decoding.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// The bytes go out in the machine's own order, which has to be little-endian as the container is.
// SplitGlb reads its numbers under the same condition.
void Append32(std::string& out, uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// A binary container taken apart (and later put together again: chunks that fit, padded to four
// bytes, so tinygltf only ever sees a well-formed header).
bool SplitGlb(const std::string& bytes, std::string& json, std::string& bin, bool& haveBin, std::string& error) {
    // The 12 header bytes are stepped over: Parse has matched the first four, and JoinGlb writes a
    // new version and total length. The comma expression sets the message and returns false in one
    // statement.
    if (bytes.size() < 12) return error = "truncated binary header", false;
    bool haveJson = false;
    haveBin = false;
    size_t pos = 12;
    // A chunk starts with 8 bytes, its length and its type. Fewer than 8 bytes left at the end
    // stop the walk without an error.
    while (pos + 8 <= bytes.size()) {
        uint32_t len, type;
        std::memcpy(&len, bytes.data() + pos, 4);
        std::memcpy(&type, bytes.data() + pos + 4, 4);
        // pos + 8 is at most the file size here, so the subtraction cannot wrap, and len is
        // checked before substr could silently shorten the chunk.
        if (len > bytes.size() - pos - 8) return error = "truncated binary chunk", false;
        // The first chunk of each kind is kept; repeats and unknown types are stepped over by
        // their length.
        if (type == 0x4E4F534Au && !haveJson) {
            json = bytes.substr(pos + 8, len);
            haveJson = true;
        } else if (type == 0x004E4942u && !haveBin) {
            bin = bytes.substr(pos + 8, len);
            haveBin = true;
        }
        pos += 8 + len;
    }
    if (!haveJson || json.empty()) return error = "binary file without a JSON chunk", false;
    return true;
}

// Takes both parts by value because it pads them: JSON with spaces, which a parser skips, and the
// binary part with zero bytes.
void JoinGlb(std::string json, std::string bin, bool haveBin, std::string& out) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    out.clear();
    out += "glTF";
    Append32(out, 2);
    // The total counts the header and each chunk with its 8 leading bytes. JSON of 13 bytes padded
    // to 16 and a binary part of 6 padded to 8 give 12 + 8 + 16 + 8 + 8 = 52.
    Append32(out, static_cast<uint32_t>(12 + 8 + json.size() + (haveBin ? 8 + bin.size() : 0)));
    Append32(out, static_cast<uint32_t>(json.size()));
    Append32(out, 0x4E4F534Au);
    out += json;
    if (haveBin) {
        Append32(out, static_cast<uint32_t>(bin.size()));
        Append32(out, 0x004E4942u);
        out += bin;
    }
}

// Bytes in one number of an accessor. 0 marks a type that Element and Unsigned have no case for,
// and CheckAccessor turns such an accessor away.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// True for an empty list, so a node's transform part that the file leaves out passes.
bool Finite(const std::vector<double>& v) {
    for (double d : v)
        if (!std::isfinite(d)) return false;
    return true;
}

// A negative index is refused before the cast, which would turn it into a huge number. That
// includes -1, tinygltf's mark for an absent index, so callers that allow absence test for -1
// first.
bool InRange(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

using Json = nlohmann::json;

// The shape of the document's JSON, checked before tinygltf reads it: tinygltf takes a value of
// the wrong type as absent, so a damaged index or count would quietly become a default. Each
// member the game uses must have the type glTF gives it.
class Shape {
public:
    // Holds a reference to the caller's string, which has to outlive this object. The first check
    // that fails writes it and ends the walk.
    explicit Shape(std::string& error) : error_(error) {}

    // The pointer leads into obj and holds while that member stays in place. A member set to null
    // counts as present, so the type checks refuse it instead of treating it as left out.
    static const Json* Member(const Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    // The constant false lets a check end in "|| Fail(...)", which builds the message only when
    // the test before it fails.
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }
    // An array member (absent: empty).
    bool Array(const Json& obj, const char* key, const std::string& where, const Json*& out) {
        // One shared empty array stands in for an absent member, so callers loop over the result
        // without a null test; being static, it outlives the call.
        static const Json empty = Json::array();
        out = Member(obj, key);
        if (!out) return out = &empty, true;
        return out->is_array() || Fail(where + key + " is not an array");
    }
    // An object member when present (absent: out is nullptr).
    bool Object(const Json& obj, const char* key, const std::string& where, const Json*& out) {
        out = Member(obj, key);
        return !out || out->is_object() || Fail(where + key + " is not an object");
    }
    // Every element of an array is an object.
    bool Objects(const Json& arr, const char* what) {
        for (size_t i = 0; i < arr.size(); ++i)
            if (!arr[i].is_object()) return Fail(std::string(what) + " " + std::to_string(i) + " is not an object");
        return true;
    }
    // The parser stores 5 as unsigned and -5 as signed, so both kinds are looked at. 5.0 is a
    // floating-point value and is refused even though it is whole.
    static bool WholeNumber(const Json& v) {
        return v.is_number_unsigned() ? v.get<uint64_t>() < kMaxIndex
                                      : v.is_number_integer() && v.get<int64_t>() >= 0 &&
                                            static_cast<uint64_t>(v.get<int64_t>()) < kMaxIndex;
    }
    // A whole number from 0 below 2^31 when present (or always, when `required`).
    bool Number(const Json& obj, const char* key, const std::string& where, bool required = false) {
        const Json* v = Member(obj, key);
        if (!v) return !required || Fail(where + key + " is missing");
        return WholeNumber(*v) || Fail(where + key + " is not a whole number from 0 to 2^31, found " + JsonSnippet(*v));
    }
    // An array of whole numbers.
    bool Numbers(const Json& obj, const char* key, const std::string& where) {
        const Json* v;
        if (!Array(obj, key, where, v)) return false;
        for (const Json& e : *v)
            if (!WholeNumber(e)) return Fail(where + key + " holds something other than whole numbers");
        return true;
    }
    // An array of exactly `n` numbers when present.
    bool Floats(const Json& obj, const char* key, const std::string& where, size_t n, const char* shape) {
        const Json* v = Member(obj, key);
        if (!v) return true;
        // The size is settled before elements are read, and the loop stops at the first one
        // JsonFloat refuses. The converted value is dropped, as tinygltf reads the numbers again
        // later.
        bool ok = v->is_array() && v->size() == n;
        for (size_t i = 0; ok && i < n; ++i) {
            float f = 0.0f;
            ok = JsonFloat((*v)[i], f);
        }
        return ok || Fail(where + key + " is not " + shape);
    }
    bool String(const Json& obj, const char* key, const std::string& where) {
        const Json* v = Member(obj, key);
        return !v || v->is_string() || Fail(where + key + " is not a string");
    }

    // Works in two passes: first each top-level list must be an array of objects, then the members
    // of each entry are checked, which lets the loops use entries as objects. The text in where
    // grows into a path for the message, such as "meshes[2].primitives[0].indices". Whether an
    // index points at something that exists is left to GltfDocument::Check.
    bool Check(Json& doc) {
        const Json *buffers, *views, *accessors, *meshes, *materials, *nodes, *skins, *animations, *scenes;
        if (!Array(doc, "buffers", "", buffers) || !Array(doc, "bufferViews", "", views) ||
            !Array(doc, "accessors", "", accessors) || !Array(doc, "meshes", "", meshes) ||
            !Array(doc, "materials", "", materials) || !Array(doc, "nodes", "", nodes) ||
            !Array(doc, "skins", "", skins) || !Array(doc, "animations", "", animations) ||
            !Array(doc, "scenes", "", scenes) || !Number(doc, "scene", ""))
            return false;
        if (!Objects(*buffers, "buffer") || !Objects(*views, "buffer view") || !Objects(*accessors, "accessor") ||
            !Objects(*meshes, "mesh") || !Objects(*materials, "material") || !Objects(*nodes, "node") ||
            !Objects(*skins, "skin") || !Objects(*animations, "animation") || !Objects(*scenes, "scene"))
            return false;
        for (size_t i = 0; i < buffers->size(); ++i) {
            std::string where = "buffers[" + std::to_string(i) + "].";
            // byteLength may be absent at this point, as NormaliseDataUris works it out for an
            // embedded buffer.
            if (!String((*buffers)[i], "uri", where) || !Number((*buffers)[i], "byteLength", where)) return false;
        }
        for (size_t i = 0; i < views->size(); ++i) {
            const Json& v = (*views)[i];
            std::string where = "bufferViews[" + std::to_string(i) + "].";
            if (!Number(v, "buffer", where, true) || !Number(v, "byteOffset", where) ||
                !Number(v, "byteLength", where, true) || !Number(v, "byteStride", where))
                return false;
        }
        for (size_t i = 0; i < accessors->size(); ++i) {
            const Json& a = (*accessors)[i];
            std::string where = "accessors[" + std::to_string(i) + "].";
            // glTF allows an accessor without a buffer view, but here one is required, because
            // Element and Unsigned read straight from the view's bytes.
            if (!Number(a, "bufferView", where, true) || !Number(a, "componentType", where, true) ||
                !Number(a, "count", where, true) || !Number(a, "byteOffset", where) || !String(a, "type", where))
                return false;
        }
        for (size_t i = 0; i < materials->size(); ++i) {
            std::string where = "materials[" + std::to_string(i) + "].";
            const Json* pbr;
            if (!Object((*materials)[i], "pbrMetallicRoughness", where, pbr)) return false;
            if (pbr && !Floats(*pbr, "baseColorFactor", where + "pbrMetallicRoughness.", 4, "[r, g, b, a]"))
                return false;
        }
        for (size_t mi = 0; mi < meshes->size(); ++mi) {
            const Json* prims;
            std::string meshWhere = "meshes[" + std::to_string(mi) + "].";
            if (!Array((*meshes)[mi], "primitives", meshWhere, prims) || !Objects(*prims, "primitive")) return false;
            for (size_t pi = 0; pi < prims->size(); ++pi) {
                const Json& prim = (*prims)[pi];
                std::string where = meshWhere + "primitives[" + std::to_string(pi) + "].";
                const Json* attrs;
                if (!Object(prim, "attributes", where, attrs) || !Number(prim, "indices", where) ||
                    !Number(prim, "material", where) || !Number(prim, "mode", where))
                    return false;
                // Attribute names are open-ended, so each value must be a whole number whatever
                // its name; it is used as an accessor index.
                if (attrs)
                    for (const auto& [name, value] : attrs->items())
                        if (!WholeNumber(value))
                            return Fail(where + "attributes." + name + " is not a whole number from 0 to 2^31, found " +
                                        JsonSnippet(value));
            }
        }
        for (size_t i = 0; i < nodes->size(); ++i) {
            const Json& n = (*nodes)[i];
            std::string where = "nodes[" + std::to_string(i) + "].";
            if (!Number(n, "mesh", where) || !Number(n, "skin", where) || !Number(n, "camera", where) ||
                !Numbers(n, "children", where) || !String(n, "name", where) ||
                !Floats(n, "translation", where, 3, "3 numbers") || !Floats(n, "rotation", where, 4, "4 numbers") ||
                !Floats(n, "scale", where, 3, "3 numbers") || !Floats(n, "matrix", where, 16, "16 numbers"))
                return false;
        }
        for (size_t i = 0; i < skins->size(); ++i) {
            std::string where = "skins[" + std::to_string(i) + "].";
            if (!Numbers((*skins)[i], "joints", where) || !Number((*skins)[i], "inverseBindMatrices", where) ||
                !Number((*skins)[i], "skeleton", where))
                return false;
        }
        for (size_t i = 0; i < animations->size(); ++i) {
            const Json& an = (*animations)[i];
            std::string where = "animations[" + std::to_string(i) + "].";
            const Json *channels, *samplers;
            if (!String(an, "name", where) || !Array(an, "channels", where, channels) ||
                !Array(an, "samplers", where, samplers) || !Objects(*channels, "channel") ||
                !Objects(*samplers, "sampler"))
                return false;
            for (const Json& c : *channels) {
                const Json* target;
                if (!Number(c, "sampler", where + "channels.", true) ||
                    !Object(c, "target", where + "channels.", target))
                    return false;
                // A channel may leave out its target or the target's node; GltfDocument::Check
                // likewise lets a target_node of -1 pass.
                if (target && (!Number(*target, "node", where + "channels.target.") ||
                               !String(*target, "path", where + "channels.target.")))
                    return false;
            }
            for (const Json& s : *samplers)
                if (!Number(s, "input", where + "samplers.", true) || !Number(s, "output", where + "samplers.", true) ||
                    !String(s, "interpolation", where + "samplers."))
                    return false;
        }
        for (size_t i = 0; i < scenes->size(); ++i)
            if (!Numbers((*scenes)[i], "nodes", "scenes[" + std::to_string(i) + "].")) return false;
        // Has to come last: get_ref throws unless uri is a string, and the checks above have made
        // sure of that.
        return NormaliseDataUris(doc);
    }

    // Embedded buffers of any media type, as tinygltf reads only a few: each checked and renamed.
    bool NormaliseDataUris(Json& doc) {
        auto it = doc.find("buffers");
        if (it == doc.end()) return true;
        for (Json& b : *it) {
            auto uri = b.find("uri");
            if (uri == b.end()) continue;
            const std::string& text = uri->get_ref<const std::string&>();
            if (text.rfind("data:", 0) != 0) continue;
            auto comma = text.find(',');
            // The last ";base64" has to end right at the comma. In "data:x;base64,AAAA" it starts
            // at 6, and 6 + 7 = 13 is where the comma stands.
            if (comma == std::string::npos || text.rfind(";base64", comma) == std::string::npos ||
                text.rfind(";base64", comma) + 7 != comma)
                return Fail("bad data URI");
            // Closing "=" signs are padding and hold no data, so they are left out of both the
            // character check and the digit count. An "=" further in is refused.
            size_t end = text.size();
            while (end > comma + 1 && text[end - 1] == '=') --end;
            for (size_t k = comma + 1; k < end; ++k) {
                char c = text[k];
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return Fail("bad data URI");
            }
            // The length is what the data holds (a stale byteLength is no reason to refuse it).
            size_t digits = end - comma - 1;
            // Four digits hold 3 bytes, and 3 or 2 digits left over hold 2 or 1 more: "AAAAAAA="
            // has 7 digits, so 7 / 4 * 3 + 2 = 5. Adding this member leaves uri and text valid,
            // since the map behind a JSON object does not move its entries.
            b["byteLength"] = digits / 4 * 3 + (digits % 4 == 3 ? 2 : digits % 4 == 2 ? 1 : 0);
            *uri = "data:application/octet-stream;base64," + text.substr(comma + 1);
            changed_ = true;
        }
        return true;
    }

    // True when the document was changed on the way (its text must be written out again).
    bool Changed() const { return changed_; }

private:
    std::string& error_;
    bool changed_ = false;
};

}  // namespace

bool GltfDocument::Fail(std::string& error, const std::string& why) const {
    error = why;
    return false;
}

// path is set before Parse runs, because Parse takes the folder for buffer files from it.
bool GltfDocument::Read(const std::string& filePath, std::string& error) {
    path = filePath;
    std::string bytes, why;
    if (!Assets::ReadPath(filePath, bytes, why, kMaxFileBytes)) return Fail(error, "cannot read the file");
    return Parse(std::move(bytes), error);
}

// Gives a shared read-only document, or nullptr with error set. The file is read on each call and
// the cache is matched on path and full contents, so a changed model is parsed afresh while an
// unchanged one costs a read and a comparison.
std::shared_ptr<const GltfDocument> GltfDocument::Load(const std::string& filePath, std::string& error) {
    struct Entry {
        std::string path, bytes;
        std::shared_ptr<const GltfDocument> doc;
    };
    static std::mutex lock;
    // Shared by all callers, so it is touched only while lock is held.
    static std::deque<Entry> recent;  // newest first
    constexpr size_t kKept = 4;
    std::string bytes, why;
    if (!Assets::ReadPath(filePath, bytes, why, kMaxFileBytes)) return error = "cannot read the file", nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        // A hit is not moved to the front, so entries leave in the order they were parsed: the
        // fifth model pushes out the first, however often that one was used.
        for (const Entry& e : recent)
            if (e.path == filePath && e.bytes == bytes) return e.doc;
    }
    auto d = std::make_shared<GltfDocument>();
    d->path = filePath;
    // Parsing happens outside the lock, so a large model does not hold up other loads. Two threads
    // that miss on the same file at once each parse it and each add an entry. Parse gets a copy of
    // bytes, as the cache entry needs the original.
    if (!d->Parse(bytes, error)) return nullptr;
    std::lock_guard<std::mutex> hold(lock);
    recent.push_front({filePath, std::move(bytes), d});
    // Dropping an entry releases the cache's share; the document lives on while a caller still
    // holds it.
    if (recent.size() > kKept) recent.pop_back();
    return d;
}

bool GltfDocument::Parse(std::string bytes, std::string& error) {
    // Starts from an empty model, so nothing of an earlier Read on this object remains. After a
    // failure the model may be half filled, so the result has to be tested before the document is
    // used.
    doc = tinygltf::Model{};
    // The first four bytes decide between the two forms; the file's extension plays no part.
    bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    std::string json, bin, clean;
    bool haveBin = false;
    if (binary) {
        if (!SplitGlb(bytes, json, bin, haveBin, error)) return false;
    } else {
        json = std::move(bytes);
    }
    if (!JsonNestingWithin(json, kMaxJsonDepth)) return Fail(error, "not a glTF document (nested too deep)");
    // The false turns exceptions off: text that is not JSON gives a discarded value, which the
    // next line tests.
    Json parsed = Json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return Fail(error, "not a glTF document");
    Shape shape(error);
    if (!shape.Check(parsed)) return false;
    // tinygltf reads text and not this tree, so changes made by Shape reach it only when written
    // out. Otherwise the file's own JSON text is passed on.
    if (shape.Changed()) json = parsed.dump();
    if (binary) JoinGlb(json, std::move(bin), haveBin, clean);

    SideFiles side{Directory(path)};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    // The hooks receive side by address, so it has to stay alive until the load call returns.
    tinygltf::FsCallbacks fs{SideFileExists, SideFileExpand, SideFileRead, SideFileWrite, &side};
    loader.SetFsCallbacks(fs);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
    std::string err, warn;
    bool ok = false;
    // The dir as tinygltf joins it: without its trailing slash (it adds one back).
    std::string baseDir = side.dir.empty() ? std::string() : side.dir.substr(0, side.dir.size() - 1);
    try {
        // NO_REQUIRE stops tinygltf from insisting on sections such as scenes or nodes, so a file
        // that holds only meshes can load.
        if (binary)
            ok = loader.LoadBinaryFromMemory(&doc, &err, &warn, reinterpret_cast<const unsigned char*>(clean.data()),
                                             static_cast<unsigned>(clean.size()), baseDir, tinygltf::NO_REQUIRE);
        else
            ok = loader.LoadASCIIFromString(&doc, &err, &warn, json.data(), static_cast<unsigned>(json.size()), baseDir,
                                            tinygltf::NO_REQUIRE);
    } catch (const std::exception& e) {
        // The library may throw on values it cannot hold; a damaged file must not end the game.
        ok = false;
        err = JsonErrorText(e);
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Several messages from the library become one line, parted by ";". Line ends at the very
        // end were cut first, so no stray ";" follows the last message.
        for (char& c : err)
            if (c == '\n') c = ';';
        return Fail(error, err.empty() ? "not a glTF document" : err);
    }
    return Check(error);
}

// How many numbers make up one element: 1 for SCALAR, 3 for VEC3, 16 for MAT4. The index must name
// an existing accessor.
int GltfDocument::Components(int accessor) const {
    return tinygltf::GetNumComponentsInType(static_cast<uint32_t>(doc.accessors[static_cast<size_t>(accessor)].type));
}

// Checks that the accessor's last element ends inside its buffer view. Check has by then held each
// view against its buffer, so each element below count can be read without leaving the data.
bool GltfDocument::CheckAccessor(int index, std::string& error) const {
    const tinygltf::Accessor& a = doc.accessors[static_cast<size_t>(index)];
    std::string where = "accessor " + std::to_string(index) + " ";
    if (!InRange(a.bufferView, doc.bufferViews.size())) return Fail(error, where + "has no buffer view");
    const tinygltf::BufferView& v = doc.bufferViews[static_cast<size_t>(a.bufferView)];
    int comp = ComponentSize(a.componentType);
    int n = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (comp <= 0) return Fail(error, where + "has an unknown component type");
    if (n <= 0) return Fail(error, where + "has an unknown type");
    // Bounding these first keeps the sum below within 64 bits, as the product of two numbers below
    // 2^31 is below 2^62.
    if (a.count >= kMaxIndex || a.byteOffset >= kMaxIndex || v.byteStride >= kMaxIndex)
        return Fail(error, where + "count or offset is out of range");
    uint64_t element = static_cast<uint64_t>(comp) * static_cast<uint64_t>(n);
    uint64_t stride = v.byteStride ? v.byteStride : element;
    // The last element needs its own size and not a whole stride: 10 float VEC3 at stride 16 from
    // offset 4 end at 4 + 9 * 16 + 12 = 160. An empty accessor reads nothing, so its offset does
    // not matter, and the test also keeps count - 1 from wrapping.
    uint64_t end = a.count > 0 ? a.byteOffset + (a.count - 1) * stride + element : 0;
    if (end > v.byteLength) return Fail(error, "accessor runs past its buffer");
    return true;
}

// Goes from the bottom up, each step leaning on the ones before: views against buffers, accessors
// against views, then whatever names an accessor, a node or a material. The node part also builds
// parent, order and world. It stops at the first failure, so those lists are complete only when it
// returns true.
bool GltfDocument::Check(std::string& error) {
    for (size_t i = 0; i < doc.bufferViews.size(); ++i) {
        const tinygltf::BufferView& v = doc.bufferViews[i];
        if (!InRange(v.buffer, doc.buffers.size()))
            return Fail(error, "buffer " + std::to_string(v.buffer) + " does not exist");
        uint64_t size = doc.buffers[static_cast<size_t>(v.buffer)].data.size();
        // The length is compared with the room left after the offset, so no sum can wrap: in a
        // buffer of 100 bytes, offset 60 allows a length of up to 40.
        if (v.byteOffset > size || v.byteLength > size - v.byteOffset)
            return Fail(error, "accessor runs past its buffer");  // through its buffer view
    }
    for (size_t i = 0; i < doc.accessors.size(); ++i)
        if (!CheckAccessor(static_cast<int>(i), error)) return false;
    for (size_t i = 0; i < doc.materials.size(); ++i)
        if (!Finite(doc.materials[i].pbrMetallicRoughness.baseColorFactor))
            return Fail(error, "material " + std::to_string(i) + " colour is not a number");
    for (size_t mi = 0; mi < doc.meshes.size(); ++mi)
        for (const auto& p : doc.meshes[mi].primitives) {
            std::string where = "mesh " + std::to_string(mi) + " ";
            for (const auto& [name, acc] : p.attributes)
                if (!InRange(acc, doc.accessors.size())) return Fail(error, "accessor out of range");
            // -1 means the primitive has no indices or no material, which is allowed.
            if (p.indices != -1 && !InRange(p.indices, doc.accessors.size()))
                return Fail(error, "accessor out of range");
            if (p.material != -1 && !InRange(p.material, doc.materials.size()))
                return Fail(error, "material out of range");
        }

    const size_t count = doc.nodes.size();
    // -1 means no parent found yet; the nodes that still hold it after the loop are the roots.
    parent.assign(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const tinygltf::Node& n = doc.nodes[i];
        std::string where = "node " + std::to_string(i) + " ";
        if (n.mesh != -1 && !InRange(n.mesh, doc.meshes.size())) return Fail(error, where + "mesh out of range");
        if (n.skin != -1 && !InRange(n.skin, doc.skins.size())) return Fail(error, where + "skin out of range");
        if ((!n.matrix.empty() && n.matrix.size() != 16) || (!n.translation.empty() && n.translation.size() != 3) ||
            (!n.rotation.empty() && n.rotation.size() != 4) || (!n.scale.empty() && n.scale.size() != 3) ||
            !Finite(n.matrix) || !Finite(n.translation) || !Finite(n.rotation) || !Finite(n.scale))
            return Fail(error, where + "transform is damaged");
        for (int c : n.children) {
            if (!InRange(c, count)) return Fail(error, where + "child out of range");
            // A child listed twice, under one node or under two, finds its place taken and is
            // refused, as is a node that lists itself.
            if (static_cast<size_t>(c) == i || parent[static_cast<size_t>(c)] != -1)
                return Fail(error, "node " + std::to_string(c) + " has more than one parent");
            parent[static_cast<size_t>(c)] = static_cast<int>(i);
        }
    }
    // Parents first: the roots, then each node's children in turn.
    order.clear();
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (parent[i] == -1) order.push_back(static_cast<int>(i));
    // order is both the queue and the result, so the loop's end moves as children are added. It
    // does end, since a node has at most one parent and is added at most once. With node 2 the
    // parent of 0, and 0 the parent of 1, it becomes 2, 0, 1.
    for (size_t k = 0; k < order.size(); ++k)
        for (int c : doc.nodes[static_cast<size_t>(order[k])].children) order.push_back(c);
    // Nodes in a ring all have a parent, so no root leads to them and order comes out shorter than
    // count.
    if (order.size() != count) return Fail(error, "the node hierarchy has a cycle");
    world.assign(count, Mat4(1.0f));
    for (int i : order) {
        Mat4 local = NodeLocal(i).Matrix();
        // NodeLocal splits a matrix into position, rotation and scale, which cannot hold a shear,
        // so for world the file's 16 numbers are used directly. They run column by column: number
        // 12 goes to [3][0], the x of the translation.
        if (!doc.nodes[static_cast<size_t>(i)].matrix.empty()) {
            const auto& m = doc.nodes[static_cast<size_t>(i)].matrix;
            for (int k = 0; k < 16; ++k) local[k / 4][k % 4] = static_cast<float>(m[static_cast<size_t>(k)]);
        }
        int p = parent[static_cast<size_t>(i)];
        // The parent's entry is already final here, because order puts parents first.
        world[static_cast<size_t>(i)] = p < 0 ? local : world[static_cast<size_t>(p)] * local;
    }

    for (size_t si = 0; si < doc.skins.size(); ++si) {
        const tinygltf::Skin& s = doc.skins[si];
        std::string where = "skin " + std::to_string(si) + " ";
        for (int j : s.joints)
            if (!InRange(j, count)) return Fail(error, where + "joint out of range");
        // -1 means the skin gives no matrices, for which glTF prescribes identity.
        if (s.inverseBindMatrices != -1) {
            if (!InRange(s.inverseBindMatrices, doc.accessors.size()))
                return Fail(error, where + "inverse bind matrices out of range");
            const auto& a = doc.accessors[static_cast<size_t>(s.inverseBindMatrices)];
            // More matrices than joints are accepted; fewer are not, so each joint's index can be
            // used to read its matrix.
            if (a.type != TINYGLTF_TYPE_MAT4 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
                a.count < s.joints.size())
                return Fail(error, where + "inverse bind matrices are not one float MAT4 per joint");
        }
    }
    for (size_t ai = 0; ai < doc.animations.size(); ++ai) {
        const tinygltf::Animation& an = doc.animations[ai];
        std::string where = "animation " + std::to_string(ai) + " ";
        for (const auto& s : an.samplers) {
            if (!InRange(s.input, doc.accessors.size()) || !InRange(s.output, doc.accessors.size()))
                return Fail(error, where + "sampler accessor out of range");
            const auto& in = doc.accessors[static_cast<size_t>(s.input)];
            // With one plain float per key, times can be read without a conversion.
            if (in.type != TINYGLTF_TYPE_SCALAR || in.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                return Fail(error, where + "key times are not floats");
        }
        for (const auto& c : an.channels) {
            if (!InRange(c.sampler, an.samplers.size())) return Fail(error, where + "channel sampler out of range");
            if (c.target_node != -1 && !InRange(c.target_node, count))
                return Fail(error, where + "channel node out of range");
        }
    }
    for (const auto& scene : doc.scenes)
        for (int n : scene.nodes)
            if (!InRange(n, count)) return Fail(error, "scene node out of range");
    return true;
}

// Gives element i as floats whatever number type the file stores. i must be below the accessor's
// count and out must have room for n. Components the accessor lacks become 0: a VEC3 read with n =
// 4 gives x, y, z, 0.
void GltfDocument::Element(int accessor, size_t i, float* out, int n) const {
    const tinygltf::Accessor& a = doc.accessors[static_cast<size_t>(accessor)];
    const tinygltf::BufferView& v = doc.bufferViews[static_cast<size_t>(a.bufferView)];
    const auto& buf = doc.buffers[static_cast<size_t>(v.buffer)].data;
    int comp = ComponentSize(a.componentType);
    int total = Components(accessor);
    size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(comp * total);
    // The view's offset, the accessor's offset and the strides add up: 100 + 8 + 2 * 16 puts
    // element 2 at byte 140 of the buffer.
    const unsigned char* p = buf.data() + v.byteOffset + a.byteOffset + i * stride;
    for (int k = 0; k < n; ++k) {
        if (k >= total) {
            out[k] = 0.0f;
            continue;
        }
        const unsigned char* q = p + k * comp;
        float f = 0.0f;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // Copied bytewise, as the offsets from the file need not be aligned for a float.
                std::memcpy(&f, q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                f = a.normalized ? *q / 255.0f : *q;
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                auto s = static_cast<int8_t>(*q);
                // A normalised signed byte runs from -128 to 127, and -128 / 127 is just below -1,
                // so it is raised to -1. Shorts get the same treatment below.
                f = a.normalized ? std::fmax(s / 127.0f, -1.0f) : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                f = a.normalized ? s / 65535.0f : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, q, 2);
                f = a.normalized ? std::fmax(s / 32767.0f, -1.0f) : s;
                break;
            }
            default: {
                uint32_t u;
                std::memcpy(&u, q, 4);
                f = static_cast<float>(u);
                break;
            }
        }
        out[k] = f;
    }
}

// Gives component c of element i as a whole number without going through float, which cannot hold
// every integer above 2^24. The stored bits come back as they are, normalised or not, so it suits
// unsigned integer accessors: a float would give its bit pattern. i must be below the count and c
// below Components.
uint32_t GltfDocument::Unsigned(int accessor, size_t i, int c) const {
    const tinygltf::Accessor& a = doc.accessors[static_cast<size_t>(accessor)];
    const tinygltf::BufferView& v = doc.bufferViews[static_cast<size_t>(a.bufferView)];
    const auto& buf = doc.buffers[static_cast<size_t>(v.buffer)].data;
    int comp = ComponentSize(a.componentType);
    size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(comp * Components(accessor));
    const unsigned char* q = buf.data() + v.byteOffset + a.byteOffset + i * stride + static_cast<size_t>(c * comp);
    if (comp == 4) {
        uint32_t x;
        std::memcpy(&x, q, 4);
        return x;
    }
    if (comp == 2) {
        uint16_t x;
        std::memcpy(&x, q, 2);
        return x;
    }
    return *q;
}

// The node's transform relative to its parent. A matrix takes precedence over separate parts, and
// parts the file leaves out keep the defaults of Transform.
Transform GltfDocument::NodeLocal(int node) const {
    const tinygltf::Node& n = doc.nodes[static_cast<size_t>(node)];
    Transform t;
    if (!n.matrix.empty()) {
        // Split into parts: columns give the scale and rotation, the last one the translation.
        Mat4 m;
        for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
        t.position = Vec3(m[3]);
        t.scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
        // Dividing each column by its length leaves the rotation alone. A column of length 0 is
        // divided by 1 instead, which avoids 0 / 0.
        glm::mat3 r(Vec3(m[0]) / (t.scale.x > 0 ? t.scale.x : 1.0f), Vec3(m[1]) / (t.scale.y > 0 ? t.scale.y : 1.0f),
                    Vec3(m[2]) / (t.scale.z > 0 ? t.scale.z : 1.0f));
        t.rotation = glm::normalize(glm::quat_cast(r));
        return t;
    }
    if (n.translation.size() == 3)
        t.position = Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                          static_cast<float>(n.translation[2]));
    if (n.rotation.size() == 4) {
        // glTF stores x, y, z, w while the constructor takes w first, hence index 3 at the front.
        Quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
               static_cast<float>(n.rotation[2]));
        float len = glm::length(q);
        // A quaternion of nearly zero length has no direction to normalise, so it becomes no
        // rotation instead of NaN.
        t.rotation = len > 1e-6f ? q / len : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (n.scale.size() == 3)
        t.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2]));
    return t;
}

// Reads the node's own "pivot" entry from its extras, which must be an array of three finite
// numbers. The parts are written as they are checked, so after false out may be partly changed:
// [1, 2, "x"] has already set x and y.
bool GltfDocument::Pivot(int node, Vec3& out) const {
    const tinygltf::Value& extras = doc.nodes[static_cast<size_t>(node)].extras;
    if (!extras.IsObject() || !extras.Has("pivot")) return false;
    const tinygltf::Value& p = extras.Get("pivot");
    if (!p.IsArray() || p.ArrayLen() != 3) return false;
    for (int k = 0; k < 3; ++k) {
        const tinygltf::Value& c = p.Get(k);
        if (!c.IsNumber()) return false;
        double d = c.GetNumberAsDouble();
        if (!std::isfinite(d)) return false;
        out[k] = static_cast<float>(d);
    }
    return true;
}

// When several nodes share a name, the one with the lowest index is returned; -1 means none has
// it.
int GltfDocument::FindNode(const std::string& name) const {
    for (size_t i = 0; i < doc.nodes.size(); ++i)
        if (doc.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// White when the index is negative, as for a primitive without a material, or when the colour does
// not have four parts. Each part is held to 0 to 1, so 1.5 becomes 1.
Vec4 GltfDocument::MaterialColor(int material) const {
    Vec4 color(1.0f);
    if (material < 0) return color;
    const auto& f = doc.materials[static_cast<size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (f.size() != 4) return color;
    for (int i = 0; i < 4; ++i)
        color[i] = std::fmin(std::fmax(static_cast<float>(f[static_cast<size_t>(i)]), 0.0f), 1.0f);
    return color;
}

}  // namespace eng
