#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/CommandRing.h"

namespace eng {

// Where a voice is, as the audio thread last reported it.
struct VoiceStatus {
    uint32_t generation = 0;  // the Start it belongs to
    bool finished = false;    // a one-shot that reached its end
    uint32_t frame = 0;       // position in the clip's frames
};

// Loudness of the last mixed block (both channels), for meters and tests.
struct MixMeter {
    float peakLeft = 0, peakRight = 0;
    float rmsLeft = 0, rmsRight = 0;
};

// The voice table and the stereo mix. The frame thread posts Start/Stop/Pause/Resume through a
// lock-free queue and sets gains and pitch through atomics; Process (the audio thread, or the
// frame thread when no device is open) applies them and adds every playing voice into the output.
class Mixer {
public:
    static constexpr int kMaxVoices = 128;

    explicit Mixer(int sampleRate = 48000) : rate_(sampleRate) {}

    // Output frames per second; set it only while nothing calls Process.
    void SetSampleRate(int rate) { rate_ = rate; }
    int SampleRate() const { return rate_; }

    // Frame thread. Each returns false when the command queue is full.
    // Set the voice's parameters first: Start picks them up.
    bool Start(int voice, uint32_t generation, const AudioClip* clip, uint32_t startFrame = 0);
    bool Stop(int voice);
    bool Pause(int voice);
    bool Resume(int voice);
    // Gains per channel, pitch (playback speed), looping and music flag of a voice, picked up by
    // the next block.
    void SetParams(int voice, float gainLeft, float gainRight, float pitch, bool loop, bool music);
    // What the audio thread last reported for a voice.
    VoiceStatus Status(int voice) const;
    // Master volumes in [0, 1] for voices marked as music and for all the others.
    void SetMasterVolumes(float music, float sfx);
    float MusicVolume() const { return musicVolume_.load(std::memory_order_relaxed); }
    float SfxVolume() const { return sfxVolume_.load(std::memory_order_relaxed); }

    // Audio thread: applies the posted commands and writes `frames` interleaved stereo frames.
    void Process(float* stereoOut, int frames);
    // Frame thread, when nobody hears the output (no device): applies the posted commands and
    // moves every voice on by `frames` as Process would, without mixing a sample. The block is
    // kept so that the meter can still be asked for: LastMeter then mixes it once, on demand.
    void Advance(int frames);
    // Meter of the last block.
    MixMeter LastMeter() const;
    // Voices that were mixed in the last block.
    int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

private:
    enum class Kind : uint8_t { Start, Stop, Pause, Resume };
    struct Command {
        Kind kind = Kind::Stop;
        uint16_t voice = 0;
        uint32_t generation = 0;
        const AudioClip* clip = nullptr;
        uint32_t startFrame = 0;
    };
    enum class Ending : uint8_t { None, Pausing, Stopping };
    struct Voice {  // audio thread only
        const AudioClip* clip = nullptr;
        double position = 0;
        double holdPosition = 0;  // where a pause took place (the fade-out plays past it)
        Ending ending = Ending::None;
        uint32_t generation = 0;
        bool active = false, paused = false;
        float gainLeft = 0, gainRight = 0;  // gains reached by the end of the last block
    };
    struct Params {
        std::atomic<float> left{0}, right{0}, pitch{1};
        std::atomic<bool> loop{false}, music{false};
    };
    struct Loaded {  // a voice's parameters as one block reads them
        float left = 0, right = 0, pitch = 1;
        bool loop = false, music = false;
    };
    struct Unheard {  // a voice as it was at the start of an advanced block
        int index = 0;
        Voice voice;
        Loaded params;
    };
    Loaded Load(int voice) const;
    // Adds one voice into `out` and moves it on; true when a one-shot reached its end.
    bool MixVoice(Voice& v, const Loaded& p, float music, float sfx, float* out, int frames) const;
    // Moves one voice on as MixVoice would, without reading a sample.
    static bool StepVoice(Voice& v, const Loaded& p, float music, float sfx, int frames, int rate);
    // What both do after a voice's block: endings, pause hold, status. False when it went silent.
    bool FinishVoice(int vi, Voice& v, bool finished);
    void Meter(float* out, int frames) const;
    bool Post(const Command& c);
    void Apply(const Command& c);
    void Publish(int voice, const Voice& v, bool finished);

    int rate_;
    CommandRing<Command, 4096> commands_;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<Params, kMaxVoices> params_{};
    std::array<std::atomic<uint64_t>, kMaxVoices> status_{};
    std::atomic<float> musicVolume_{1}, sfxVolume_{1};
    mutable std::atomic<float> peakL_{0}, peakR_{0}, rmsL_{0}, rmsR_{0};  // LastMeter may mix an unheard block
    std::atomic<int> activeVoices_{0};
    // The last advanced block, mixed when its meter is asked for (frame thread only).
    std::array<Unheard, kMaxVoices> unheard_{};
    int unheardCount_ = 0, unheardFrames_ = 0;
    float unheardMusic_ = 1, unheardSfx_ = 1;
    mutable std::atomic<bool> unheardPending_{false};  // Process (any thread) clears it
    mutable std::vector<float> unheardOut_;            // grows to the largest block once
};

}  // namespace eng
