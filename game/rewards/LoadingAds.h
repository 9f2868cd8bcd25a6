#pragma once
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace eng {
template <class T>
class FieldTable;
}  // namespace eng

// Adverts of a loading view: the rectangle banner at the top left while the view shows, and one
// interstitial shortly after the view first starts.
class LoadingAds : public eng::Component {
public:
    // Seconds of scaled time between the view's first start and its interstitial.
    static constexpr double InterstitialDelay = 1.5;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Waits, then requests the interstitial. It belongs to the object rather than to one showing
    // of the view: hiding the view does not stop it, and Start runs once per object, so the view
    // requests exactly one interstitial however often it is shown (none if the object is
    // destroyed, with its scene, before the wait is over).
    eng::Sequence InterstitialLoading();

    static void Describe(eng::FieldTable<LoadingAds>& t);
};
