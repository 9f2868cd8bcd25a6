/*
 * Drives the emissive state of the mesh renderers under an object from the clock alone. Enabling
 * gathers the lamps once, depth first, and each update recomputes their state from the time, so no
 * phase is stored. Disabling darkens them before the list is dropped.
 */
#include "engine/kit/world/LightFlasher.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

void LightFlasher::Collect(Object* o) {
    for (auto& c : o->Components())
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && !o->IsDestroyed()) lamps_.push_back(r);
    for (auto& ch : o->Children()) Collect(ch.get());
}

void LightFlasher::OnEnable() {
    lamps_.clear();
    Collect(&GetObject());
    Apply(Time::time);
}

void LightFlasher::OnDisable() {
    for (auto* r : lamps_) r->emissiveOn = false;
    lamps_.clear();
}

void LightFlasher::Update() { Apply(Time::time); }

void LightFlasher::Apply(double t) {
    // The floor keeps fmod from dividing by zero. With period 0.5 at t = 0.6 the remainder is 0.1,
    // below 0.25, so the first half is showing.
    double p = period > 0.01f ? period : 0.01;
    bool firstHalf = std::fmod(t, p) < p * 0.5;
    bool blink = mode == "blink";
    for (size_t i = 0; i < lamps_.size(); ++i) {
        MeshRenderer* r = lamps_[i];
        if (blink) {
            r->emissiveOn = firstHalf;
        } else if (lamps_.size() == 1) {
            r->emissiveOn = true;
            r->emissive = firstHalf ? colorA : colorB;
        } else {
            bool even = i % 2 == 0;
            r->emissive = even ? colorA : colorB;
            // Even lamps are lit in the first half, odd ones in the second.
            r->emissiveOn = even == firstHalf;
        }
    }
}

void LightFlasher::Describe(FieldTable<LightFlasher>& t) {
    t.Field("mode", &LightFlasher::mode);
    t.Field("period", &LightFlasher::period);
    t.Field("colorA", &LightFlasher::colorA);
    t.Field("colorB", &LightFlasher::colorB);
}

}  // namespace eng
