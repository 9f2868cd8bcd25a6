#pragma once

namespace eng {

// Registers MeshRenderer, Camera, Light and SkyMaterial (headless runs too, so scenes load).
void RegisterRenderTypes();

}  // namespace eng
