#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

// On a traffic car's trigger volume: honks at the player, the police car or the quad bike.
class TrafficCarHorn : public eng::Component {
public:
    eng::Ref<eng::AudioSource> Horn;

    void OnTriggerEnter(eng::Collider& other) override;
    static void Describe(eng::FieldTable<TrafficCarHorn>& t);
};
