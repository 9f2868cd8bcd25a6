/*
 * Enters the animation components, Spinner included, in the type registry, each under a string
 * equal to its class name.
 */
#include "engine/kit/anim/AnimKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/anim/Animator.h"
#include "engine/kit/anim/CutscenePath.h"
#include "engine/kit/anim/Spinner.h"

namespace eng {

void RegisterAnimKitTypes() {
    Registry::Register<Animator>("Animator");
    Registry::Register<CutscenePath>("CutscenePath");
    Registry::Register<Spinner>("Spinner");
}

}  // namespace eng
