#pragma once

namespace eng {
// Registers the text effects (Typewriter).
void RegisterTextKitTypes();
}  // namespace eng
