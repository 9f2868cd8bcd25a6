#pragma once

namespace eng {
// Registers the minimap and the navigation markers.
void RegisterMinimapTypes();
}  // namespace eng
