#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class FieldTable;
struct AudioClip;
class AudioSystem;

// A sound an object can play: a built-in clip ("siren", "chase_music") or a WAV file under
// assets/. Play, Pause, UnPause and Stop work the same with or without a sound device; without
// an AudioSystem the source keeps only its state.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::string clip;           // built-in clip name or WAV path
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback speed (1 = as recorded)
    bool loop = false;          // repeat until stopped or paused
    bool playOnAwake = false;   // start playing whenever the source becomes active
    bool spatial = false;       // attenuate and pan from the AudioListener
    float minDistance = 1.0f;   // full volume up to this distance (metres)
    float maxDistance = 50.0f;  // silent from this distance on
    bool music = false;         // follows the music master volume instead of the effects one

    // Starts from the beginning; resumes when paused; a looping source that already plays goes on.
    void Play();
    // Holds the position; Play or UnPause continue from it.
    void Pause();
    // Continues a paused source.
    void UnPause();
    // Stops and rewinds.
    void Stop();
    // True from Play until Pause, Stop or the end of a one-shot clip.
    bool IsPlaying() const;
    bool IsPaused() const { return state_ == State::Paused; }
    // Position in the clip, in seconds.
    float Time() const;
    // The clip that plays (resolved from `clip` at the last Play), or nullptr.
    const AudioClip* Clip() const { return resolved_; }

    // Looks the clip up when the scene loads, so the first Play does not read a file.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(FieldTable<AudioSource>& t);
    // Every source alive (the audio system updates them each frame).
    static const std::vector<AudioSource*>& All();

private:
    friend class AudioSystem;
    enum class State : uint8_t { Stopped, Playing, Paused };
    // Picks up the end of a one-shot, pushes gains and pitch to the voice.
    void Tick(AudioSystem& system);
    // The system is going away: forget the voice.
    void Detach();
    bool Finished() const;
    void Resolve();
    void PushParams(AudioSystem& system, bool force);
    void ReleaseVoice();
    void WarnOnce(uint8_t bit, const char* what);
    static std::vector<AudioSource*>& Sources();

    State state_ = State::Stopped;
    int voice_ = -1;
    uint32_t generation_ = 0;
    uint32_t stoppedFrame_ = 0;  // position kept once the voice is gone
    const AudioClip* resolved_ = nullptr;
    std::string resolvedName_;
    float sentLeft_ = -1, sentRight_ = -1, sentPitch_ = -1;
    bool sentLoop_ = false, sentMusic_ = false;
    uint8_t warned_ = 0;
};

}  // namespace eng
