#include "engine/kit/minimap/MinimapTypes.h"

#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"
#ifdef SC_HAS_CITY
#include "engine/kit/minimap/CityRoadsSource.h"
#endif

namespace eng {

void RegisterMinimapTypes() {
    Registry::Register<Minimap>("Minimap", "Graphic");
    Registry::Register<NavigationMarkers>("NavigationMarkers", "Graphic");
#ifdef SC_HAS_CITY
    if (!MinimapSource::Current()) MinimapSource::SetCurrent(&CityRoadsSource::Shared());
#endif
}

}  // namespace eng
