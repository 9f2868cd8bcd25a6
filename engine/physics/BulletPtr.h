#pragma once
#include <memory>
#include <utility>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btStridingMeshInterface;

namespace eng {

// Deletes the Bullet objects the engine holds. Defined where Bullet's types are complete
// (BulletPtr.cpp), so a header can hold them by BulletPtr with only a forward declaration.
struct BulletDelete {
    void operator()(btCollisionObject* p) const;
    void operator()(btRigidBody* p) const;
    void operator()(btCollisionShape* p) const;
    void operator()(btCompoundShape* p) const;
    void operator()(btStridingMeshInterface* p) const;
};

// An owning handle to one Bullet object.
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDelete>;

// Makes a Bullet object held by its handle (where its type is complete).
template <class T, class... Args>
BulletPtr<T> MakeBullet(Args&&... args) {
    return BulletPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace eng
