#pragma once

namespace eng {
// Registers the advert network's component type.
void RegisterAdsTypes();
}  // namespace eng
