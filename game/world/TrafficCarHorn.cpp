/*
 * Plays the horn once for each entry into the trigger by an object with one of three tags.
 */
#include "game/world/TrafficCarHorn.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

void TrafficCarHorn::OnTriggerEnter(eng::Collider& other) {
    const std::string& tag = other.GetObject().tag;
    if (tag == "Player" || tag == "Car" || tag == "Quard") Horn->Play();
}

void TrafficCarHorn::Describe(eng::FieldTable<TrafficCarHorn>& t) { t.Field("Horn", &TrafficCarHorn::Horn); }
