/*
 * Turns a camera's object and lens fields into view and projection matrices, and keeps the static
 * list of live cameras from which Main picks. OnEnable and OnDisable add and remove the camera's
 * pointer, guarded by live_, so a repeated call leaves the list as it was.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Device.h"
#include "engine/core/Object.h"

namespace eng {

Mat4 Camera::ViewMatrix() const {
    const Object& o = GetObject();
    Vec3 p = o.Position();
    Quat q = o.Rotation();
    return glm::lookAtLH(p, p + q * Vec3(0, 0, 1), q * Vec3(0, 1, 0));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float n = std::max(0.01f, nearClip);
    float f = std::max(n + 0.01f, farClip);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fov, 1.0f, 179.0f)), std::max(0.01f, aspect), n, f);
}

bool Camera::WorldToScreen(const Vec3& world, Vec2& screen) const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    Vec4 clip = ViewProjection(w / std::max(1.0f, h)) * Vec4(world, 1.0f);
    // With this projection w is the depth ahead of the camera, so points at or behind it are
    // refused before the divide.
    if (clip.w <= 1e-4f) return false;
    Vec3 ndc = Vec3(clip) / clip.w;
    // Ndc (0, 0) lands mid-screen; ndc.y = 1 gives row 0.
    screen = Vec2((ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h);
    return true;
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (!best || c->depth >= best->depth) best = c;
    return best;
}

void Camera::OnEnable() {
    if (live_) return;
    live_ = true;
    cameras_.push_back(this);
}

void Camera::OnDisable() {
    if (!live_) return;
    live_ = false;
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), this), cameras_.end());
}

void Camera::Describe(FieldTable<Camera>& t) {
    t.Field("fov", &Camera::fov);
    t.Field("near", &Camera::nearClip);
    t.Field("far", &Camera::farClip);
    t.Field("depth", &Camera::depth);
    t.Field("clearColor", &Camera::clearColor);
}

}  // namespace eng
