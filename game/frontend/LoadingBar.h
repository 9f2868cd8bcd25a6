#pragma once
#include "engine/core/Ref.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// The one per-frame step every loading bar of the game shares. While `value` is below 100 it
// grows by `speed` x the frame's scaled step and the label shows the whole percent (37.9 shows
// "37%"; the test comes before the addition, so the frame that passes 100 still shows a
// percentage, above 100 after a long frame). Otherwise (100 or more, or not a number) the label
// shows "Done" and the step returns true: the bar's end action is due. `fill`, when set, shows
// the same value as a ring or bar.
bool LoadingBarStep(float& value, float speed, eng::Ref<eng::Text>& label, eng::Ref<eng::Image>& fill);
