/*
 * Runs two sequences side by side from Start, one toggling a target on a timer and one calling
 * through a reference, and registers the fields and methods by name in the component's table.
 */
#include "engine/runtime/SandboxProbe.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneManager.h"

namespace eng {

void SandboxProbe::Start() {
    ++starts;
    Log("SandboxProbe started " + std::to_string(starts));
    StartSequence(Blink());
    StartSequence(ReachMissing());
}

Sequence SandboxProbe::Blink() {
    while (true) {
        // interval is read again on each pass, so a changed value takes effect from the next wait.
        co_await Wait(interval);
        target->SetActive(!target->ActiveSelf());
        ++blinks;
    }
}

Sequence SandboxProbe::ReachMissing() {
    co_await Wait(1.0);
    Log("probe: before the missing reference");
    missing->SetActive(true);
    Log("probe: after the missing reference");
}

void SandboxProbe::Reload() { SceneManager::LoadScene("Sandbox"); }

void SandboxProbe::SaveNumber(int n) {
    PrefStore::Instance().SetInt("sandbox_number", n);
    // The flush comes after the number is set, so that it covers the new value.
    PrefStore::Instance().Flush();
}

void SandboxProbe::Describe(FieldTable<SandboxProbe>& t) {
    t.Field("target", &SandboxProbe::target);
    t.Field("missing", &SandboxProbe::missing);
    t.Field("interval", &SandboxProbe::interval);
    t.Field("blinks", &SandboxProbe::blinks);
    t.Field("frames", &SandboxProbe::frames);
    t.Static("starts", &SandboxProbe::starts);
    t.Method("Reload", &SandboxProbe::Reload);
    t.Method("SaveNumber", &SandboxProbe::SaveNumber);
}

}  // namespace eng
