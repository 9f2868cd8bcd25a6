/*
 * Makes the Typewriter component known to the registry under its name.
 */
#include "engine/kit/text/TextKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/text/Typewriter.h"

namespace eng {

void RegisterTextKitTypes() {
    Registry::Register<Typewriter>("Typewriter");
}

}  // namespace eng
