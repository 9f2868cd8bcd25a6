#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation (inverse of QuatFromEuler).
Vec3 EulerFromQuat(const Quat& q);

// Rotation whose forward (+z) axis points along `forward`, keeping `up` above (no roll);
// the identity for a zero direction.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

// Position, rotation and scale relative to the parent.
struct Transform {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    Mat4 Matrix() const;
};

}  // namespace eng
