/*
 * Fits out traffic cars as they spawn and steers traffic, crowd and engine sounds by where the
 * player is. Awake gathers the traffic groups, sets the densities and installs a static spawn
 * hook; each spawned car then reaches Dress through `dresser_`, which gives it renderers, lamps,
 * sounds and a horn zone and records its engine in `engines_`. Update finds the focus and the
 * driven vehicle each frame, passes them to the groups and the crowd, and lets HearEngines switch
 * the recorded engines on and off by distance.
 */
#include "game/world/CityLife.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/kit/vehicles/CarController.h"
#include "engine/kit/vehicles/TrafficSystem.h"
#include "engine/kit/world/Crowd.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/CityDensity.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/VehicleEntry.h"
#include "game/gameplay/VehicleParts.h"
#include "game/world/TrafficCarHorn.h"

using eng::Object;
using eng::Vec3;
using eng::Vec4;

namespace {
const Vec4 kRed(1.0f, 0.1f, 0.08f, 1.0f);

// Builds one glowing box under `parent`, with `at` in the parent's space. Returns the renderer so
// that the caller can still set its draw distance.
eng::MeshRenderer* Lamp(eng::World& world, Object& parent, const char* name, const Vec3& at, const Vec3& size,
                        const Vec4& c) {
    Object* o = world.CreateObject(name, &parent);
    o->local.position = at;
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->shape = "box";
    r->size = size;
    r->color = c;
    r->emissive = c;
    r->emissiveOn = true;
    r->castShadow = false;
    return r;
}
}  // namespace

// The bike flag is tested first, so it decides when both flags are set. The result can be null
// even with a flag set, if the reference is empty.
Object* CityLife::DrivenVehicle() {
    if (VehicleEntry::isDrivingBike) return VehicleEntry::CurrentQaurd.Get();
    if (VehicleEntry::isDriving) return VehicleEntry::currentCar.Get();
    return nullptr;
}

// Walks the whole tree below `o`, depth first, and does not look at a component on `o` itself.
// Groups nested under other groups are found too. The pointers kept are raw, so the groups have to
// outlive their use in Update.
void CityLife::Groups(Object& o) {
    for (auto& ch : o.Children()) {
        if (auto* t = ch->GetComponent<eng::TrafficSystem>()) groups_.push_back(t);
        Groups(*ch);
    }
}

void CityLife::Awake() {
    const int memory = eng::Device::SystemMemoryMB();
    if (Object* t = Traffic.Get()) Groups(*t);
    // Densities are worked out from the device's memory and set here once; Update does not touch
    // them again.
    const float traffic = CityDensity::Share(CityDensity::Traffic(memory));
    for (eng::TrafficSystem* g : groups_) g->density = traffic;
    if (eng::Crowd* c = Crowd.Get()) c->density = CityDensity::Share(CityDensity::Crowd(memory));
    // The hook captures nothing and finds its target through this static, so the CityLife that
    // woke last dresses the cars.
    dresser_ = this;
    eng::TrafficSystem::onCarSpawned = [](Object& car) {
        if (dresser_) dresser_->Dress(car);
    };
}

void CityLife::OnDestroy() {
    // Only its own: a scene loaded meanwhile may have put its CityLife in already.
    if (dresser_ != this) return;
    dresser_ = nullptr;
    eng::TrafficSystem::onCarSpawned = nullptr;
}

void CityLife::Dress(Object& car) {
    eng::World& world = car.GetWorld();
    // Counts every car, even when there are no models to give out. With three models, the cars
    // numbered 0, 1, 2, 3 get models 0, 1, 2, 0.
    const int k = dressed_++;
    if (!carModels.empty()) {
        const size_t m = static_cast<size_t>(k) % carModels.size();
        Object* body = world.CreateObject("Body", &car);
        auto* r = body->AddComponent<eng::MeshRenderer>();
        r->mesh = carModels[m];
        r->color = Vec4(1.0f);
        r->drawDistance = drawDistance;
        // Past the LOD distance the body's simpler model has the wheels and windows in it.
        const bool lod = m < lodModels.size() && !lodModels[m].empty() && lodDistance > 0.0f;
        // Separate wheels and glass must end where the simpler body begins, or they would be drawn
        // on top of its own. With the default distances that is 60 with a simpler model and 240
        // without one.
        const float partsDistance = lod ? std::min(drawDistance, lodDistance) : drawDistance;
        if (lod) {
            r->lodMesh = lodModels[m];
            r->lodDistance = lodDistance;
        }
        auto* cc = car.GetComponent<eng::CarController>();
        // The points lie in one flat list, four to a body. For m = 1 the list needs at least 8
        // entries and entries 4 to 7 are taken; a shorter list leaves the controller's own points
        // in place.
        if (cc && wheelPoints.size() >= 4 * (m + 1))
            cc->wheelPositions.assign(wheelPoints.begin() + static_cast<std::ptrdiff_t>(4 * m),
                                      wheelPoints.begin() + static_cast<std::ptrdiff_t>(4 * m + 4));
        if (cc && m < wheelRadii.size()) cc->wheelRadius = wheelRadii[m];
        // Only a full set of four nodes is split off. Without it, or without a controller to turn
        // the wheels, they stay part of the body mesh.
        if (wheelNodes.size() == 4 && cc) {
            // The wheels as objects of their own, turned and steered by the controller.
            static const char* const kWheels[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
            cc->wheelObjects.Resize(4);
            for (int w = 0; w < 4; ++w) {
                const std::string& node = wheelNodes[static_cast<size_t>(w)];
                // The body skips the nodes that get objects of their own, otherwise each wheel
                // would be drawn twice, once of them not turning. The list is comma-separated with
                // no leading comma.
                r->excludeNodes += (w ? "," : "") + node;
                Object* wheel = world.CreateObject(kWheels[w], &car);
                auto* wr = wheel->AddComponent<eng::MeshRenderer>();
                // The same model as the body, narrowed to the one wheel node by the next line.
                wr->mesh = carModels[m];
                wr->node = node;
                wr->color = Vec4(1.0f);
                wr->castShadow = false;
                wr->drawDistance = partsDistance;
                // The slot number ties the wheel to its point in wheelPositions, so both lists
                // have to keep the order front left, front right, rear left, rear right.
                cc->wheelObjects[w] = wheel;
            }
        }
        if (m < glassModels.size() && !glassModels[m].empty()) {
            Object* glass = world.CreateObject("Glass", &car);
            auto* g = glass->AddComponent<eng::MeshRenderer>();
            g->mesh = glassModels[m];
            g->color = Vec4(1.0f, 1.0f, 1.0f, 0.98f);
            g->castShadow = false;
            g->drawDistance = partsDistance;
        }
    }
    // Brake lamps, shown by the AI driver while it brakes or stands (the model has its own head lamps).
    Object* brake = world.CreateObject("BrakeLights", &car);
    Lamp(world, *brake, "L", Vec3(-0.68f, 0.8f, -2.18f), Vec3(0.35f, 0.14f, 0.05f), kRed)->drawDistance = drawDistance;
    Lamp(world, *brake, "R", Vec3(0.68f, 0.8f, -2.18f), Vec3(0.35f, 0.14f, 0.05f), kRed)->drawDistance = drawDistance;
    // Both lamps hang under this one object, so a single switch shows or hides the pair. It starts
    // hidden.
    brake->SetActive(false);

    // Engine sound, quieter than the player's.
    auto* engine = car.AddComponent<eng::AudioSource>();
    engine->clip = "engine";
    engine->loop = true;
    engine->spatial = true;
    // Starts at zero; the levels for the running engine are given to the controller below.
    engine->volume = 0.0f;
    engine->minDistance = 3.0f;
    engine->maxDistance = 40.0f;
    if (auto* cc = car.GetComponent<eng::CarController>()) {
        cc->engineSound = engine;
        cc->SetEngineSoundVolumes(0.12f, 0.08f, 0.4f);
        // Recorded as on, because the controller has just been given the source. If the car is far
        // away, the next HearEngines takes it back. A car without a controller is not recorded, so
        // HearEngines never handles its source.
        engines_.push_back({cc, engine, true});
    }

    // The horn: honks at the player's vehicles pulling up close.
    Object* zone = world.CreateObject("HornZone", &car);
    auto* box = zone->AddComponent<eng::BoxCollider>();
    // With the centre raised by 1.5, the box reaches from the car's origin up to 3, and extends 3
    // to each side and 5 to the front and back.
    box->size = Vec3(6.0f, 3.0f, 10.0f);
    box->center = Vec3(0.0f, 1.5f, 0.0f);
    // A trigger only reports contact, so the zone does not push other vehicles away.
    box->isTrigger = true;
    auto* horn = zone->AddComponent<eng::AudioSource>();
    horn->clip = "horn";
    horn->spatial = true;
    horn->minDistance = 4.0f;
    horn->maxDistance = 60.0f;
    zone->AddComponent<TrafficCarHorn>()->Horn = horn;
}

int CityLife::EnginesSounding() const {
    int n = 0;
    for (const Engine& e : engines_) n += e.on ? 1 : 0;
    return n;
}

// Compares each engine's wanted state with its stored one and acts only on a change. Without a
// focus the wanted state is off for all, so engines that were sounding are stopped.
void CityLife::HearEngines(const Object* focus) {
    const Vec3 at = focus ? focus->Position() : Vec3(0.0f);
    for (Engine& e : engines_) {
        eng::CarController* car = e.car.Get();
        eng::AudioSource* sound = e.sound.Get();
        // The references may have emptied since the car was dressed; such entries stay in the list
        // and are passed over.
        if (!car || !sound) continue;
        // An inactive car that is still marked on goes through the distance test below, so that
        // its sound can be released.
        if (!e.on && !car->GetObject().ActiveInHierarchy()) continue;  // parked out of the world, silent
        const Vec3 p = car->GetObject().Position();
        // Measured on the ground plane, so the height of the camera does not count. With the
        // default of 55, a silent engine starts below 55 and a sounding one stops at 65; at 60
        // either keeps its state.
        const float d = glm::length(eng::Vec2(p.x - at.x, p.z - at.z));
        // A little hysteresis, so a car at the edge does not start and stop its sound every frame.
        const bool on = focus && (e.on ? d < engineHearing + 10.0f : d < engineHearing);
        if (on == e.on) continue;
        e.on = on;
        if (on) {
            car->engineSound = sound;  // the controller starts it
        } else {
            // The controller loses the source before it is stopped, so it no longer has it to
            // start again.
            car->engineSound = nullptr;
            sound->Stop();
        }
    }
}

void CityLife::Update() {
    // Where the player looks from: the camera that renders, else the on-foot character.
    Object* focus = nullptr;
    if (eng::Camera* cam = eng::Camera::Main()) focus = &cam->GetObject();
    if (!focus)
        if (GameManager* gm = GameManager::Instance.Get()) focus = gm->Thirdperson.Get();
    Object* driven = DrivenVehicle();
    Object* siren = nullptr;
    // The siren counts as on while the vehicle's siren lights object is active, which is what
    // DriveExitSys switches. Without such a child, no siren is reported.
    if (driven)
        if (Object* lights = driven->ChildAt(CarPart::SirenLights); lights && lights->ActiveSelf()) siren = driven;
    for (eng::TrafficSystem* g : groups_) {
        // Both are written every frame, nulls included, so a siren that went off or a vehicle that
        // was left does not linger in the groups.
        g->focus = focus;
        g->sirenCar = siren;
    }
    HearEngines(focus);
    if (eng::Crowd* c = Crowd.Get()) {
        c->focus = focus;
        c->danger = driven;
    }
}

void CityLife::Describe(eng::FieldTable<CityLife>& t) {
    t.Field("Traffic", &CityLife::Traffic);
    t.Field("Crowd", &CityLife::Crowd);
    t.Field("carModels", &CityLife::carModels);
    t.Field("glassModels", &CityLife::glassModels);
    t.Field("wheelNodes", &CityLife::wheelNodes);
    t.Field("wheelPoints", &CityLife::wheelPoints);
    t.Field("wheelRadii", &CityLife::wheelRadii);
    t.Field("drawDistance", &CityLife::drawDistance);
    t.Field("lodModels", &CityLife::lodModels);
    t.Field("lodDistance", &CityLife::lodDistance);
    t.Field("engineHearing", &CityLife::engineHearing);
}
