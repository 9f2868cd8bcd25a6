/*
 * Exposes the fields drawables share; tint is not among them.
 */
#include "engine/ui/Graphic.h"

namespace eng {

void Graphic::Describe(FieldTable<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace eng
