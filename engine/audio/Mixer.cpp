#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

uint64_t Pack(uint32_t generation, bool finished, uint32_t frame) {
    return (static_cast<uint64_t>(generation) << 32) | (finished ? 0x80000000ull : 0ull) | (frame & 0x7FFFFFFFu);
}

constexpr int kFadeFrames = 96;  // 2 ms at 48 kHz: the fade-out of a stop or a pause

// Keeps the sum of many loud voices from wrapping: linear up to 0.9, then a soft knee to 1.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= 0.9f) return x;
    const float y = 0.9f + 0.1f * std::tanh((a - 0.9f) * 10.0f);
    return x < 0 ? -y : y;
}

}  // namespace

bool Mixer::Post(const Command& c) {
    return commands_.Push(c);
}

bool Mixer::Start(int voice, uint32_t generation, const AudioClip* clip, uint32_t startFrame) {
    Command c;
    c.kind = Kind::Start;
    c.voice = static_cast<uint16_t>(voice);
    c.generation = generation;
    c.clip = clip;
    c.startFrame = startFrame;
    return Post(c);
}

bool Mixer::Stop(int voice) {
    Command c;
    c.kind = Kind::Stop;
    c.voice = static_cast<uint16_t>(voice);
    return Post(c);
}

bool Mixer::Pause(int voice) {
    Command c;
    c.kind = Kind::Pause;
    c.voice = static_cast<uint16_t>(voice);
    return Post(c);
}

bool Mixer::Resume(int voice) {
    Command c;
    c.kind = Kind::Resume;
    c.voice = static_cast<uint16_t>(voice);
    return Post(c);
}

void Mixer::SetParams(int voice, float gainLeft, float gainRight, float pitch, bool loop, bool music) {
    Params& p = params_[static_cast<size_t>(voice)];
    p.loop.store(loop, std::memory_order_relaxed);
    p.music.store(music, std::memory_order_relaxed);
    p.left.store(gainLeft, std::memory_order_relaxed);
    p.right.store(gainRight, std::memory_order_relaxed);
    p.pitch.store(pitch, std::memory_order_relaxed);
}

VoiceStatus Mixer::Status(int voice) const {
    const uint64_t s = status_[static_cast<size_t>(voice)].load(std::memory_order_acquire);
    return VoiceStatus{static_cast<uint32_t>(s >> 32), (s & 0x80000000ull) != 0,
                       static_cast<uint32_t>(s & 0x7FFFFFFFu)};
}

void Mixer::SetMasterVolumes(float music, float sfx) {
    musicVolume_.store(std::clamp(music, 0.0f, 1.0f), std::memory_order_relaxed);
    sfxVolume_.store(std::clamp(sfx, 0.0f, 1.0f), std::memory_order_relaxed);
}

MixMeter Mixer::LastMeter() const {
    return MixMeter{peakL_.load(std::memory_order_relaxed), peakR_.load(std::memory_order_relaxed),
                    rmsL_.load(std::memory_order_relaxed), rmsR_.load(std::memory_order_relaxed)};
}

void Mixer::Publish(int voice, const Voice& v, bool finished) {
    const double frame = std::max(0.0, v.position);
    status_[static_cast<size_t>(voice)].store(Pack(v.generation, finished, static_cast<uint32_t>(frame)),
                                              std::memory_order_release);
}

void Mixer::Apply(const Command& c) {
    if (c.voice >= kMaxVoices) return;
    Voice& v = voices_[c.voice];
    switch (c.kind) {
        case Kind::Start:
            v.clip = c.clip;
            v.position = c.startFrame;
            v.generation = c.generation;
            v.active = c.clip && c.clip->Frames() > 0;
            v.paused = false;
            v.ending = Ending::None;
            v.gainLeft = v.gainRight = 0;  // ramps in over the first block: no click
            Publish(c.voice, v, !v.active);
            break;
        case Kind::Stop:  // a playing voice fades out over a few milliseconds first: no click
            if (v.active && !v.paused)
                v.ending = Ending::Stopping;
            else
                v.active = false;
            break;
        case Kind::Pause:
            if (v.active && !v.paused && v.ending == Ending::None) {
                v.ending = Ending::Pausing;
                v.holdPosition = v.position;
            }
            break;
        case Kind::Resume:
            if (v.ending == Ending::Pausing) v.ending = Ending::None;  // still sounding: carry on
            if (v.paused) v.gainLeft = v.gainRight = 0;
            v.paused = false;
            break;
    }
}

void Mixer::Process(float* out, int frames) {
    Command c;
    while (commands_.Pop(c)) Apply(c);
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));

    const float music = musicVolume_.load(std::memory_order_relaxed);
    const float sfx = sfxVolume_.load(std::memory_order_relaxed);
    const float invFrames = 1.0f / static_cast<float>(frames);
    int mixed = 0;
    for (int vi = 0; vi < kMaxVoices; ++vi) {
        Voice& v = voices_[static_cast<size_t>(vi)];
        if (!v.active || v.paused) continue;
        ++mixed;
        const Params& p = params_[static_cast<size_t>(vi)];
        const bool loop = p.loop.load(std::memory_order_relaxed);
        const float master = p.music.load(std::memory_order_relaxed) ? music : sfx;
        float targetL = p.left.load(std::memory_order_relaxed) * master;
        float targetR = p.right.load(std::memory_order_relaxed) * master;
        int count = frames;
        if (v.ending != Ending::None) {
            count = std::min(frames, kFadeFrames);
            targetL = targetR = 0;
        }
        const double rate =
            static_cast<double>(v.clip->sampleRate) / rate_ * std::max(0.0f, p.pitch.load(std::memory_order_relaxed));

        const float* s = v.clip->samples.data();
        const int n = v.clip->Frames();
        const bool stereo = v.clip->channels == 2;
        float gl = v.gainLeft, gr = v.gainRight;
        const float dl = (targetL - gl) / static_cast<float>(count), dr = (targetR - gr) / static_cast<float>(count);
        double pos = v.position;
        bool finished = false;
        for (int i = 0; i < count; ++i) {
            if (pos >= n) {
                if (!loop) {
                    finished = true;
                    break;
                }
                pos = std::fmod(pos, static_cast<double>(n));
            }
            const int i0 = static_cast<int>(pos);
            int i1 = i0 + 1;
            if (i1 >= n) i1 = loop ? 0 : i0;
            const float fr = static_cast<float>(pos - i0);
            float l, r;
            if (stereo) {
                l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * fr;
                r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * fr;
            } else {
                l = r = s[i0] + (s[i1] - s[i0]) * fr;
            }
            gl += dl;
            gr += dr;
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
            pos += rate;
        }
        if (!loop && pos >= n) finished = true;
        v.position = finished ? n : pos;
        v.gainLeft = targetL;
        v.gainRight = targetR;
        if (finished) v.active = false;
        const Ending ending = v.ending;
        v.ending = Ending::None;
        if (ending == Ending::Stopping) {
            v.active = false;  // the slot may already belong to another source: report nothing
            continue;
        }
        if (ending == Ending::Pausing && !finished) {
            v.position = v.holdPosition;
            v.paused = true;
        }
        Publish(vi, v, finished);
    }

    float peakL = 0, peakR = 0, sumL = 0, sumR = 0;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        l = SoftClip(l);
        r = SoftClip(r);
        peakL = std::max(peakL, std::fabs(l));
        peakR = std::max(peakR, std::fabs(r));
        sumL += l * l;
        sumR += r * r;
    }
    peakL_.store(peakL, std::memory_order_relaxed);
    peakR_.store(peakR, std::memory_order_relaxed);
    rmsL_.store(std::sqrt(sumL * invFrames), std::memory_order_relaxed);
    rmsR_.store(std::sqrt(sumR * invFrames), std::memory_order_relaxed);
    activeVoices_.store(mixed, std::memory_order_relaxed);
}

}  // namespace eng
