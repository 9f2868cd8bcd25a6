#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

class Mainmenu;

// The loading bar before the garage (Panels[10]): opens the garage. Its value is kept for the
// whole run; the garage's back button sets it back to 0.
class RadialProgressGarage : public eng::Component {
public:
    eng::Ref<eng::Text> ProgressIndicator;  // the percentage, then "Done"
    float speed = 25.0f;                    // percent per second of scaled time
    // Progress in percent, one value for every bar of this class for the whole run.
    static inline float currentValue = 0.0f;
    eng::Ref<::Mainmenu> Mainmenu;      // whose Panels the bar switches
    eng::Ref<eng::Image> ProgressFill;  // optional ring or bar drawn from the same value

    void Update() override;
    // The step once the bar is full.
    void Finish();
    static void Describe(eng::FieldTable<RadialProgressGarage>& t);
};
