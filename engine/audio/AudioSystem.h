#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Transform.h"

namespace eng {

// The game's sound: a mixer fed by every AudioSource, played on an SDL audio device. Made
// without a device (headless runs and tests) the voices follow the frame clock instead, so clips
// advance, end and loop as they would be heard, but no sample is mixed unless the meter is read.
class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    // The system of this process, or nullptr.
    static AudioSystem* Current();

    // Opens the default output (SDL audio only, never video); with no sound device falls back
    // to SDL's dummy driver. False when nothing could be opened (the frame clock keeps mixing).
    bool OpenDevice();
    // Closes the device; the frame clock takes over.
    void CloseDevice();
    bool HasDevice() const { return device_ != 0; }
    // Silences the device while the app is in the background (positions hold); no-op without one.
    void SetDevicePaused(bool paused);
    // The SDL driver in use ("pulseaudio", "dummy"), or "none".
    const std::string& DriverName() const { return driver_; }

    // Master volume in [0, 1] of sources marked as music, and of every other source.
    void SetMusicVolume(float v);
    void SetSfxVolume(float v);
    float MusicVolume() const { return mixer_.MusicVolume(); }
    float SfxVolume() const { return mixer_.SfxVolume(); }

    Mixer& GetMixer() { return mixer_; }
    // Loudness of the last mixed block.
    MixMeter LastMeter() const { return mixer_.LastMeter(); }
    // Listener pose of this frame; false when the scene has no active AudioListener.
    bool Listener(Vec3& position, Vec3& right) const;

    // Moves every source's voice on; without a device, by this frame's share of time.
    void OnLateFrame() override;

    // Voice bookkeeping used by AudioSource.
    int AcquireVoice();
    void ReleaseVoice(int voice);
    uint32_t NextGeneration();

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    void MixFrameTime(float seconds);

    Mixer mixer_;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;  // SDL_InitSubSystem was ours
    bool ownsDriver_ = false;     // a driver started with SDL_AudioInit was ours
    std::string driver_ = "none";
    std::array<int, Mixer::kMaxVoices> free_{};
    int freeCount_ = 0;
    uint32_t generation_ = 0;
    double frameCarry_ = 0;
    Vec3 listenerPosition_{0.0f}, listenerRight_{1.0f, 0.0f, 0.0f};
    bool hasListener_ = false;
};

}  // namespace eng
