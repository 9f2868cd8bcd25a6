#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Primitives.h"

namespace eng {

// Draws a procedural primitive (or a glTF mesh) at its object with a flat colour. Static renderers
// are merged into big buffers when the scene is drawn; dynamic ones are drawn instanced by mesh.
class MeshRenderer : public Component {
public:
    std::string shape = "box";    // box, cylinder, sphere, plane, capsule, wedge, cone
    Vec3 size{1.0f};              // full extent (round shapes: x = diameter, y = height)
    int segments = 12;            // sides of round shapes
    std::string mesh;             // glTF file under the project root; replaces the shape when set
    std::string node;             // only this node's subtree of the model, placed at the node's own origin
    std::string excludeNodes;     // the model without these subtrees (node names, comma-separated)
    Vec3 offset{0.0f};            // shift from the object's origin, in its local space
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};     // alpha below 1: see-through (moving renderers only)
    Vec4 emissive{1.0f, 1.0f, 1.0f, 1.0f};  // glow colour while emissiveOn
    bool emissiveOn = false;
    bool castShadow = true;       // a blob shadow under it when near the ground (dynamic only)
    bool isStatic = false;        // never moves: merged into the static batches
    int surface = 0;              // Surface: 0 plain, 1 windows (buildings), 2 lane marks
    float drawDistance = 0.0f;    // not drawn farther than this from the camera (0: as far as the camera sees)
    // A static box solid to its bounds, upright and square to the world axes (a building's walls):
    // what stands wholly behind it is not drawn. Ignored on anything else.
    bool occluder = false;
    // A simpler model drawn instead from `lodDistance` metres on: the same `node` of it, without
    // those of `excludeNodes` it has. A static one switches with its 32 m cell of the ground.
    // Unreadable: the full one at every distance.
    std::string lodMesh;
    float lodDistance = 0.0f;  // 0: the one mesh at every distance

    // Mesh id in the MeshLibrary (resolved on first use and after SetShape).
    int MeshId();
    // Mesh id of `lodMesh` in the MeshLibrary; -1 when there is none to draw (no LOD distance, no
    // file, or a file that cannot be read).
    int LodMeshId();
    // Changes the shape and size from code.
    void SetShape(PrimitiveShape s, const Vec3& newSize, int newSegments = 12);
    // Draws a mesh made by code (an id from MeshLibrary::Custom) instead of the shape.
    void SetMeshId(int id);
    // World matrix including the offset.
    Mat4 DrawMatrix() const;

    ~MeshRenderer() override { MeshRenderer::OnDisable(); }
    void OnEnable() override;
    void OnDisable() override;

    // Renderers enabled on active objects, in no particular order.
    static const std::vector<MeshRenderer*>& Live() { return live_; }
    // Changes whenever a static renderer appears or goes away (the renderer then rebuilds its batches).
    static uint64_t StaticVersion() { return staticVersion_; }
    // Tells the renderer that static renderers moved or changed colour.
    static void MarkStaticDirty() { ++staticVersion_; }

    static void Describe(FieldTable<MeshRenderer>& t);

private:
    int meshId_ = -1;
    int lodMeshId_ = -2;  // -2 until resolved
    int liveIndex_ = -1;
    static inline std::vector<MeshRenderer*> live_;
    static inline uint64_t staticVersion_ = 1;
};

}  // namespace eng
