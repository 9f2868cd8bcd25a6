/*
 * Enters the on-foot character components in the type registry, each under a string equal to its
 * class name.
 */
#include "engine/kit/character/CharacterKitTypes.h"

#include "engine/core/Registry.h"
#include "engine/kit/character/CharacterAnimation.h"
#include "engine/kit/character/CharacterController.h"
#include "engine/kit/character/EnemyAI.h"
#include "engine/kit/character/Health.h"
#include "engine/kit/character/MeleeAttack.h"
#include "engine/kit/character/ThirdPersonCamera.h"

namespace eng {

void RegisterCharacterKitTypes() {
    // The string is independent of the C++ name: renaming a class alone leaves its registered name
    // as it was.
    Registry::Register<CharacterController>("CharacterController");
    Registry::Register<ThirdPersonCamera>("ThirdPersonCamera");
    Registry::Register<MeleeAttack>("MeleeAttack");
    Registry::Register<Health>("Health");
    Registry::Register<EnemyAI>("EnemyAI");
    Registry::Register<CharacterAnimation>("CharacterAnimation");
}

}  // namespace eng
