/*
 * Turns each request into a text key, looks the key up and builds a mesh only when it is new. An
 * id is the entry's position in a list that only grows, which keeps ids stable, and the index maps
 * keys to those positions. Files that fail to load are stored as well, with an empty mesh, so they
 * are neither read nor reported again.
 */
#include "engine/render/MeshLibrary.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"

namespace eng {

// Entries are held by pointer so that a reference from Get() stays valid when the list grows and
// moves its elements.
std::vector<std::unique_ptr<MeshLibrary::Entry>>& MeshLibrary::Entries() {
    static std::vector<std::unique_ptr<Entry>> entries;
    return entries;
}

MeshLibrary::KeyIndex& MeshLibrary::Index() {
    static KeyIndex index;
    return index;
}

int MeshLibrary::FindKey(std::string_view key) {
    auto it = Index().find(key);
    return it == Index().end() ? -1 : it->second;
}

int MeshLibrary::Append(std::unique_ptr<Entry> e) {
    // The count before the push is the new entry's position. The key must be indexed before `e` is
    // moved from.
    int id = Count();
    Index().emplace(e->key, id);
    Entries().push_back(std::move(e));
    return id;
}

int MeshLibrary::Primitive(PrimitiveShape shape, const Vec3& size, int segments) {
    char key[128];
    // Box, plane and wedge write 0 for the segments in their key, so requests that differ only
    // there share one mesh.
    bool round = shape != PrimitiveShape::Box && shape != PrimitiveShape::Plane && shape != PrimitiveShape::Wedge;
    // Sizes are keyed to four significant digits: 1.00001 and 1 both print as "1" and share
    // whichever mesh was made first.
    std::snprintf(key, sizeof key, "#%s %.4g %.4g %.4g %d", PrimitiveShapeName(shape), size.x, size.y, size.z,
                  round ? segments : 0);
    int id = FindKey(key);
    if (id >= 0) return id;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->mesh = Primitives::Make(shape, size, segments);
    return Append(std::move(entry));
}

int MeshLibrary::File(const std::string& path) {
    return File(path, std::string(), std::string());
}

int MeshLibrary::File(const std::string& path, const std::string& node, const std::string& excludeNodes) {
    return Load(path, node, excludeNodes, false);
}

int MeshLibrary::Level(const std::string& path, const std::string& node, const std::string& excludeNodes) {
    return Load(path, node, excludeNodes, true);
}

int MeshLibrary::Load(const std::string& path, const std::string& node, const std::string& excludeNodes, bool level) {
    // The prefix keeps the two kinds of load apart, since they treat a missing excluded name
    // differently. A door node of a.glb gets the key: file:a.glb node "door".
    std::string key = (level ? "level:" : "file:") + path;
    std::string part;
    if (!node.empty()) part += " node \"" + node + "\"";
    if (!excludeNodes.empty()) part += " without \"" + excludeNodes + "\"";
    key += part;
    int id = FindKey(key);
    // An empty mesh marks an earlier failure, which is answered with -1 again without touching the
    // file.
    if (id >= 0) return Entries()[static_cast<size_t>(id)]->mesh.vertices.empty() ? -1 : id;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    std::string error;
    if (!LoadGltfMeshPart(path, node, excludeNodes, entry->mesh, error,
                          level ? ExcludeMissing::Skip : ExcludeMissing::Error)) {
        LogWarning(
            "mesh \"" + path + "\"" + part + ": " + error +
            (level ? "; drawing the full model at every distance instead" : "; drawing a placeholder box instead"));
        // Drops whatever was read before the failure, because emptiness is what later calls test.
        entry->mesh = Mesh{};
    }
    bool ok = !entry->mesh.vertices.empty();
    int added = Append(std::move(entry));
    return ok ? added : -1;
}

int MeshLibrary::Placeholder(const Vec3& size) {
    char key[128];
    std::snprintf(key, sizeof key, "#placeholder %.4g %.4g %.4g", size.x, size.y, size.z);
    int id = FindKey(key);
    if (id >= 0) return id;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->mesh = Primitives::Make(PrimitiveShape::Box, size, 0);
    // The box is coloured in its vertices, so the colour belongs to the shared mesh and not to one
    // renderer.
    for (auto& v : entry->mesh.vertices) v.color = PackColor(Vec4(1.0f, 0.0f, 1.0f, 1.0f));
    return Append(std::move(entry));
}

int MeshLibrary::Custom(const std::string& name, Mesh mesh) {
    std::string key = "custom:" + name;
    int id = FindKey(key);
    if (id >= 0) {
        // The mesh is replaced inside its entry, so ids already handed out show the new one; the
        // raised version tells the renderer to upload it again.
        auto& e = *Entries()[static_cast<size_t>(id)];
        e.mesh = std::move(mesh);
        ++e.version;
        return id;
    }
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->mesh = std::move(mesh);
    return Append(std::move(entry));
}

const Mesh& MeshLibrary::Get(int id) {
    // The id is not checked: it must be one this library returned, never the -1 of a failed load.
    return Entries()[static_cast<size_t>(id)]->mesh;
}

int MeshLibrary::Count() {
    return static_cast<int>(Entries().size());
}

int MeshLibrary::Version(int id) {
    return Entries()[static_cast<size_t>(id)]->version;
}

}  // namespace eng
