#pragma once

namespace eng {

// Registers the on-foot character types: CharacterController, ThirdPersonCamera, MeleeAttack,
// Health, EnemyAI, CharacterAnimation.
void RegisterCharacterKitTypes();

}  // namespace eng
