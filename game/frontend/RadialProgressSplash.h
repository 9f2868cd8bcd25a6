#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

// The splash scene's loading bar: loads the main menu when full.
class RadialProgressSplash : public eng::Component {
public:
    eng::Ref<eng::Text> ProgressIndicator;  // the percentage, then "Done"
    float speed = 25.0f;                    // percent per second of scaled time
    float currentValue = 0.0f;              // progress in percent
    eng::Ref<eng::Image> ProgressFill;      // optional ring or bar drawn from the same value

    void Update() override;
    // The step once the bar is full.
    void Finish();
    static void Describe(eng::FieldTable<RadialProgressSplash>& t);
};
