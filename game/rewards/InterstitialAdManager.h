#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace eng {
class Object;
class Text;
template <class T>
class FieldTable;
}  // namespace eng

// Requests a full-screen interstitial at a steady pace: a five-second warning badge counts down
// first, and the advert is put off while a cut-scene, a mission offer or a chase is showing.
class InterstitialAdManager : public eng::Component {
public:
    eng::Ref<eng::Object> timerImage;             // the warning badge, switched as a whole
    eng::Ref<eng::Text> countdownText;            // the text inside it
    eng::RefArray<eng::Object> monitoredObjects;  // while any is showing, the advert waits
    float interval = 90.0f;                       // seconds before the first request; 90 after it
    float countdownTime = 90.0f;                  // seconds left until the request
    bool adCountdownActive = false;

    // Seconds of warning before a request, and the put-off while a monitored object shows.
    static constexpr float WarningSeconds = 5.0f;
    static constexpr float PutOffSeconds = 20.0f;
    // The pace after the first request.
    static constexpr float RepeatInterval = 90.0f;

    void Start() override;
    // The warning badge; runs before the countdown's step of the frame.
    void Update() override;

    void ShowInterstitialAd();
    // True as soon as a monitored object, in array order, is active in the hierarchy.
    bool CheckForActiveObjects();
    // One step a frame for as long as the object lives.
    eng::Sequence AdCountdown();

    static void Describe(eng::FieldTable<InterstitialAdManager>& t);
};
