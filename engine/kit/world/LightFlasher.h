#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

class MeshRenderer;

// Makes the lamps under its object glow in turn while the object is active: "siren" alternates
// the renderers between colorA (even ones) and colorB (odd ones; a single lamp swaps colours),
// "blink" switches every lamp on and off together in its own emissive colour (indicators).
class LightFlasher : public Component {
public:
    std::string mode = "siren";  // siren or blink
    float period = 0.5f;         // seconds for one full on/off (or red/blue) cycle
    Vec4 colorA{1.0f, 0.12f, 0.1f, 1.0f};
    Vec4 colorB{0.15f, 0.35f, 1.0f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Lights the lamps for time t (seconds); Update calls it with the scaled game time.
    void Apply(double t);
    static void Describe(FieldTable<LightFlasher>& t);

private:
    void Collect(Object* o);
    std::vector<MeshRenderer*> lamps_;
};

}  // namespace eng
