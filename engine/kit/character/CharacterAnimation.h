#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

template <class T>
class FieldTable;
class Animator;
class CharacterController;
class Health;
class Object;

// Plays a character's locomotion clips on its Animator from the way it moves: "idle", "walk" or
// "run" by its speed over the ground, "jump" from the take-off until it lands, and "fall" when it
// drops fast or stays off the ground long (off a height), cross-fading between them. The walk and run play faster or
// slower with the speed so the feet keep pace with the ground. With a CharacterController on the object it reads the
// controller; without one (a walker moved by a route follower or a path) it measures how far the object moved since the
// last frame and takes it to be on the ground. Clips others play (a punch, a hit, sitting) are left to finish: it takes
// over again once the animator is back on a locomotion clip. While the animator's bool `downParameter` is set (knocked
// down), or the character's Health is dead, it changes nothing.
class CharacterAnimation : public Component {
public:
    // The locomotion states, each played by the clip of the same name.
    enum class Move { Idle, Walk, Run, Jump, Fall };

    Ref<Animator> animator;             // the object's own (or its child's) when not set
    float idleSpeed = 0.2f;             // m/s over the ground below which it stands
    float runSpeed = 0.0f;              // m/s from which it runs; 0: halfway between the controller's
                                        // walk and run speeds (4 without a controller)
    float walkClipSpeed = 2.5f;         // ground speed the walk clip was made for (feet keep pace)
    float runClipSpeed = 6.0f;          // likewise the run clip
    float riseSpeed = 0.5f;             // m/s upwards, off the ground: jumping
    float fallSpeed = 7.0f;             // m/s downwards, off the ground: falling (a jump lands slower)
    float airTime = 1.5f;               // seconds off the ground before it falls anyway (a jump is shorter)
    float fadeSeconds = 0.2f;           // cross-fade between locomotion clips
    std::string downParameter = "die";  // animator bool that means lying down (empty: none)

    // The state for a character moving so: speed over the ground (m/s), standing on something,
    // vertical speed (m/s, up positive), seconds since it left the ground, in a jump it has not
    // landed from yet. `run` is the run speed.
    Move Choose(float groundSpeed, bool grounded, float verticalSpeed, float airborneSeconds, bool jumping,
                float run) const;
    // "idle", "walk", "run", "jump", "fall".
    static const char* ClipName(Move m);
    // True for the clip names of the locomotion states.
    static bool IsLocomotion(std::string_view clip);
    // The state it last played.
    Move Current() const { return current_; }
    // The run speed in use (the field, or the one it derives from the controller).
    float RunThreshold() const;

    // Plays `clip` once on the character's animator (on `character` or a child) and goes back to
    // the clip that was playing; nothing when there is no animator or it has no such clip. Returns
    // true when it played. For the blows, hits and boarding of other scripts.
    static bool PlayReaction(Object& character, std::string_view clip);

    void OnEnable() override;
    void Start() override;
    void Update() override;

    static void Describe(FieldTable<CharacterAnimation>& t);

private:
    Animator* FindAnimator();
    bool Down(const Animator& a) const;

    Ref<CharacterController> controller_;
    Ref<Health> health_;
    Move current_ = Move::Idle;
    Vec3 lastPosition_{0.0f};
    bool haveLast_ = false;
    float measuredSpeed_ = 0.0f;  // smoothed speed over the ground, without a controller
    float airborne_ = 0.0f;
};

}  // namespace eng
