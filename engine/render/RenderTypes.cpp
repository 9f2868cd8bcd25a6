/*
 * Enters five component classes in the Registry, each under a string equal to its class name; a
 * class left out of the list is not registered here.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkyMaterial.h"

namespace eng {

void RegisterRenderTypes() {
    Registry::Register<MeshRenderer>("MeshRenderer");
    Registry::Register<Camera>("Camera");
    Registry::Register<Light>("Light");
    Registry::Register<SkyMaterial>("SkyMaterial");
    Registry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace eng
