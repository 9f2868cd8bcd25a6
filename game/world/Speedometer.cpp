/*
 * Reads the current vehicle's speed each frame, rounds it and writes it to the label when the
 * figure changes. No vehicle, or one without a car controller, reads as 0.
 */
#include "game/world/Speedometer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/ui/Text.h"
#include "game/gameplay/VehicleEntry.h"

eng::Object* Speedometer::Vehicle() {
    if (VehicleEntry::isDrivingBike && VehicleEntry::CurrentQaurd) return VehicleEntry::CurrentQaurd.Get();
    return VehicleEntry::currentCar.Get();
}

void Speedometer::Update() {
    eng::Text* text = label ? label.Get() : GetObject().GetComponent<eng::Text>();
    if (!text) return;
    eng::Object* vehicle = Vehicle();
    auto* car = vehicle ? vehicle->GetComponent<eng::CarController>() : nullptr;
    float kmh = car ? car->SpeedKmh() : 0.0f;
    // Non-finite speeds become 0 because lround has no defined result for them; 71.6 becomes 72,
    // and the 0 to 999 clamp keeps the text within buf.
    int whole = std::isfinite(kmh) ? static_cast<int>(std::lround(std::fmin(std::fmax(kmh, 0.0f), 999.0f))) : 0;
    if (whole == shown_) return;
    shown_ = whole;
    char buf[12];
    std::snprintf(buf, sizeof buf, "%d km/h", whole);
    text->text.assign(buf);
}

void Speedometer::Describe(eng::FieldTable<Speedometer>& t) {
    t.Field("label", &Speedometer::label);
}
