#include "engine/physics/BulletPtr.h"

#include <btBulletDynamicsCommon.h>

namespace eng {

// Bullet's classes bring their own aligned operator delete; the destructors are virtual.
void BulletDelete::operator()(btCollisionObject* p) const {
    delete p;
}
void BulletDelete::operator()(btRigidBody* p) const {
    delete p;
}
void BulletDelete::operator()(btCollisionShape* p) const {
    delete p;
}
void BulletDelete::operator()(btCompoundShape* p) const {
    delete p;
}
void BulletDelete::operator()(btStridingMeshInterface* p) const {
    delete p;
}

}  // namespace eng
