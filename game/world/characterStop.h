#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

// On a pedestrian: a car that bumps it from close by stops it where it stands.
class characterStop : public eng::Component {
public:
    std::string playerTag = "Car";
    float stoppingDistance = 2.0f;
    bool isStopped = false;

    void OnCollisionEnter(const eng::Collision& c) override;
    // Zeroes the pedestrian's velocity and marks it stopped.
    void StopPassenger();
    // Lets the pedestrian be stopped again.
    void ResumePassenger();
    static void Describe(eng::FieldTable<characterStop>& t);
};
