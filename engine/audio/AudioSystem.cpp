/*
 * Owns the mixer and decides what drives it: SDL's audio thread through Callback while a device is
 * open, or MixFrameTime on the frame clock otherwise. Each frame OnLateFrame copies the listener's
 * pose, ticks the sources so they can push their gains, and only then lets the frame clock move
 * the voices on. Voice indices are lent to the sources from a stack of free ones. OpenDevice
 * records what it started in SDL so that CloseDevice undoes just that part.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
AudioSystem* current = nullptr;
constexpr int kChunk = 1024;  // frames mixed at a time on the frame clock
}  // namespace

AudioSystem::AudioSystem() {
    assert(!current && "one audio system at a time");
    current = this;
    // Pushed from the highest index down, so the first AcquireVoice pops voice 0.
    for (int i = Mixer::kMaxVoices - 1; i >= 0; --i) free_[static_cast<size_t>(freeCount_++)] = i;
    ClipLibrary::Instance();  // the built-in clips are made now, not at the first Play
}

// The device closes first so that no callback is running while the sources let go of their voices
// and the mixer is destroyed.
AudioSystem::~AudioSystem() {
    CloseDevice();
    for (AudioSource* s : AudioSource::All()) s->Detach();
    current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current;
}

void AudioSystem::Callback(void* self, uint8_t* stream, int bytes) {
    // A frame is two floats, 8 bytes, so a block of 8192 bytes asks the mixer for 1024 frames.
    static_cast<AudioSystem*>(self)->mixer_.Process(reinterpret_cast<float*>(stream),
                                                    bytes / static_cast<int>(2 * sizeof(float)));
}

namespace {

// True on a Linux desktop with no sound card and no sound server: opening a device there only
// fills the terminal with the sound library's complaints before failing, so go silent at once.
bool NoSoundOutput() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (std::getenv("SDL_AUDIODRIVER")) return false;  // the user chose
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat st {};
        for (const char* server : {"/pulse/native", "/pipewire-0"})
            if (::stat((std::string(run) + server).c_str(), &st) == 0) return false;
    }
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    // A missing or empty card list also counts as no sound.
    if (!cards || !std::getline(cards, first)) return true;
    return first.find("no soundcards") != std::string::npos;
#else
    return false;
#endif
}

}  // namespace

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && NoSoundOutput()) {
        Log("audio: no sound card on this machine; playing silently");
        // SDL_AudioInit works outside SDL's subsystem count, so it is paired with SDL_AudioQuit
        // and has its own flag.
        if (SDL_AudioInit("dummy") != 0) return false;
        ownsDriver_ = true;
    } else if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            ownsSubsystem_ = true;
        } else {
            LogWarning(std::string("audio: SDL audio did not start (") + SDL_GetError() + "); using the dummy driver");
            if (SDL_AudioInit("dummy") != 0) {
                LogWarning(std::string("audio: no audio output (") + SDL_GetError() +
                           "); sounds follow the frame clock");
                return false;
            }
            ownsDriver_ = true;
        }
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate and the block size may differ from the request; SDL converts the rest, so
    // Callback can rely on stereo floats.
    const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (!device_) {
        LogWarning(std::string("audio: no sound device (") + SDL_GetError() + "); using the dummy driver");
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
        if (!ownsSubsystem_) ownsDriver_ = true;
    }
    if (!device_) {
        LogWarning(std::string("audio: no audio output (") + SDL_GetError() + "); sounds follow the frame clock");
        CloseDevice();
        return false;
    }
    // SDL opens devices paused, so the mixer learns the real rate before the first callback can
    // run.
    mixer_.SetSampleRate(have.freq);
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "unknown";
    SDL_PauseAudioDevice(device_, 0);
    Log("audio: " + driver_ + " output at " + std::to_string(have.freq) + " Hz");
    return true;
}

void AudioSystem::SetDevicePaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioSystem::CloseDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        driver_ = "none";
    }
    if (ownsSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    else if (ownsDriver_)
        SDL_AudioQuit();
    // With the flags cleared a second call does nothing, as when the destructor follows an
    // explicit close.
    ownsSubsystem_ = ownsDriver_ = false;
}

void AudioSystem::SetMusicVolume(float v) {
    // The mixer takes both volumes together, so the other one is read back and passed on
    // unchanged.
    mixer_.SetMasterVolumes(v, mixer_.SfxVolume());
}
void AudioSystem::SetSfxVolume(float v) {
    mixer_.SetMasterVolumes(mixer_.MusicVolume(), v);
}

bool AudioSystem::Listener(Vec3& position, Vec3& right) const {
    if (!hasListener_) return false;
    position = listenerPosition_;
    right = listenerRight_;
    return true;
}

int AudioSystem::AcquireVoice() {
    // The voice released last is reused first; -1 tells the caller that all are taken.
    return freeCount_ > 0 ? free_[static_cast<size_t>(--freeCount_)] : -1;
}

void AudioSystem::ReleaseVoice(int voice) {
    assert(voice >= 0 && voice < Mixer::kMaxVoices && freeCount_ < Mixer::kMaxVoices);
    free_[static_cast<size_t>(freeCount_++)] = voice;
}

uint32_t AudioSystem::NextGeneration() {
    // Skips 0 when the counter wraps: 4294967295 is followed by 1.
    if (++generation_ == 0) ++generation_;
    return generation_;
}

void AudioSystem::OnLateFrame() {
    if (AudioListener* l = AudioListener::Active()) {
        listenerPosition_ = l->GetObject().Position();
        listenerRight_ = l->GetObject().Right();
        hasListener_ = true;
    } else {
        hasListener_ = false;
    }
    const auto& sources = AudioSource::All();
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Tick(*this);
    if (!device_) MixFrameTime(Time::unscaledDeltaTime);
}

void AudioSystem::MixFrameTime(float seconds) {
    // Whole frames are mixed and the fraction is kept for the next call, so rounding does not make
    // clips drift. At 48000 Hz a step of 1/144 s is 333.33 frames: 333 now, 0.33 carried, and
    // about every third call mixes 334. Negative time counts as zero.
    const double exact = std::max(0.0, static_cast<double>(seconds)) * mixer_.SampleRate() + frameCarry_;
    long frames = static_cast<long>(std::floor(exact));
    frameCarry_ = exact - static_cast<double>(frames);
    // Nobody hears this mix: the voices only move on (the meter mixes the last block if asked).
    mixer_.Advance(0);  // commands of this frame, even when no time passed
    while (frames > 0) {
        // 2500 frames go through as 1024, 1024 and 452.
        const int n = static_cast<int>(std::min<long>(frames, kChunk));
        mixer_.Advance(n);
        frames -= n;
    }
}

}  // namespace eng
