#pragma once

namespace eng {

// Registers the animation types: Animator, CutscenePath.
void RegisterAnimKitTypes();

}  // namespace eng
