#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {
class Text;
class Object;
}  // namespace eng

// The speed of the car or quad bike the player is at, written on a HUD label as "72 km/h" while
// the label is shown (it sits with the driving HUD). The figure is rewritten only when the whole
// number changes, and always fits the string's own buffer, so a frame allocates nothing.
class Speedometer : public eng::Component {
public:
    eng::Ref<eng::Text> label;  // where the figure goes (this object's own label when unset)

    void Update() override;
    // The whole km/h last written (-1 before the first frame).
    int Shown() const { return shown_; }
    // The vehicle whose speed is shown: the quad bike while the player is on one, else the car.
    static eng::Object* Vehicle();

    static void Describe(eng::FieldTable<Speedometer>& t);

private:
    int shown_ = -1;
};
