/*
 * Resolves a renderer's settings to mesh ids on first use and caches them. Enabled renderers sit
 * in a shared list, each knowing its own slot, so they can leave it without a search. Changes to
 * static renderers made through these methods raise a shared version number, by which the drawing
 * side knows its merged batches are out of date.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/MeshLibrary.h"

namespace eng {

int MeshRenderer::MeshId() {
    // The cached id wins over all the fields, which is how a mesh set by SetMeshId() takes
    // precedence. Otherwise the order is file, placeholder, then primitive shape.
    if (meshId_ >= 0) return meshId_;
    if (!mesh.empty()) {
        meshId_ = MeshLibrary::File(mesh, node, excludeNodes);
        // A model that cannot be read shows as a box of the size asked for, in a colour no scene uses.
        if (meshId_ < 0) meshId_ = MeshLibrary::Placeholder(size);
    }
    if (meshId_ < 0) {
        PrimitiveShape s = PrimitiveShape::Box;
        if (!PrimitiveShapeByName(shape, s))
            LogWarning("MeshRenderer on " + GetObject().Path() + ": unknown shape \"" + shape + "\", drawing a box");
        meshId_ = MeshLibrary::Primitive(s, size, segments);
    }
    return meshId_;
}

int MeshRenderer::LodMeshId() {
    // This test comes before the cached id, so setting `lodDistance` back to 0 turns the simpler
    // model off at once. After a failed load the id is -1 and no longer -2, so it is not requested
    // again.
    if (lodDistance <= 0.0f || lodMesh.empty()) return -1;
    // The library logs an unreadable file once; the full mesh is drawn at every distance then.
    if (lodMeshId_ == -2) lodMeshId_ = MeshLibrary::Level(lodMesh, node, excludeNodes);
    return lodMeshId_;
}

void MeshRenderer::SetShape(PrimitiveShape s, const Vec3& newSize, int newSegments) {
    shape = PrimitiveShapeName(s);
    size = newSize;
    segments = newSegments;
    // With a file name left here, MeshId() would load that file instead of the new shape.
    mesh.clear();
    meshId_ = -1;
    // A renderer that is not enabled is in no batch; OnEnable() marks the batches when it joins.
    if (isStatic && liveIndex_ >= 0) MarkStaticDirty();
}

void MeshRenderer::SetMeshId(int id) {
    meshId_ = id;
    if (isStatic && liveIndex_ >= 0) MarkStaticDirty();
}

Mat4 MeshRenderer::DrawMatrix() const {
    Mat4 m = GetObject().WorldMatrix();
    // Translating on the right applies the offset before the object's own transform: under a scale
    // of 2, an offset of (1, 0, 0) moves the mesh 2 units along the object's x axis.
    if (offset != Vec3(0.0f)) m = glm::translate(m, offset);
    return m;
}

void MeshRenderer::OnEnable() {
    if (liveIndex_ >= 0) return;
    liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(this);
    if (isStatic) MarkStaticDirty();
}

void MeshRenderer::OnDisable() {
    if (liveIndex_ < 0) return;
    auto i = static_cast<size_t>(liveIndex_);
    // The last renderer fills the gap: removing A from A, B, C leaves C, B, with C's index now 0.
    // If this renderer is itself the last, the next line writes its own index, so the reset to -1
    // has to come afterwards.
    live_[i] = live_.back();
    live_[i]->liveIndex_ = liveIndex_;
    live_.pop_back();
    liveIndex_ = -1;
    if (isStatic) MarkStaticDirty();
}

void MeshRenderer::Describe(FieldTable<MeshRenderer>& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("size", &MeshRenderer::size);
    t.Field("segments", &MeshRenderer::segments);
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("node", &MeshRenderer::node);
    t.Field("excludeNodes", &MeshRenderer::excludeNodes);
    t.Field("offset", &MeshRenderer::offset);
    t.Field("color", &MeshRenderer::color);
    t.Field("emissive", &MeshRenderer::emissive);
    t.Field("emissiveOn", &MeshRenderer::emissiveOn);
    t.Field("castShadow", &MeshRenderer::castShadow);
    t.Field("isStatic", &MeshRenderer::isStatic);
    t.Field("surface", &MeshRenderer::surface);
    t.Field("drawDistance", &MeshRenderer::drawDistance);
    t.Field("occluder", &MeshRenderer::occluder);
    t.Field("lodMesh", &MeshRenderer::lodMesh);
    t.Field("lodDistance", &MeshRenderer::lodDistance);
}

}  // namespace eng
