#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {
class CarController;
class MeshRenderer;
}  // namespace eng

// The rear lamps of a car or quad bike: the brake lamps glow while the car brakes (the pedal held
// against the way it rolls), the reversing lamps while it backs up or is about to. They follow
// the car controller's own input, so keys, pedals and an AI driver all light them. The lamps are
// renderers whose glow is switched; nothing is shown or hidden and nothing is allocated.
class TailLights : public eng::Component {
public:
    eng::Ref<eng::CarController> car;  // the vehicle's controller (this object's when unset)
    eng::RefArray<eng::MeshRenderer> brakeLamps;
    eng::RefArray<eng::MeshRenderer> reverseLamps;

    void Update() override;
    bool Braking() const { return braking_; }
    bool Reversing() const { return reversing_; }
    // What the lamps show for a throttle input (-1..1) at a forward speed (km/h, negative backwards).
    static bool IsBraking(float throttle, float forwardKmh);
    static bool IsReversing(float throttle, float forwardKmh);

    static void Describe(eng::FieldTable<TailLights>& t);

private:
    static void Light(eng::RefArray<eng::MeshRenderer>& lamps, bool on);
    bool braking_ = false;
    bool reversing_ = false;
    bool applied_ = false;  // the lamps have been set once
};
