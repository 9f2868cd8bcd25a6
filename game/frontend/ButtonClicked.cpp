#include "game/frontend/ButtonClicked.h"

#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

void ButtonClicked::Start() {
    auto* image = GetObject().GetComponent<eng::Image>();
    if (!image) throw eng::MissingReference(GetObject().name + "#Image");
    image->alphaHitTestMinimumThreshold = kAlphaThreshold;
}

void ButtonClicked::Describe(eng::FieldTable<ButtonClicked>&) {}
