#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;

// Chase camera for a helicopter: keeps behind and above the target's heading, easing after it,
// and looks at it. Sits on the third-person camera object.
class HelicopterCamera : public Component {
public:
    Ref<Object> target;         // the helicopter
    float distance = 14.0f;     // metres behind
    float height = 5.0f;        // metres above
    float followSpeed = 4.0f;   // how quickly it catches up (1/s)
    float lookHeight = 1.0f;    // aims this far above the target's origin

    void OnEnable() override;
    void LateUpdate() override;

    static void Describe(FieldTable<HelicopterCamera>& t);

private:
    void Place(float dt, bool snap);
};

}  // namespace eng
