/*
 * Makes the advert network component known to the registry by name.
 */
#include "engine/kit/ads/AdsTypes.h"

#include "engine/kit/ads/AdNetwork.h"

namespace eng {

void RegisterAdsTypes() { Registry::Register<AdNetwork>("AdNetwork"); }

}  // namespace eng
