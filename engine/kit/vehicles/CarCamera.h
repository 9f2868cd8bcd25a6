#pragma once
#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class CarController;

// The driving camera rig: moves its object (the one carrying the render Camera) after a target
// vehicle in one of six views: 0 third person, 1 hood, 2 wheel, 3 fixed, 4 cinematic, 5 top.
// NextView (the NextCamera action, or the automatic change) steps to the next view switched on;
// SetView jumps straight to one.
class CarCamera : public Component {
public:
    // The views by number.
    enum View { ThirdPerson = 0, Hood = 1, Wheel = 2, Fixed = 3, Cinematic = 4, Top = 5, ViewCount = 6 };

    Ref<CarController> target;
    float distance = 8.0f;         // third person: behind the target
    float height = 2.5f;           // third person: above the target
    float lookHeight = 1.0f;       // the point looked at, above the target's origin
    float followSharpness = 6.0f;  // how quickly the third-person camera catches up (1/s)
    bool avoidWalls = true;        // third person: pull in front of walls between camera and target
    std::array<bool, ViewCount> viewEnabled{true, true, true, true, true, true};
    bool autoChangeView = false;  // step to the next view every `autoChangeInterval` seconds
    float autoChangeInterval = 8.0f;
    Vec3 hoodOffset{0.0f, 1.45f, 0.6f};  // target space
    // A child of the target by this name, when it has one, places the hood view instead of
    // `hoodOffset` (its local position), so vehicles of different heights each get their own.
    std::string hoodPoint = "HoodView";
    Vec3 wheelOffset{1.15f, 0.45f, 1.0f};  // target space, looking ahead along the car
    float fixedRange = 40.0f;              // the fixed camera moves on once the target is this far
    float cinematicRadius = 9.0f;
    float cinematicSpeed = 25.0f;  // degrees per second around the target
    float topHeight = 22.0f;

    // Called by NextView when it selects view 2 (before the view changes) or view 0 (after it
    // changed), with the view selected. SetView never calls it.
    std::function<void(int view)> viewHook;

    // Steps to the next view that is switched on (wrapping to 0 after 5).
    void NextView();
    // Shows a view at once (views switched off too), without the view hook.
    void SetView(int view);
    // The view shown.
    int CurrentView() const { return view_; }
    // Follows another vehicle from now on.
    void SetTarget(CarController* car);
    // Third-person distance and height.
    void SetOffset(float newDistance, float newHeight);
    // Puts the camera where its view wants it at once (no easing).
    void Snap() { snap_ = true; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    static void Describe(FieldTable<CarCamera>& t);

private:
    void PlaceFixedPoint(const Vec3& pos, const Vec3& fwd);
    int view_ = ThirdPerson;
    float autoTimer_ = 0.0f;
    float orbit_ = 0.0f;
    Vec3 fixedPoint_{0.0f};
    bool fixedPlaced_ = false;
    bool snap_ = true;
};

}  // namespace eng
