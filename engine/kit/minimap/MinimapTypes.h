#pragma once

namespace eng {
// Registers the minimap and the navigation markers (and, in builds with the city generator,
// makes its roads what minimaps draw by default).
void RegisterMinimapTypes();
}  // namespace eng
