/*
 * Plays a clip on a mixer voice borrowed from the current audio system. Play looks the clip up by
 * name, takes a voice, sends its parameters and starts it under a new generation number, which
 * tells this sound's status from that of an earlier one on the same voice. Tick then sends changed
 * parameters and hands the voice back once the mixer reports the end. A source holds a voice while
 * `voice_` is not negative.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Spatializer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace eng {
namespace {
enum Warn : uint8_t { kInactive = 1, kNoClip = 2, kNoVoice = 4, kQueueFull = 8 };
}

std::vector<AudioSource*>& AudioSource::Sources() {
    static std::vector<AudioSource*> all = [] {
        std::vector<AudioSource*> v;
        v.reserve(512);
        return v;
    }();
    return all;
}

const std::vector<AudioSource*>& AudioSource::All() {
    return Sources();
}

AudioSource::AudioSource() {
    Sources().push_back(this);
}

AudioSource::~AudioSource() {
    ReleaseVoice();
    auto& all = Sources();
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end()) {
        *it = all.back();
        all.pop_back();
    }
}

void AudioSource::WarnOnce(uint8_t bit, const char* what) {
    if (warned_ & bit) return;
    warned_ |= bit;
    LogWarning(std::string("audio: '") + GetObject().Path() + "': " + what);
}

// A voice is reused, so its status may still describe an earlier sound. Until the generation
// matches this start, the sound counts as not finished.
bool AudioSource::Finished() const {
    auto* system = AudioSystem::Current();
    if (!system || voice_ < 0) return false;
    const VoiceStatus s = system->GetMixer().Status(voice_);
    return s.generation == generation_ && s.finished;
}

bool AudioSource::IsPlaying() const {
    return state_ == State::Playing && !Finished();
}

// Without a voice the remembered frame is used; with one whose status still belongs to an earlier
// start, 0. Frame 11025 at 22050 Hz gives 0.5 seconds.
float AudioSource::Time() const {
    if (!resolved_ || resolved_->sampleRate <= 0) return 0.0f;
    uint32_t frame = stoppedFrame_;
    if (auto* system = AudioSystem::Current(); system && voice_ >= 0) {
        const VoiceStatus s = system->GetMixer().Status(voice_);
        frame = s.generation == generation_ ? s.frame : 0;
    }
    return static_cast<float>(frame) / static_cast<float>(resolved_->sampleRate);
}

// With no listener a spatial source is sent at its plain volume on both sides. `force` skips the
// comparison with the last sent values, which a newly taken voice needs because those values may
// have gone to another one.
void AudioSource::PushParams(AudioSystem& system, bool force) {
    if (voice_ < 0) return;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    StereoGain g{v, v};
    Vec3 listener, right;
    if (spatial && system.Listener(listener, right)) {
        g = Spatializer::Gains(listener, right, GetObject().Position(), minDistance, maxDistance);
        g.left *= v;
        g.right *= v;
    }
    const float p = std::max(0.0f, pitch);
    if (!force && g.left == sentLeft_ && g.right == sentRight_ && p == sentPitch_ && loop == sentLoop_ &&
        music == sentMusic_)
        return;
    sentLeft_ = g.left, sentRight_ = g.right, sentPitch_ = p, sentLoop_ = loop, sentMusic_ = music;
    system.GetMixer().SetParams(voice_, g.left, g.right, p, loop, music);
}

// A paused source resumes, a playing loop carries on untouched, and a playing one-shot starts
// again on the voice it already holds.
void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        WarnOnce(kInactive, "Play on an inactive source is ignored");
        return;
    }
    if (state_ == State::Paused) {
        UnPause();
        return;
    }
    if (IsPlaying() && loop) return;
    Resolve();
    if (!resolved_) {
        WarnOnce(kNoClip, "no clip to play");
        return;
    }
    // With no audio system the source still counts as playing until it is paused or stopped; with
    // a system but no free voice it falls back to stopped.
    state_ = State::Playing;
    stoppedFrame_ = 0;
    AudioSystem* system = AudioSystem::Current();
    if (!system) return;
    if (voice_ < 0) voice_ = system->AcquireVoice();
    if (voice_ < 0) {
        WarnOnce(kNoVoice, "every voice is busy; the sound is dropped");
        state_ = State::Stopped;
        return;
    }
    // The generation must be new before the start, or Finished could take the old sound's end for
    // this one's. Parameters go ahead of the start so the sound does not begin with the voice's
    // earlier ones.
    generation_ = system->NextGeneration();
    PushParams(*system, true);
    if (!system->GetMixer().Start(voice_, generation_, resolved_)) WarnOnce(kQueueFull, "audio command queue full");
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    // The sound may have ended since the last Tick, which would leave nothing to resume.
    if (Finished()) {
        Stop();
        return;
    }
    state_ = State::Paused;
    if (auto* system = AudioSystem::Current(); system && voice_ >= 0) system->GetMixer().Pause(voice_);
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    if (!IsActiveAndEnabled()) {
        WarnOnce(kInactive, "Play on an inactive source is ignored");
        return;
    }
    state_ = State::Playing;
    if (auto* system = AudioSystem::Current(); system && voice_ >= 0) {
        PushParams(*system, true);
        system->GetMixer().Resume(voice_);
    }
}

void AudioSource::Stop() {
    ReleaseVoice();
    state_ = State::Stopped;
    stoppedFrame_ = 0;
}

// A second call does nothing, as `voice_` is then -1. The mixer is told to stop before the voice
// goes back for others to take.
void AudioSource::ReleaseVoice() {
    if (voice_ < 0) return;
    if (auto* system = AudioSystem::Current()) {
        system->GetMixer().Stop(voice_);
        system->ReleaseVoice(voice_);
    }
    voice_ = -1;
}

void AudioSource::Tick(AudioSystem& system) {
    if (voice_ < 0) return;
    if (state_ == State::Playing && Finished()) {
        // A one-shot reached its end: give the voice back, keep the end position for Time().
        stoppedFrame_ = system.GetMixer().Status(voice_).frame;
        system.GetMixer().Stop(voice_);
        system.ReleaseVoice(voice_);
        voice_ = -1;
        state_ = State::Stopped;
        return;
    }
    if (state_ == State::Playing) PushParams(system, false);
}

// Drops the voice number without telling the mixer or the system, so a later Stop or the
// destructor makes no call on them.
void AudioSource::Detach() {
    voice_ = -1;
}

// The lookup is repeated only when the name has changed or the last one found nothing. A new
// `clip` therefore waits for the next Play that starts a sound, and Time keeps using the running
// clip's sample rate.
void AudioSource::Resolve() {
    if (resolved_ && resolvedName_ == clip) return;
    resolved_ = ClipLibrary::Instance().Find(clip);
    resolvedName_ = clip;
}

void AudioSource::Awake() { Resolve(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Describe(FieldTable<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatial", &AudioSource::spatial);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
    t.Field("music", &AudioSource::music);
    // Read-only state for scenarios: neither a scene file nor a scenario can write them.
    auto& playing = t.Property(
        "isPlaying", [](AudioSource& s) { return s.IsPlaying(); }, [](AudioSource&, bool) {});
    playing.load = nullptr;
    playing.set = nullptr;
    auto& time = t.Property(
        "time", [](AudioSource& s) { return s.Time(); }, [](AudioSource&, float) {});
    time.load = nullptr;
    time.set = nullptr;
    t.Method("Play", &AudioSource::Play);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    t.Method("Stop", &AudioSource::Stop);
}

}  // namespace eng
