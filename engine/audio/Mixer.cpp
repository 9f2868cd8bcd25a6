/*
 * Mixes up to kMaxVoices clips into interleaved stereo, with resampling, gain ramps and a soft
 * limit. Start, Stop, Pause and Resume travel through the ring as commands, while gains, pitch and
 * flags go through atomics that each block reads afresh. Process and Advance both drain the ring,
 * then take each active, unpaused voice through MixVoice or StepVoice and on to FinishVoice, which
 * settles endings and reports to Status. Both change the same voice table, so they must not run at
 * the same time. StepVoice has to follow the arithmetic of MixVoice, because LastMeter may mix an
 * advanced block afterwards.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// One 64-bit word holds all three values, so a single load can't pair a frame with another Start's
// generation. Bits 63-32 are the generation, bit 31 the finished flag, bits 30-0 the frame: (2,
// true, 5) gives 0x0000000280000005.
uint64_t Pack(uint32_t generation, bool finished, uint32_t frame) {
    return (static_cast<uint64_t>(generation) << 32) | (finished ? 0x80000000ull : 0ull) | (frame & 0x7FFFFFFFu);
}

constexpr int kFadeFrames = 96;  // 2 ms at 48 kHz: the fade-out of a stop or a pause

// Keeps the sum of many loud voices from wrapping: linear up to 0.9, then a soft knee to 1.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= 0.9f) return x;
    // The slope at the knee is 0.1 * 10 = 1, so the curve joins the linear part without a kink. An
    // input of 1.0 comes out as about 0.976.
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
    // Narrowing turns -1 into 65535, which Apply drops as out of range.
    c.voice = static_cast<uint16_t>(voice);
    c.generation = generation;
    // Only the pointer is kept: the clip must stay alive and unchanged while the voice plays, and
    // until LastMeter is done with an advanced block that used it.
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

// Called before Start, relaxed stores are enough: the ring's release and acquire carry them along
// with the command. For a voice already playing, a block may see some new values beside old ones.
// The values stay with the slot, as Start resets none of them.
void Mixer::SetParams(int voice, float gainLeft, float gainRight, float pitch, bool loop, bool music) {
    Params& p = params_[static_cast<size_t>(voice)];
    p.loop.store(loop, std::memory_order_relaxed);
    p.music.store(music, std::memory_order_relaxed);
    p.left.store(gainLeft, std::memory_order_relaxed);
    p.right.store(gainRight, std::memory_order_relaxed);
    p.pitch.store(pitch, std::memory_order_relaxed);
}

VoiceStatus Mixer::Status(int voice) const {
    // Until Apply has handled a Start, this word still carries the previous generation, so compare
    // generations before using the other two fields.
    const uint64_t s = status_[static_cast<size_t>(voice)].load(std::memory_order_acquire);
    return VoiceStatus{static_cast<uint32_t>(s >> 32), (s & 0x80000000ull) != 0,
                       static_cast<uint32_t>(s & 0x7FFFFFFFu)};
}

void Mixer::SetMasterVolumes(float music, float sfx) {
    musicVolume_.store(std::clamp(music, 0.0f, 1.0f), std::memory_order_relaxed);
    sfxVolume_.store(std::clamp(sfx, 0.0f, 1.0f), std::memory_order_relaxed);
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
            // A start at or past the end makes a one-shot finish in its first block without sound,
            // while a loop wraps round.
            v.position = c.startFrame;
            v.generation = c.generation;
            // A null or empty clip never becomes active and is reported finished at once. The
            // mixing code relies on this: it dereferences the clip and takes fmod by its length.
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
            // A second Pause leaves the hold position alone, and a Stop already fading wins. The
            // voice only counts as paused once FinishVoice has seen the fade through.
            if (v.active && !v.paused && v.ending == Ending::None) {
                v.ending = Ending::Pausing;
                v.holdPosition = v.position;
            }
            break;
        case Kind::Resume:
            // Only a pause is called off here; a voice that is stopping still stops.
            if (v.ending == Ending::Pausing) v.ending = Ending::None;  // still sounding: carry on
            if (v.paused) v.gainLeft = v.gainRight = 0;
            v.paused = false;
            break;
    }
}

// One copy per block keeps the values steady for the whole voice, and lets Advance save them for a
// later mix.
Mixer::Loaded Mixer::Load(int voice) const {
    const Params& p = params_[static_cast<size_t>(voice)];
    Loaded l;
    l.loop = p.loop.load(std::memory_order_relaxed);
    l.music = p.music.load(std::memory_order_relaxed);
    l.left = p.left.load(std::memory_order_relaxed);
    l.right = p.right.load(std::memory_order_relaxed);
    l.pitch = p.pitch.load(std::memory_order_relaxed);
    return l;
}

// Resamples by linear interpolation and adds to what other voices left in the output. It changes
// only the voice it is given, so LastMeter can run it on a copy.
bool Mixer::MixVoice(Voice& v, const Loaded& p, float music, float sfx, float* out, int frames) const {
    const bool loop = p.loop;
    const float master = p.music ? music : sfx;
    float targetL = p.left * master;
    float targetR = p.right * master;
    int count = frames;
    if (v.ending != Ending::None) {
        // A fade always completes within one block: of 480 frames only the first 96 get this
        // voice, and a 64-frame block fades over all 64.
        count = std::min(frames, kFadeFrames);
        targetL = targetR = 0;
    }
    // Clip frames per output frame: a 22050 Hz clip at 48000 Hz and pitch 1 advances 0.459375. A
    // negative pitch counts as 0, which holds the position.
    const double rate = static_cast<double>(v.clip->sampleRate) / rate_ * std::max(0.0f, p.pitch);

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
            // The remainder keeps the fractional position and copes with a step longer than the
            // whole clip.
            pos = std::fmod(pos, static_cast<double>(n));
        }
        const int i0 = static_cast<int>(pos);
        int i1 = i0 + 1;
        // The last frame blends into frame 0 in a loop, so the seam is smooth; a one-shot repeats
        // its last frame instead of reading past the end.
        if (i1 >= n) i1 = loop ? 0 : i0;
        const float fr = static_cast<float>(pos - i0);
        float l, r;
        if (stereo) {
            l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * fr;
            r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * fr;
        } else {
            l = r = s[i0] + (s[i1] - s[i0]) * fr;
        }
        // Stepping before use makes the last frame of the ramp reach the target gain.
        gl += dl;
        gr += dr;
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        pos += rate;
    }
    // Catches a one-shot whose final step crossed the end exactly as the block ran out, so it
    // finishes now and not one block later.
    if (!loop && pos >= n) finished = true;
    v.position = finished ? n : pos;
    v.gainLeft = targetL;
    v.gainRight = targetR;
    return finished;
}

bool Mixer::StepVoice(Voice& v, const Loaded& p, float music, float sfx, int frames, int outRate) {
    const float master = p.music ? music : sfx;
    float targetL = p.left * master;
    float targetR = p.right * master;
    int count = frames;
    if (v.ending != Ending::None) {
        count = std::min(frames, kFadeFrames);
        targetL = targetR = 0;
    }
    const double rate = static_cast<double>(v.clip->sampleRate) / outRate * std::max(0.0f, p.pitch);
    const double n = static_cast<double>(v.clip->Frames());
    double pos = v.position;
    bool finished = false;
    if (!p.loop) {
        // The mix stops at the end of the clip, wherever in the block that falls.
        pos += rate * count;
        finished = pos >= n;
    } else {
        // The mix wraps before reading each frame: the position of the block's last frame
        // wraps, the step after it does not (the next block wraps it).
        pos += rate * (count - 1);
        if (pos >= n) pos = std::fmod(pos, n);
        pos += rate;
    }
    v.position = finished ? n : pos;
    v.gainLeft = targetL;
    v.gainRight = targetR;
    return finished;
}

bool Mixer::FinishVoice(int vi, Voice& v, bool finished) {
    if (finished) v.active = false;
    const Ending ending = v.ending;
    v.ending = Ending::None;
    if (ending == Ending::Stopping) {
        v.active = false;  // the slot may already belong to another source: report nothing
        return false;
    }
    // A one-shot that ran out during the fade is reported as finished, not paused.
    if (ending == Ending::Pausing && !finished) {
        // The fade played on past the pause point; going back lets Resume continue from where
        // Pause was applied.
        v.position = v.holdPosition;
        v.paused = true;
    }
    Publish(vi, v, finished);
    return true;
}

void Mixer::Meter(float* out, int frames) const {
    const float invFrames = 1.0f / static_cast<float>(frames);
    float peakL = 0, peakR = 0, sumL = 0, sumR = 0;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        // Limits the output in place, so the peaks and RMS describe the signal after clipping.
        l = SoftClip(l);
        r = SoftClip(r);
        peakL = std::max(peakL, std::fabs(l));
        peakR = std::max(peakR, std::fabs(r));
        sumL += l * l;
        sumR += r * r;
    }
    // Written by the thread that mixes: the audio thread, or the frame thread for an unheard block.
    peakL_.store(peakL, std::memory_order_relaxed);
    peakR_.store(peakR, std::memory_order_relaxed);
    rmsL_.store(std::sqrt(sumL * invFrames), std::memory_order_relaxed);
    rmsR_.store(std::sqrt(sumR * invFrames), std::memory_order_relaxed);
}

void Mixer::Process(float* out, int frames) {
    Command c;
    while (commands_.Pop(c)) Apply(c);
    // Commands are applied even when no frames are asked for.
    if (frames <= 0) return;
    // This block replaces any advanced one still waiting; otherwise LastMeter would overwrite the
    // newer meter with an older block.
    unheardPending_.store(false, std::memory_order_relaxed);
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));

    const float music = musicVolume_.load(std::memory_order_relaxed);
    const float sfx = sfxVolume_.load(std::memory_order_relaxed);
    int mixed = 0;
    for (int vi = 0; vi < kMaxVoices; ++vi) {
        Voice& v = voices_[static_cast<size_t>(vi)];
        if (!v.active || v.paused) continue;
        ++mixed;
        const bool finished = MixVoice(v, Load(vi), music, sfx, out, frames);
        FinishVoice(vi, v, finished);
    }
    Meter(out, frames);
    activeVoices_.store(mixed, std::memory_order_relaxed);
}

void Mixer::Advance(int frames) {
    Command c;
    while (commands_.Pop(c)) Apply(c);
    if (frames <= 0) return;
    // The volumes are saved with the block, so a change made before LastMeter is called does not
    // alter its result.
    unheardMusic_ = musicVolume_.load(std::memory_order_relaxed);
    unheardSfx_ = sfxVolume_.load(std::memory_order_relaxed);
    unheardFrames_ = frames;
    unheardCount_ = 0;
    unheardPending_.store(true, std::memory_order_relaxed);
    int mixed = 0;
    for (int vi = 0; vi < kMaxVoices; ++vi) {
        Voice& v = voices_[static_cast<size_t>(vi)];
        if (!v.active || v.paused) continue;
        ++mixed;
        Unheard& u = unheard_[static_cast<size_t>(unheardCount_++)];
        u.index = vi;
        // The copy must be taken before StepVoice and FinishVoice move the voice on.
        u.voice = v;
        u.params = Load(vi);
        const bool finished = StepVoice(v, u.params, unheardMusic_, unheardSfx_, frames, rate_);
        FinishVoice(vi, v, finished);
    }
    activeVoices_.store(mixed, std::memory_order_relaxed);
}

MixMeter Mixer::LastMeter() const {
    // Clearing the flag in the same operation means that only the first call after an Advance
    // mixes; later calls reread the stored values.
    if (unheardPending_.exchange(false, std::memory_order_relaxed)) {
        // Mix the last advanced block from the voices as they were before it.
        const size_t need = 2 * static_cast<size_t>(unheardFrames_);
        if (unheardOut_.size() < need) unheardOut_.resize(need);
        std::fill(unheardOut_.begin(), unheardOut_.begin() + static_cast<long>(need), 0.0f);
        for (int k = 0; k < unheardCount_; ++k) {
            // Works on a copy because the live voice has already moved past this block.
            Voice v = unheard_[static_cast<size_t>(k)].voice;
            MixVoice(v, unheard_[static_cast<size_t>(k)].params, unheardMusic_, unheardSfx_, unheardOut_.data(),
                     unheardFrames_);
        }
        Meter(unheardOut_.data(), unheardFrames_);
    }
    return MixMeter{peakL_.load(std::memory_order_relaxed), peakR_.load(std::memory_order_relaxed),
                    rmsL_.load(std::memory_order_relaxed), rmsR_.load(std::memory_order_relaxed)};
}

}  // namespace eng
