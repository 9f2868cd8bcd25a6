#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

namespace eng {
class Animator;
class Object;
}  // namespace eng

// On a walker a car can knock down: once his animator's `parameter` ("die") turns true he goes
// down and stays down. His rigid body, if he has one, carries the push of the hit and slides to
// rest with him on it; the model tips over along the way the hit threw him and lies on the
// ground, playing the animator's `fallClip` on the way when the animator has that clip. It sets
// nothing on the animator or the walker's route: whoever knocked him down does that.
class KnockDown : public eng::Component {
public:
    eng::Ref<eng::Object> model;    // the part that tips over (a child holding the mesh)
    std::string parameter = "die";  // the animator bool that means he is down
    std::string fallClip = "fall";  // played as he goes down, when the animator has it
    float fallSeconds = 0.5f;       // time the tip-over takes (scaled time)
    float slideDrag = 2.5f;         // how fast a thrown body slows along the ground: each frame its
                                    // ground speed *= 1 / (1 + slideDrag * dt)
    float maxRise = 2.0f;           // m/s: the most the hit may lift him (a bonnet scoops, it does not launch)

    void Awake() override;
    void Update() override;

    // He has gone down (and stays so).
    bool Down() const { return down_; }
    // 0 standing .. 1 lying flat.
    float Fallen() const { return weight_; }
    // The animator had the fall clip and played it.
    bool PlayedFallClip() const { return clip_; }
    // The horizontal world direction he falls towards.
    eng::Vec3 FallDirection() const { return direction_; }

    static void Describe(eng::FieldTable<KnockDown>& t);

private:
    void StartFall();
    void AimFall();
    void Pose();
    void Slide();

    bool down_ = false;
    bool clip_ = false;  // the animator played the fall clip
    float weight_ = 0.0f;
    eng::Vec3 direction_{0.0f, 0.0f, -1.0f};
    eng::Transform rest_;               // the model's pose when standing
    eng::Ref<eng::Animator> animator_;  // the walker's, found on first need (watched every frame)
};
