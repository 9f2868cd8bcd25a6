#include "engine/kit/minimap/MinimapTypes.h"

#include "engine/kit/minimap/Minimap.h"
#include "engine/kit/minimap/NavigationMarkers.h"

namespace eng {

void RegisterMinimapTypes() {
    Registry::Register<Minimap>("Minimap", "Graphic");
    Registry::Register<NavigationMarkers>("NavigationMarkers", "Graphic");
}

}  // namespace eng
