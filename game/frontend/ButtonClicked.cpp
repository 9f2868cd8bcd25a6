/*
 * On start, sets the alpha threshold on the Image that its own object is required to have.
 */
#include "game/frontend/ButtonClicked.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

void ButtonClicked::Start() {
    GetObject().Require<eng::Image>().alphaHitTestMinimumThreshold = kAlphaThreshold;
}

void ButtonClicked::Describe(eng::FieldTable<ButtonClicked>&) {}
