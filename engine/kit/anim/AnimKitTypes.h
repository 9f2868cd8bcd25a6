#pragma once

namespace eng {

// Registers the animation types: Animator.
void RegisterAnimKitTypes();

}  // namespace eng
