#include "engine/kit/minimap/MinimapTypes.h"

#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"
#ifdef SC_HAS_CITY
#include "engine/kit/minimap/CityRoadsSource.h"
#endif
#ifdef SC_HAS_RENDER
#include "engine/core/Device.h"
#include "engine/render/Camera.h"
#endif

namespace eng {

void RegisterMinimapTypes() {
    Registry::Register<Minimap>("Minimap", "Graphic");
    Registry::Register<NavigationMarkers>("NavigationMarkers", "Graphic");
#ifdef SC_HAS_CITY
    if (!MinimapSource::Current()) MinimapSource::SetCurrent(&CityRoadsSource::Shared());
#endif
#ifdef SC_HAS_RENDER
    if (!NavigationMarkers::defaultViewProjection)
        NavigationMarkers::defaultViewProjection = [] {
            Camera* cam = Camera::Main();
            if (!cam || Screen::height <= 0) return Mat4(0.0f);
            return cam->ViewProjection(static_cast<float>(Screen::width) / static_cast<float>(Screen::height));
        };
#endif
}

}  // namespace eng
