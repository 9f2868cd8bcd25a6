/*
 * Simulates a car or quad bike on Bullet's raycast vehicle. PrePhysicsStep builds that vehicle
 * when the body is ready, takes its inputs from the player or from SetDriveInput under external
 * control, and sets force, brake and steering per wheel. Update retries a missing body or world
 * and runs the engine sound, and LateUpdate copies the wheel poses to scene objects. The Bullet
 * vehicle points at the chassis and sits in the world's action list, so DropVehicle has to run
 * before either goes away.
 */
#include "engine/kit/vehicles/CarController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/kit/vehicles/VehicleRaycaster.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace eng {
namespace {

// The front pair comes first. Later code takes index 0 and 1 as the front wheels for steering,
// drive and handbrake, so the order matters here and in wheelPositions.
const std::vector<Vec3>& CarWheels() {
    static const std::vector<Vec3> w{
        {-0.8f, 0.58f, 1.35f}, {0.8f, 0.58f, 1.35f}, {-0.8f, 0.58f, -1.3f}, {0.8f, 0.58f, -1.3f}};
    return w;
}
const std::vector<Vec3>& QuadWheels() {
    static const std::vector<Vec3> w{
        {-0.5f, 0.5f, 0.62f}, {0.5f, 0.5f, 0.62f}, {-0.5f, 0.5f, -0.58f}, {0.5f, 0.5f, -0.58f}};
    return w;
}

// Replaces only a field still at the car's default. A scene value that equals that default cannot
// be told apart and is swapped as well.
template <class T>
void SwapDefault(T& field, const T& carValue, const T& quadValue) {
    if (field == carValue) field = quadValue;
}

}  // namespace

// Bullet's vehicle, resting while its chassis sleeps: a parked car casts no wheel rays.
class ParkableVehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        if (getRigidBody()->isActive()) btRaycastVehicle::updateAction(world, dt);
    }
};

struct CarController::NativeVehicle {
    // Declared before the vehicle, which keeps a pointer to it: members are destroyed in reverse
    // order, so the vehicle goes first.
    std::optional<VehicleRaycaster> raycaster;
    std::optional<ParkableVehicle> vehicle;
};

CarController::CarController() {
    wheelPositions = CarWheels();
}

CarController::~CarController() {
    // The vehicle is taken out through physics_, so it goes before the listener. After OnDestroy
    // both steps find nothing left to do.
    DropVehicle();
    if (physics_) physics_->RemoveStepListener(this);
}

void CarController::ApplyQuadBikeDefaults() {
    // A temporary controller supplies the car defaults to compare with, so they need no second
    // list here. Its Awake never runs, so it does not attach to anything.
    CarController car;
    SwapDefault(wheelPositions, car.wheelPositions, QuadWheels());
    SwapDefault(wheelRadius, car.wheelRadius, 0.3f);
    SwapDefault(suspensionRestLength, car.suspensionRestLength, 0.25f);
    SwapDefault(suspensionStiffness, car.suspensionStiffness, 35.0f);
    SwapDefault(motorForce, car.motorForce, 1400.0f);
    SwapDefault(brakeForce, car.brakeForce, 800.0f);
    SwapDefault(handbrakeForce, car.handbrakeForce, 1200.0f);
    SwapDefault(maxSteerAngle, car.maxSteerAngle, 30.0f);
    SwapDefault(maxSpeed, car.maxSpeed, 80.0f);
    SwapDefault(maxReverseSpeed, car.maxReverseSpeed, 15.0f);
    SwapDefault(centerOfMass, car.centerOfMass, Vec3(0.0f, 0.25f, 0.0f));
    SwapDefault(maxSuspensionForce, car.maxSuspensionForce, 10000.0f);
}

void CarController::Awake() {
    // Must come before Attach, which hands centerOfMass on to the body.
    if (quadBike) ApplyQuadBikeDefaults();
    if (!engineSound) engineSound = GetObject().GetComponent<AudioSource>();
    Attach();
}

void CarController::Attach() {
    // Each half is done only while missing, so Update can call this again until both the body and
    // the physics world are there.
    if (!body_) {
        RigidBody* rb = GetObject().GetComponent<RigidBody>();
        if (!rb) return;
        body_ = rb;
        // A centre of mass the scene gave the body wins; otherwise the vehicle's low one.
        if (rb->centerOfMass == Vec3(0.0f)) rb->centerOfMass = centerOfMass;
    }
    if (!physics_)
        if ((physics_ = PhysicsWorld::Instance())) physics_->AddStepListener(this);
}

void CarController::OnDestroy() {
    // DropVehicle needs physics_ to take the vehicle out of the world, so the pointer is cleared
    // last.
    DropVehicle();
    if (physics_) physics_->RemoveStepListener(this);
    physics_ = nullptr;
}

void CarController::OnBodyRemoved(RigidBody& body) {
    // The vehicle refers to this body's Bullet object. PrePhysicsStep builds a new one once the
    // body has a native object again.
    if (&body == body_.Get()) DropVehicle();
}

void CarController::OnPhysicsWorldDestroyed() {
    // Update finds physics_ empty afterwards and attaches to the next world when there is one.
    DropVehicle();
    physics_ = nullptr;
}

// Needs a body with a native object and a physics world. PrePhysicsStep checks the body before
// calling this.
void CarController::BuildVehicle() {
    RigidBody* rb = body_.Get();
    btRigidBody* chassis = rb->Native();
    btDiscreteDynamicsWorld* world = physics_->Native();
    if (!native_) native_ = std::make_unique<NativeVehicle>();
    raycaster_ = &native_->raycaster.emplace(world, chassis, &physics_->StepRays());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    // Bullet takes the travel in centimetres, so a rest length of 0.25 m becomes 25.
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.0f;
    tuning.m_frictionSlip = tyreGrip;
    tuning.m_maxSuspensionForce = maxSuspensionForce;
    vehicle_ = &native_->vehicle.emplace(tuning, chassis, raycaster_);
    wheelsPosed_ = false;
    // Axis numbers for right, up and forward: x, y and z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    Vec3 com = rb->centerOfMass;
    if (wheelPositions.size() < 3) {
        LogWarning("CarController on " + GetObject().Path() + " has " + std::to_string(wheelPositions.size()) +
                   " wheel positions (needs 3 or more): using the " + (quadBike ? "quad bike's" : "car's"));
        wheelPositions = quadBike ? QuadWheels() : CarWheels();
    }
    // 0 drives the rear wheels, 1 the front and 2 all of them. Other values fall back to the rear.
    if (driveWheels < 0 || driveWheels > 2) driveWheels = 0;
    for (size_t i = 0; i < wheelPositions.size(); ++i) {
        // Bullet places wheels relative to the centre of mass, while wheelPositions counts from
        // the car's origin: a quad wheel at height 0.5 with the centre at 0.25 is added at 0.25.
        // The two directions are the suspension's, downwards, and the axle's.
        btWheelInfo& w = vehicle_->addWheel(ToBt(wheelPositions[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            suspensionRestLength, wheelRadius, tuning, i < 2);
        w.m_rollInfluence = rollInfluence;
    }
    // Asleep only when at rest: Bullet's own thresholds would stop a car creeping at 2.5 km/h.
    // (A car standing on its springs reads g*dt = 0.16 m/s upwards at the end of a step.)
    chassis->setSleepingThresholds(0.3f, 0.2f);
    world->addAction(vehicle_);
}

void CarController::DropVehicle() {
    // The world keeps a pointer to the action, so it is removed before the vehicle is destroyed.
    // The raycaster goes last because the vehicle uses it.
    if (vehicle_ && physics_) physics_->Native()->removeAction(vehicle_);
    if (native_) {
        native_->vehicle.reset();
        native_->raycaster.reset();
    }
    vehicle_ = nullptr;
    raycaster_ = nullptr;
}

void CarController::EngineOn() {
    engineRunning = true;
}

void CarController::EngineOff() {
    // Ends the drive force and the sound only. Brakes and steering still work.
    engineRunning = false;
}

void CarController::SetEngineSoundVolumes(float idle, float min, float max) {
    idleVolume = idle;
    minVolume = min;
    maxVolume = max;
}

void CarController::SetDriveInput(float throttle, float steer, bool handbrake) {
    // The values stay until the next call, so a driver that decides only every few frames keeps
    // its last inputs.
    externalThrottle_ = std::clamp(throttle, -1.0f, 1.0f);
    externalSteer_ = std::clamp(steer, -1.0f, 1.0f);
    externalHandbrake_ = handbrake;
}

void CarController::SetExternalControl(bool on) {
    external_ = on;
    if (!on) SetDriveInput(0.0f, 0.0f, false);
}

void CarController::PrePhysicsStep(float dt) {
    RigidBody* rb = body_.Get();
    if (!rb || !rb->Native() || !GetObject().ActiveInHierarchy()) {
        // An inactive object gives up its vehicle, and the first step after it is active again
        // builds a fresh one.
        if (vehicle_) DropVehicle();
        return;
    }
    if (!vehicle_) BuildVehicle();
    btRigidBody* chassis = rb->Native();
    // A car somebody drives never sleeps; one nobody drives may, once it has come to rest (it
    // wakes when something hits or moves it, or when somebody takes the wheel).
    if (IsActiveAndEnabled()) {
        if (chassis->getActivationState() != DISABLE_DEACTIVATION)
            chassis->forceActivationState(DISABLE_DEACTIVATION);
    } else if (chassis->getActivationState() == DISABLE_DEACTIVATION) {
        // Bullet's plain state setter ignores changes while deactivation is disabled, so the state
        // has to be forced. The timer restarts so the car does not doze off on old rest time.
        chassis->forceActivationState(ACTIVE_TAG);
        chassis->setDeactivationTime(0.0f);
    }

    float throttle = 0.0f, steer = 0.0f;
    bool handbrake = false;
    // With the component disabled the inputs stay zero, but the step still runs, so the car rolls
    // and rests on its springs.
    if (IsActiveAndEnabled()) {
        if (external_) {
            throttle = externalThrottle_;
            steer = externalSteer_;
            handbrake = externalHandbrake_;
        } else {
            throttle = Input::Throttle();
            steer = Input::Steer();
            handbrake = Input::Held(Action::Handbrake);
        }
    }
    throttleUsed_ = throttle;

    float speed = ForwardSpeedKmh();
    float engine = 0.0f, brake = 0.0f;
    // The pedal means brake or drive depending on which way the car rolls. At 20 km/h a throttle
    // of -0.5 brakes with half of brakeForce. At 1 km/h or less it drives backwards with 0.6 * 0.5
    // of motorForce, until maxReverseSpeed.
    if (throttle > 0.0f) {
        if (speed < -1.0f)
            brake = brakeForce * throttle;  // rolling back: brake first
        else if (engineRunning && speed < maxSpeed)
            engine = motorForce * throttle;
    } else if (throttle < 0.0f) {
        if (speed > 1.0f)
            brake = brakeForce * -throttle;
        else if (engineRunning && -speed < maxReverseSpeed)
            engine = 0.6f * motorForce * throttle;  // reverse
    }

    // Steering eases towards the input; less lock at speed.
    float speedShare = std::clamp(std::abs(speed) / std::max(maxSpeed, 1.0f), 0.0f, 1.0f);
    // At half of maxSpeed with highSpeedSteer at 0.4, the lock is 1 - 0.6 * 0.5 = 70% of the full
    // angle.
    float lock = glm::radians(maxSteerAngle) * (1.0f - (1.0f - highSpeedSteer) * speedShare);
    float target = steer * lock;
    float step = steerSpeed * dt;
    // The wheels turn by at most steerSpeed * dt radians a step, so a sudden input is spread over
    // several steps.
    steer_ += std::clamp(target - steer_, -step, step);

    int n = vehicle_->getNumWheels();
    int driven = 0;
    // Counted first so the engine force can be shared out: 1400 over two driven wheels is 700
    // each, and the total does not depend on how many are driven.
    for (int i = 0; i < n; ++i) driven += (driveWheels == 2 || (driveWheels == 1) == (i < 2)) ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        bool front = i < 2;
        bool isDriven = driveWheels == 2 || (driveWheels == 1) == front;
        vehicle_->applyEngineForce(isDriven && driven ? engine / static_cast<float>(driven) : 0.0f, i);
        float b = brake;
        // The stronger of the two brakes counts, not their sum, and the handbrake acts on the rear
        // wheels only.
        if (handbrake && !front) b = std::max(b, handbrakeForce);
        // Bullet takes the brake as the largest rolling impulse per step.
        vehicle_->setBrake(b * dt, i);
        // Rear wheels held by the handbrake get no drive, while driven front wheels still pull.
        if (handbrake && !front) vehicle_->applyEngineForce(0.0f, i);
        vehicle_->setSteeringValue(front ? steer_ : 0.0f, i);
    }
}

float CarController::SpeedKmh() const {
    RigidBody* rb = body_.Get();
    if (!rb) return 0.0f;
    // Over the ground: the suspension's push along the car's up axis is left out (Bullet applies
    // it after integrating, so a car at rest reads g*dt upwards between steps).
    Vec3 v = rb->Velocity();
    Vec3 up = GetObject().Up();
    return glm::length(v - up * glm::dot(v, up)) * 3.6f;
}

float CarController::ForwardSpeedKmh() const {
    RigidBody* rb = body_.Get();
    // Signed, negative when rolling backwards, which is how PrePhysicsStep chooses between braking
    // and driving. The factor turns m/s into km/h.
    return rb ? glm::dot(rb->Velocity(), GetObject().Forward()) * 3.6f : 0.0f;
}

float CarController::SteerAngle() const {
    return glm::degrees(steer_);
}

int CarController::WheelsOnGround() const {
    // Without a Bullet vehicle no wheel counts as touching the ground. Otherwise the flags come
    // from the wheel rays of the last step that cast them.
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

void CarController::Update() {
    if (!physics_ || !body_) Attach();
    UpdateSound();
}

void CarController::UpdateSound() {
    float share = std::clamp(SpeedKmh() / std::max(maxSpeed, 1.0f), 0.0f, 1.0f);
    if (!engineRunning) {
        soundVolume_ = 0.0f;
    } else if (share < 0.02f && std::abs(throttleUsed_) < 0.05f) {
        soundVolume_ = idleVolume;
    } else {
        // Revving on the spot is heard too: full throttle counts as at least 0.3 of top speed. At
        // half speed and full throttle, with volumes from 0.2 to 1.0, the result is 0.2 + 0.8 *
        // 0.5 = 0.6.
        soundVolume_ = minVolume + (maxVolume - minVolume) * std::max(share, std::abs(throttleUsed_) * 0.3f);
    }
    soundPitch_ = minPitch + (maxPitch - minPitch) * share;
    AudioSource* src = engineSound.Get();
    if (!src) return;
    src->volume = soundVolume_;
    src->pitch = soundPitch_;
    if (engineRunning && soundVolume_ > 0.0f) {
        // Started only when silent, since calling Play every frame could begin the loop again and
        // again.
        if (!src->IsPlaying()) {
            src->loop = true;
            src->Play();
        }
    } else if (src->IsPlaying()) {
        src->Pause();
    }
}

void CarController::LateUpdate() {
    if (!vehicle_ || wheelObjects.Length() == 0 || !poseWheels_) return;
    // A parked chassis asleep in Bullet has not moved since its wheels were last posed.
    if (const RigidBody* rb = body_.Get(); rb && rb->Native() && !rb->Native()->isActive() && wheelsPosed_) return;
    wheelsPosed_ = true;
    // Spare wheels or spare objects are left alone when the two counts differ.
    int n = std::min(vehicle_->getNumWheels(), wheelObjects.Length());
    for (int i = 0; i < n; ++i) {
        Object* w = wheelObjects[i].Get();
        if (!w) continue;
        // Bullet's pose update clears the wheel's contact flag, which only the next step's ray
        // sets again: keep it, so WheelsOnGround() still answers between steps.
        btWheelInfo& info = vehicle_->getWheelInfo(i);
        const bool inContact = info.m_raycastInfo.m_isInContact;
        vehicle_->updateWheelTransform(i, true);
        info.m_raycastInfo.m_isInContact = inContact;
        const btTransform& t = info.m_worldTransform;
        btQuaternion q = t.getRotation();
        w->SetPosition(Vec3(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()));
        // The engine's quaternion takes w first.
        w->SetRotation(Quat(q.w(), q.x(), q.y(), q.z()));
    }
}

// Wheel, suspension and grip settings are read when BuildVehicle runs, so a later change shows
// only after a rebuild. Forces, speeds and steering limits are read every step and act at once.
void CarController::Describe(FieldTable<CarController>& t) {
    t.Field("quadBike", &CarController::quadBike);
    t.Field("wheelPositions", &CarController::wheelPositions);
    t.Field("wheelRadius", &CarController::wheelRadius);
    t.Field("suspensionRestLength", &CarController::suspensionRestLength);
    t.Field("suspensionStiffness", &CarController::suspensionStiffness);
    t.Field("suspensionDamping", &CarController::suspensionDamping);
    t.Field("suspensionCompression", &CarController::suspensionCompression);
    t.Field("maxSuspensionForce", &CarController::maxSuspensionForce);
    t.Field("tyreGrip", &CarController::tyreGrip);
    t.Field("rollInfluence", &CarController::rollInfluence);
    t.Field("motorForce", &CarController::motorForce);
    t.Field("brakeForce", &CarController::brakeForce);
    t.Field("handbrakeForce", &CarController::handbrakeForce);
    t.Field("maxSteerAngle", &CarController::maxSteerAngle);
    t.Field("highSpeedSteer", &CarController::highSpeedSteer);
    t.Field("steerSpeed", &CarController::steerSpeed);
    t.Field("maxSpeed", &CarController::maxSpeed);
    t.Field("maxReverseSpeed", &CarController::maxReverseSpeed);
    t.Field("driveWheels", &CarController::driveWheels);
    t.Field("centerOfMass", &CarController::centerOfMass);
    t.Field("engineRunning", &CarController::engineRunning);
    t.Field("idleVolume", &CarController::idleVolume);
    t.Field("minVolume", &CarController::minVolume);
    t.Field("maxVolume", &CarController::maxVolume);
    t.Field("minPitch", &CarController::minPitch);
    t.Field("maxPitch", &CarController::maxPitch);
    t.Field("engineSound", &CarController::engineSound);
    t.Field("wheelObjects", &CarController::wheelObjects);
    // Read-only in effect: the empty setter drops whatever is written.
    t.Property(
        "speedKmh", [](CarController& c) { return c.SpeedKmh(); }, [](CarController&, float) {});
    t.Method("EngineOn", &CarController::EngineOn);
    t.Method("EngineOff", &CarController::EngineOff);
}

}  // namespace eng
