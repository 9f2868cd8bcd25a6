#pragma once

namespace eng {

class RigidBody;

// Something that acts on bodies inside the fixed step (vehicles): called before each Bullet step.
class PhysicsStepListener {
public:
    virtual ~PhysicsStepListener() = default;
    // Before each fixed step, after bodies have been synced with their objects.
    virtual void PrePhysicsStep(float dt) = 0;
    // A body leaves the physics world (disabled, deactivated or destroyed); drop anything built on it.
    virtual void OnBodyRemoved(RigidBody& body) { (void)body; }
    // The physics world is going away: forget it (no need to remove yourself).
    virtual void OnPhysicsWorldDestroyed() {}
};

}  // namespace eng
