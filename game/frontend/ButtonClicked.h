#pragma once
#include "engine/core/Component.h"

namespace eng {
template <class T>
class FieldTable;
}

// Makes a button with a shaped picture react only on its visible part: touches on pixels of its
// image whose alpha is below 0.05 pass through.
class ButtonClicked : public eng::Component {
public:
    static constexpr float kAlphaThreshold = 0.05f;
    void Start() override;
    static void Describe(eng::FieldTable<ButtonClicked>& t);
};
