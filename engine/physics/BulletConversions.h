/*
 * Copies components one by one without changing axes, units or scale, so nothing is normalised on
 * the way.
 */
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Transform.h"

// Conversions between the engine's vectors and rotations and Bullet's.
namespace eng {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    // Bullet takes w last, Quat's constructor first: identity Quat(1, 0, 0, 0) becomes
    // btQuaternion(0, 0, 0, 1).
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace eng
