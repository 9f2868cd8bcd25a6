#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {
class AudioSource;
class CarController;
class Crowd;
class Object;
class TrafficSystem;
}  // namespace eng

// The living city around the player: sets the traffic groups below `Traffic` and the pedestrian
// crowd to the density in force (CityDensity), dresses every car the traffic groups build as a
// full car (one of `carModels` with its windows and turning wheels, brake lights, engine sound and a horn
// that honks at the player), and tells traffic and crowd each frame where the player is, which
// vehicle has its siren on and which one may drive onto a pavement.
class CityLife : public eng::Component {
public:
    eng::Ref<eng::Object> Traffic;         // parent of the traffic groups
    eng::Ref<eng::Crowd> Crowd;            // the pavements' pedestrians (optional)
    std::vector<std::string> carModels;    // bodies, given out in turn
    std::vector<std::string> glassModels;  // the windows of each body (parallel; empty: none)
    // A simpler model of each body (parallel; empty: none), drawn from `lodDistance` on with its
    // wheels and windows in it: the turning wheels and the see-through glass stop there.
    std::vector<std::string> lodModels;
    float lodDistance = 60.0f;
    std::vector<std::string> wheelNodes;   // the models' wheel nodes, front left, front right, rear
                                           // left, rear right: drawn turning (empty: part of the body)
    std::vector<eng::Vec3> wheelPoints;    // each body's four wheel points for the car controller, in the
                                           // order of wheelNodes (empty: the controller's own)
    std::vector<float> wheelRadii;         // each body's tyre radius (empty: the controller's own)
    float drawDistance = 240.0f;           // of a spawned car's renderers
    float engineHearing = 55.0f;           // metres from the focus within which a spawned car's engine sounds

    // The vehicle the player drives (car or quad bike), or nullptr on foot.
    static eng::Object* DrivenVehicle();
    // Cars dressed since the scene started.
    int Dressed() const { return dressed_; }
    // Spawned cars whose engine sound is on (near enough to be heard).
    int EnginesSounding() const;
    // Gives a bare traffic car its model, lights, sounds and horn.
    void Dress(eng::Object& car);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(eng::FieldTable<CityLife>& t);

private:
    struct Engine {
        eng::Ref<eng::CarController> car;
        eng::Ref<eng::AudioSource> sound;
        bool on = true;
    };
    void Groups(eng::Object& o);
    void HearEngines(const eng::Object* focus);
    std::vector<eng::TrafficSystem*> groups_;
    std::vector<Engine> engines_;                // of the dressed cars: far ones hold no voice of the mixer
    static inline CityLife* dresser_ = nullptr;  // the one the traffic's spawn hook calls
    int dressed_ = 0;
};
