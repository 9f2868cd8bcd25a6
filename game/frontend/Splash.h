#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class Object;
template <class T>
class FieldTable;
}  // namespace eng

// The splash scene: the splash picture for six seconds, then the loading panel with the two top
// banners and an interstitial, and the main menu ten seconds after opening at the latest.
class Splash : public eng::Component {
public:
    eng::Ref<eng::Object> Splash_panel;   // shown when the scene opens
    eng::Ref<eng::Object> Loading_Panel;  // carries the splash loading bar; hidden at first

    void Start() override;
    eng::Sequence Splashh();
    static void Describe(eng::FieldTable<Splash>& t);
};
