#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

// Clips what its object's children draw to the object's rectangle; touches outside it do not
// reach them either (scrolling lists, map windows).
class RectMask : public Component {
public:
    static void Describe(FieldTable<RectMask>&) {}
};

}  // namespace eng
