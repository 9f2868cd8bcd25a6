#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;

// Follows a character from behind and above, orbiting with the LookX/LookY axes, and swings back
// behind it while it walks and nobody orbits. When a wall or
// anything solid stands between the character and the camera, the camera pulls in in front of it
// and eases back out once the view is clear. Two views, far (`distance`, `pivotHeight`) and near
// (`nearDistance`, `nearPivotHeight`): the NextCamera action (or ToggleView) changes between
// them, easing from one to the other. Sits on the camera object itself.
class ThirdPersonCamera : public Component {
public:
    Ref<Object> target;        // the character followed
    float distance = 4.5f;     // metres behind the pivot
    float minDistance = 0.6f;  // closest a pull-in may bring it
    float pivotHeight = 1.6f;  // the pivot sits this far above the target's origin
    float pitch = 15.0f;       // degrees, looking down
    float minPitch = -30.0f;   // orbit limits, degrees
    float maxPitch = 70.0f;
    float orbitSpeed = 180.0f;      // degrees per second at full axis
    float returnSpeed = 6.0f;       // metres per second when easing back out after a pull-in
    float collisionMargin = 0.2f;   // kept between the camera and what it pulled in for
    float followSpeed = 60.0f;      // degrees per second it swings back behind a walking target
                                    // once the look axes have rested a second (0: never)
    float nearDistance = 2.4f;      // the near view: metres behind the pivot...
    float nearPivotHeight = 1.45f;  // ...and the pivot's height above the target's origin
    float viewEaseSeconds = 0.4f;   // time the change from one view to the other takes
    bool useInput = true;           // the NextCamera action changes the view
    bool nearView = false;          // the view asked for (the camera eases towards it)

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Heading of the camera, degrees about the up axis.
    float Yaw() const { return yaw_; }
    void SetYaw(float degrees) { yaw_ = degrees; }
    // Distance to the pivot this frame (shorter than `distance` while pulled in).
    float CurrentDistance() const { return current_; }
    // Puts the camera straight at its place behind the target (no easing).
    void Snap();
    // Changes between the far and the near view (eased).
    void ToggleView() { nearView = !nearView; }
    // 0 in the far view .. 1 in the near view (between the two while easing).
    float ViewBlend() const { return blend_; }
    // The distance and pivot height of the view as eased this frame.
    float ViewDistance() const;
    float ViewPivotHeight() const;

    static void Describe(FieldTable<ThirdPersonCamera>& t);

private:
    void Place(float dt, bool snap);

    void Follow(float dt);

    float yaw_ = 0.0f;
    float current_ = 0.0f;
    float blend_ = 0.0f;     // far .. near
    float lookIdle_ = 0.0f;  // seconds since the look axes last moved
    Vec3 lastTargetPos_{0.0f};
};

}  // namespace eng
