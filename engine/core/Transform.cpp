/*
 * Converts between Euler angles in degrees, quaternions and matrices for transforms. Both Euler
 * functions rely on the same order, z first, then x, then y, so change them together.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/PortableMath.h"

namespace eng {

Quat QuatFromEuler(const Vec3& d) {
    Vec3 r = glm::radians(d);
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
    Mat4 m = glm::mat4_cast(q);
    // m = Ry * Rx * Rz; m[2][1] = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where an arcsine has no real result.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = portable::Asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = portable::Atan2(m[2][0], m[2][2]);
        z = portable::Atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, y and z turn about the same axis, so y takes the whole turn: (90,
        // 30, 10) comes back as (90, 20, 0).
        y = portable::Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    // An `up` almost parallel to f would make the cross product vanish and normalize divide by
    // nearly zero.
    Vec3 u = std::abs(glm::dot(f, up)) > 0.999f ? Vec3(0, 0, 1) : up;
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 v = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, v, f));
}

Mat4 Transform::Matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

}  // namespace eng
