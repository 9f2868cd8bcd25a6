#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace eng {

// A small script of the sandbox scene that exercises the engine: a blinking target driven by a
// timed sequence, a sequence that reaches through an unset reference, a per-frame counter and a
// class-wide counter that survives scene reloads.
class SandboxProbe : public Component {
public:
    Ref<Object> target;
    Ref<Object> missing;  // left empty in the scene on purpose
    float interval = 0.5f;
    int blinks = 0;
    int frames = 0;
    static inline int starts = 0;  // survives reloads

    void Start() override;
    void Update() override { ++frames; }
    // Loads the sandbox scene again (at the end of the frame).
    void Reload();
    // Stores a number in the saved state and flushes it ("sandbox_number").
    void SaveNumber(int n);
    static void Describe(FieldTable<SandboxProbe>& t);

private:
    Sequence Blink();
    Sequence ReachMissing();
};

}  // namespace eng
