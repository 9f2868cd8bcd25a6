/*
 * Makes the engine's clock and screen variables reachable by name through the registry. The two
 * structs hold no data: their Describe functions hand over the addresses of the real variables, so
 * a read gives the value at that moment.
 */
#include "engine/core/Device.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/TimeTypes.h"

namespace eng {
namespace {
// Scenario view of the engine's clocks.
struct TimeStatics {
    static void Describe(FieldTable<TimeStatics>& t) {
        t.Static("timeScale", &Time::timeScale);
        t.Static("time", &Time::time);
        t.Static("unscaledTime", &Time::unscaledTime);
        // A value written here lasts until the next Time::Advance, which recomputes it as realDt *
        // timeScale: 0.02 at scale 0.5 gives 0.01.
        t.Static("deltaTime", &Time::deltaTime);
        t.Static("frameCount", &Time::frameCount);
        t.Static("targetFrameRate", &Time::targetFrameRate);
    }
};
struct ScreenStatics {
    static void Describe(FieldTable<ScreenStatics>& t) {
        t.Static("width", &Screen::width);
        t.Static("height", &Screen::height);
        t.Static("neverSleep", &Device::screenNeverSleeps);
    }
};
}  // namespace

void RegisterCoreTypes() {
    Registry::Register<TimeStatics>("Time", nullptr, false);
    Registry::Register<ScreenStatics>("Screen", nullptr, false);
}

}  // namespace eng
