/*
 * Registers the minimap components and fills in the shared defaults they fall back on. Each
 * default is set only if still empty, so one the game chose earlier survives.
 */
#include "engine/kit/minimap/MinimapTypes.h"

#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"
#include "engine/core/Device.h"
#include "engine/kit/minimap/CityRoadsSource.h"
#include "engine/render/Camera.h"

namespace eng {

void RegisterMinimapTypes() {
    Registry::Register<Minimap>("Minimap", "Graphic");
    Registry::Register<NavigationMarkers>("NavigationMarkers", "Graphic");
    if (!MinimapSource::Current()) MinimapSource::SetCurrent(&CityRoadsSource::Shared());
    if (!NavigationMarkers::defaultViewProjection)
        NavigationMarkers::defaultViewProjection = [] {
            Camera* cam = Camera::Main();
            // NavigationMarkers::Draw reads a zero matrix as no camera; the height check also
            // prevents a division by zero.
            if (!cam || Screen::height <= 0) return Mat4(0.0f);
            return cam->ViewProjection(static_cast<float>(Screen::width) / static_cast<float>(Screen::height));
        };
}

}  // namespace eng
