#pragma once

namespace eng {
// Registers the UI component types (Canvas, UIRect, Image, Text, Button, Slider and the
// on-screen driving controls) with their scene fields. Safe to call more than once.
void RegisterUITypes();
}  // namespace eng
