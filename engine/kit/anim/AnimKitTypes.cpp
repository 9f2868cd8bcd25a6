#include "engine/kit/anim/AnimKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/anim/Animator.h"

namespace eng {

void RegisterAnimKitTypes() { Registry::Register<Animator>("Animator"); }

}  // namespace eng
