/*
 * Registers the component classes of the world kit with the Registry in one call, each under the
 * string name given beside its type.
 */
#include "engine/kit/world/KitWorldTypes.h"

#include "engine/kit/world/BirdFlock.h"
#include "engine/kit/world/CityGenerator.h"
#include "engine/kit/world/Crowd.h"
#include "engine/kit/world/LightFlasher.h"

namespace eng {

void RegisterKitWorldTypes() {
    Registry::Register<CityGenerator>("CityGenerator");
    Registry::Register<BirdFlock>("BirdFlock");
    Registry::Register<LightFlasher>("LightFlasher");
    Registry::Register<Crowd>("Crowd");
}

}  // namespace eng
