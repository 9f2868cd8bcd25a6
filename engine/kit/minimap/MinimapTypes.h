#pragma once

namespace eng {
// Registers the minimap and the navigation markers (and, in builds with the city generator,
// makes its roads what minimaps draw by default; with the renderer, navigation markers follow
// its main camera).
void RegisterMinimapTypes();
}  // namespace eng
