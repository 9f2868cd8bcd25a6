#include "game/world/TailLights.h"

#include "engine/core/Object.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr float kPedal = 0.05f;   // input below this counts as no pedal
constexpr float kRolling = 1.0f;  // km/h: slower than this the car stands
}  // namespace

bool TailLights::IsBraking(float throttle, float forwardKmh) {
    return (throttle < -kPedal && forwardKmh > kRolling) || (throttle > kPedal && forwardKmh < -kRolling);
}

bool TailLights::IsReversing(float throttle, float forwardKmh) {
    // Backing up, or the brake held at a standstill (which reverses), unless the throttle brakes it.
    return (forwardKmh < -kRolling && throttle <= kPedal) || (throttle < -kPedal && forwardKmh <= kRolling);
}

void TailLights::Update() {
    const eng::CarController* c = car ? car.Get() : GetObject().GetComponent<eng::CarController>();
    // A controller switched off (a parked car) is not being driven: dark.
    const bool driven = c && c->IsActiveAndEnabled();
    const float throttle = driven ? c->ThrottleInput() : 0.0f;
    const float speed = driven ? c->ForwardSpeedKmh() : 0.0f;
    const bool braking = IsBraking(throttle, speed);
    const bool reversing = IsReversing(throttle, speed);
    if (applied_ && braking == braking_ && reversing == reversing_) return;
    applied_ = true;
    braking_ = braking;
    reversing_ = reversing;
    Light(brakeLamps, braking);
    Light(reverseLamps, reversing);
}

void TailLights::Light(eng::RefArray<eng::MeshRenderer>& lamps, bool on) {
    for (eng::Ref<eng::MeshRenderer>& lamp : lamps)
        if (lamp) lamp->emissiveOn = on;
}

void TailLights::Describe(eng::FieldTable<TailLights>& t) {
    t.Field("car", &TailLights::car);
    t.Field("brakeLamps", &TailLights::brakeLamps);
    t.Field("reverseLamps", &TailLights::reverseLamps);
    t.Property(
        "braking", [](TailLights& l) { return l.Braking(); }, [](TailLights&, bool) {});
    t.Property(
        "reversing", [](TailLights& l) { return l.Reversing(); }, [](TailLights&, bool) {});
}
