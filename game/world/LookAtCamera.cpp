/*
 * Keeps the object turned so that it looks towards a camera's position. Start settles which camera
 * to use before any facing is done, then lookOnlyAtStart decides whether Start or each Update
 * calls Face.
 */
#include "game/world/LookAtCamera.h"

#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"

void LookAtCamera::Face() {
    eng::Object& self = GetObject();
    eng::Vec3 to = lookAtCamera->GetObject().Position() - self.Position();
    float len = glm::length(to);
    if (len < 1e-4f) return;
    eng::Vec3 dir = to / len;
    // Parallel to up, a look rotation has no defined roll, so the present rotation is kept.
    if (std::abs(glm::dot(dir, eng::Vec3(0, 1, 0))) > 0.9999f) return;  // straight above or below
    self.SetRotation(eng::LookRotation(dir));
}

void LookAtCamera::Start() {
    if (!lookAtCamera) lookAtCamera = eng::Camera::Main();
    if (lookOnlyAtStart) Face();
}

void LookAtCamera::Update() {
    if (!lookOnlyAtStart) Face();
}

void LookAtCamera::Describe(eng::FieldTable<LookAtCamera>& t) {
    t.Field("lookAtCamera", &LookAtCamera::lookAtCamera);
    t.Field("lookOnlyAtStart", &LookAtCamera::lookOnlyAtStart);
}
