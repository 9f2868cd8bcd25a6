/*
 * Stops a pedestrian when an object tagged playerTag hits it from close enough. The isStopped flag
 * makes later hits do nothing until ResumePassenger clears it.
 */
#include "game/world/characterStop.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

void characterStop::OnCollisionEnter(const eng::Collision& c) {
    if (!c.collider || c.collider->GetObject().tag != playerTag) return;
    eng::Log("CharacterStop");
    float distance = glm::distance(GetObject().Position(), c.collider->GetObject().Position());
    // Measured between the two objects' positions, not at the contact, so a long car can touch the
    // pedestrian and still be too far away to count.
    if (distance <= stoppingDistance && !isStopped) StopPassenger();
}

void characterStop::StopPassenger() {
    // Velocity is zeroed once, not held at zero; without a rigid body only the flag changes.
    if (auto* body = GetObject().GetComponent<eng::RigidBody>()) body->SetVelocity(eng::Vec3(0.0f));
    isStopped = true;
    eng::Log("Passenger stopped due to collision with player within distance");
}

// Clears the flag only; the velocity from before the stop is not restored.
void characterStop::ResumePassenger() {
    isStopped = false;
    eng::Log("Passenger resumed");
}

void characterStop::Describe(eng::FieldTable<characterStop>& t) {
    t.Field("playerTag", &characterStop::playerTag);
    t.Field("stoppingDistance", &characterStop::stoppingDistance);
    t.Field("isStopped", &characterStop::isStopped);
    t.Method("StopPassenger", &characterStop::StopPassenger);
    t.Method("ResumePassenger", &characterStop::ResumePassenger);
}
