// The engine modules this build carries: their types and their per-frame systems, in the order
// the frame calls them (store, UI input, physics, sound).
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Device.h"
#include "engine/core/TimeTypes.h"
#include "engine/kit/ads/AdNetwork.h"
#include "engine/kit/ads/AdsTypes.h"
#include "engine/kit/anim/AnimKitTypes.h"
#include "engine/kit/character/CharacterKitTypes.h"
#include "engine/kit/flight/FlightKitTypes.h"
#include "engine/kit/minimap/MinimapTypes.h"
#include "engine/kit/text/TextKitTypes.h"
#include "engine/kit/vehicles/VehicleKitTypes.h"
#include "engine/kit/world/KitWorldTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/EngineHost.h"
#ifdef SC_TEST_PROBE
#include "engine/runtime/SandboxProbe.h"
#endif
#include "engine/scene/SceneSwitch.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

namespace eng {

void RegisterEngineTypes() {
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterUITypes();
    RegisterAdsTypes();
    RegisterAnimKitTypes();
    RegisterCharacterKitTypes();
    RegisterFlightKitTypes();
    RegisterMinimapTypes();
    RegisterTextKitTypes();
    RegisterKitWorldTypes();
    RegisterVehicleKitTypes();
#ifdef SC_TEST_PROBE
    Registry::Register<SandboxProbe>("SandboxProbe");
#endif
    Registry::Register<SceneSwitch>("SceneSwitch");
}

void AddEngineSystems(EngineHost& host) {
    const RunOptions& o = host.Options();
    PrefStore& prefs = PrefStore::Instance();
    // Opened before any system is added and, as Boot calls this function before loading a scene,
    // before the first scene can read a preference.
    prefs.Open(o.dataDir);
    host.AddSystem<PrefsSystem>();
    // Background hooks run in the order they are added, so the store is dealt with before the
    // sound is paused by the hook further down. The lambda refers to the store instance itself,
    // not to the local name, so it may run after this function has returned.
    host.onBackground.push_back([&prefs] { prefs.OnBackground(); });
    host.onShutdown.push_back([&prefs] { prefs.Close(); });
    host.scenarioHooks.prefRead = [&prefs](const std::string& kind, const std::string& key, Value& out) {
        return prefs.ReadValue(kind, key, out);
    };
    // The type held by the value picks the setter: a Value holding 3 goes to SetInt, one holding
    // 3.0f to SetFloat. A value of another type matches no branch and writes nothing.
    host.scenarioHooks.prefWrite = [&prefs](const std::string& key, const Value& v) {
        if (auto* i = std::get_if<int>(&v)) prefs.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&v)) prefs.SetFloat(key, *f);
        else if (auto* s = std::get_if<std::string>(&v)) prefs.SetString(key, *s);
    };

    host.AddSystem<UISystem>();
    host.AddSystem<PhysicsWorld>();
    AudioSystem* audio = host.AddSystem<AudioSystem>();
    // The system is added in a headless run too, so sounds can still be asked for; only the output
    // device is left closed.
    if (!o.headless) audio->OpenDevice();
    host.onBackground.push_back([audio] { audio->SetDevicePaused(true); });

    // Every button press clicks, in every scene.
    Object* clicker = host.GetWorld().CreateObject("UIClick");
    // The object is made once, here, so it has to outlive the scene that is open when the button
    // is pressed.
    clicker->persistent = true;
    AudioSource* click = clicker->AddComponent<AudioSource>();
    click->clip = "click";
    click->volume = 0.6f;
    // The click handler is stored outside this host and can be called after the object is gone. It
    // therefore keeps a Ref and looks it up on each press instead of holding a raw pointer.
    Ref<AudioSource> clickRef(click);
    Button::clickSound = [clickRef] {
        if (AudioSource* c = clickRef.Get()) c->Play();
    };

    // The advert network lives for the whole run, across scene loads.
    AdNetwork* ads = AdNetwork::Create(host.GetWorld(), o.ads);
    (void)ads;
    // The three advert hooks look the network up at each call, so they do nothing when there is
    // none at that moment.
    host.scenarioHooks.adsFill = [](bool on) {
        if (AdNetwork* n = AdNetwork::Instance.Get()) n->SetFill(on);
    };
    host.scenarioHooks.adsReward = [] {
        if (AdNetwork* n = AdNetwork::Instance.Get()) n->ForceReward();
    };
    host.scenarioHooks.adsClose = [] {
        if (AdNetwork* n = AdNetwork::Instance.Get()) n->CloseAll();
    };
    // Finds where a scenario should press to hit an object. The checks go from general to
    // particular, and the first to fail decides the reason: IsClickable fills in why itself, the
    // other two set it here, with the comma operator assigning the text before false is returned.
    // The parameter o is the object and hides the run options of the same name.
    host.scenarioHooks.uiPoint = [](Object* o, Vec2& point, std::string& why) {
        UISystem* ui = UISystem::Current();
        if (!ui) return why = "no UI", false;
        if (!ui->IsClickable(o, why)) return false;
        if (!ui->ScreenPointOf(o, point)) return why = "it has no place on the screen", false;
        return true;
    };
}

}  // namespace eng
