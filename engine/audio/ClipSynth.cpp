/*
 * Computes the built-in clips as mono samples, with no sound files involved. Make looks a name up
 * in kClips, resets the output and runs that clip's maker. A maker sizes its buffer first, then
 * adds oscillators, filtered noise and notes into it, and ends with Normalise, so gains inside a
 * clip matter only relative to each other. Looping clips wrap their note tails to the start or fit
 * whole cycles, so that the end leads into the beginning. Noise comes from fixed seeds, so
 * changing the order or number of draws changes the sound.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;
constexpr int R = ClipSynth::kRate;
constexpr float kDt = 1.0f / static_cast<float>(R);

using Buffer = std::vector<float>;

int FramesOf(double seconds) {
    return static_cast<int>(std::lround(seconds * R));
}
// Equal temperament around note 69 at 440 Hz: 12 notes up doubles the frequency, so 81 is 880 Hz
// and 57 is 220 Hz.
float Midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}
// The floor keeps the result in the 0 to 1 range for negative input too: -0.25 gives 0.75.
float Frac(float x) {
    return x - std::floor(x);
}

// Small deterministic noise source: every build makes the same sounds.
struct Rng {
    uint32_t s;
    // A zero state would stay zero through every shift and xor, so seed 0 becomes 1.
    explicit Rng(uint32_t seed) : s(seed ? seed : 1u) {}
    float Next() {  // [-1, 1]
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Dividing by 2^31 spreads the 32-bit state over 0 to 2; subtracting 1 centres it on zero.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
    float Unit() { return 0.5f * (Next() + 1.0f); }  // [0, 1]
};

// Second-order filter (the usual cookbook forms).
struct Biquad {
    // The default coefficients pass the input through unchanged. The second row holds the last two
    // inputs and outputs, so each signal needs its own filter object.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad Make(float f, float q, int kind) {  // 0 low-pass, 1 band-pass (0 dB peak), 2 high-pass
        Biquad b;
        b.Set(f, q, kind);
        return b;
    }
    // Replaces the coefficients but keeps the history, which lets Crash move the cutoff at each
    // sample without restarting the filter. The frequency is held below half the sample rate,
    // where the formulas stop making sense; q must not be zero.
    void Set(float f, float q, int kind) {
        f = std::clamp(f, 10.0f, 0.45f * R);
        const float w = kTau * f / R, cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        if (kind == 0) {
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        } else if (kind == 1) {
            b0 = alpha, b1 = 0, b2 = -alpha;
        } else {
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        }
        // Dividing by a0 here saves a division per sample in Run.
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to move before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// A one-step smoother: y moves a fixed share of the way towards each input. High is the input
// minus that smoothed value. Both advance the same y, so one object should serve one of them, once
// per sample.
struct OnePole {
    float a;
    float y = 0;
    explicit OnePole(float cutoff) : a(1.0f - std::exp(-kTau * cutoff / R)) {}
    float Low(float x) { return y += a * (x - y); }
    float High(float x) { return x - Low(x); }
};

// Scales the whole buffer so its largest absolute sample equals the given peak: with a maximum of
// 0.5 and a target of 0.7, each sample is multiplied by 1.4. An all-zero buffer is left alone,
// which avoids dividing by zero.
void Normalise(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : b) s *= peak / m;
}

// Adds `v` at frame `i` of a loop buffer (wrapping) or a one-shot buffer (clipping).
void Put(Buffer& b, long i, float v, bool wrap) {
    // In a buffer of 100 frames, frame 103 lands on 3 when wrapping and is dropped otherwise. The
    // wrapping loops need a non-empty buffer.
    const long n = static_cast<long>(b.size());
    if (wrap) {
        while (i >= n) i -= n;  // notes start inside the loop and are shorter than it
        while (i < 0) i += n;
    }
    if (i >= 0 && i < n) b[static_cast<size_t>(i)] += v;
}

// Runs a filter over a loop twice so its state at the seam is the steady one.
template <class F>
void FilterLoop(Buffer& b, F&& filter) {
    for (size_t i = 0; i < b.size(); ++i) filter(b[i]);
    Buffer copy = b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = filter(copy[i]);
}

// A tone whose frequency follows `freq(t)`, rescaled so a loop holds a whole number of cycles.
void LoopedTone(Buffer& b, const std::function<float(float)>& freq, const std::function<float(float)>& wave,
                float gain) {
    // The first pass only counts the cycles the unscaled tone would make, using the same steps as
    // the second pass.
    double cycles = 0;
    for (size_t i = 0; i < b.size(); ++i) cycles += freq(static_cast<float>(i) * kDt) * kDt;
    // With 45.6 cycles the target is 46 and each step is stretched by about 1.009, so the phase
    // ends on a whole cycle and meets the start. At least one cycle is kept even for a very slow
    // tone; freq must not add up to zero.
    const double k = std::max(1.0, std::round(cycles)) / cycles;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] += gain * wave(static_cast<float>(phase - std::floor(phase)));
        phase += freq(static_cast<float>(i) * kDt) * kDt * k;
    }
}

// ---- one-shot and loop building blocks ----

// A sine oscillator by rotation: one multiply-add per sample instead of a sin().
struct Phasor {
    double re = 1, im = 0, c, s;
    int count = 0;
    // Starting at angle zero makes the first output 0, so a tone begins without a jump.
    explicit Phasor(float f) : c(std::cos(kTau * f / R)), s(std::sin(kTau * f / R)) {}
    float Next() {
        const float out = static_cast<float>(im);
        const double r = re * c - im * s;
        im = re * s + im * c;
        re = r;
        // Rounding slowly changes the length of the rotating vector, and with it the loudness.
        if (++count == 4096) {  // keep it on the unit circle
            const double m = 1.0 / std::sqrt(re * re + im * im);
            re *= m, im *= m, count = 0;
        }
        return out;
    }
};

// Exponential decay e^(-rate t), stepped per sample.
struct Decay {
    // The first Next returns exactly 1; the step is applied afterwards.
    float v = 1.0f, mul;
    explicit Decay(float rate) : mul(std::exp(-rate * kDt)) {}
    float Next() {
        const float out = v;
        v *= mul;
        return out;
    }
};

// The pitch drops from 143 Hz towards 48 Hz while the level decays. Phase is summed step by step,
// because multiplying a changing frequency by time would bend the pitch wrongly.
void Kick(Buffer& b, long at, float gain, bool wrap) {
    float ph = 0;
    Decay sweep(28.0f), amp(9.0f);
    for (int i = 0; i < FramesOf(0.32); ++i) {
        ph += (48.0f + 95.0f * sweep.Next()) * kDt;
        Put(b, at + i, gain * std::sin(kTau * ph) * amp.Next(), wrap);
    }
}

// High-passed noise gives the rattle and a 185 Hz sine the body, which dies faster (rate 32
// against 20). The generator belongs to the caller, so successive hits get different noise.
void Snare(Buffer& b, long at, float gain, Rng& rng, bool wrap) {
    OnePole hp(900.0f);
    Decay noiseDecay(20.0f), bodyDecay(32.0f);
    Phasor tone(185.0f);
    for (int i = 0; i < FramesOf(0.2); ++i) {
        const float noise = hp.High(rng.Next()) * noiseDecay.Next();
        const float body = tone.Next() * bodyDecay.Next();
        Put(b, at + i, gain * (0.75f * noise + 0.45f * body), wrap);
    }
}

// Here decay is a rate, so larger means shorter: 70 falls to about 37% in 14 ms, 90 in 11 ms.
// Either is nearly silent when the 80 ms end.
void Hat(Buffer& b, long at, float gain, float decay, Rng& rng, bool wrap) {
    Biquad hp = Biquad::Make(6500.0f, 0.8f, 2);
    Decay d(decay);
    for (int i = 0; i < FramesOf(0.08); ++i) Put(b, at + i, gain * hp.Run(rng.Next()) * d.Next(), wrap);
}

// A note's loudness over time: a linear attack, an exponential decay to the sustain level and a
// linear release at its end. Stepped one sample at a time (no exp per sample).
struct NoteEnvelope {
    float len, attack, sustain, release;
    float decayTerm = 1.0f, decayMul;
    float t = 0;
    // Unlike the rate given to Decay, decay here is a time constant in seconds and must not be
    // zero.
    NoteEnvelope(float len_, float attack_, float decay, float sustain_, float release_)
        : len(len_), attack(attack_), sustain(sustain_), release(release_), decayMul(std::exp(-kDt / decay)) {}
    float Next() {
        float v;
        if (t < attack) {
            v = t / attack;
        } else {
            // For Bass the level heads from 1 to 0.65 with a constant of 0.12 s, so 0.12 s after
            // the attack it is about 0.65 + 0.35 * 0.37 = 0.78.
            v = sustain + (1.0f - sustain) * decayTerm;
            decayTerm *= decayMul;
        }
        // The release scales whatever level was reached, so it joins on without a step. The max
        // stops the level going negative if rounding carries t past the end.
        if (t > len - release) v *= std::max(0.0f, (len - t) / release);
        t += kDt;
        return v;
    }
};

// A sawtooth plus a sine at the same pitch, the sine keeping the fundamental strong, through a 420
// Hz low-pass that takes off the buzz.
void Bass(Buffer& b, long at, float len, float f, float gain, bool wrap) {
    Biquad lp = Biquad::Make(420.0f, 1.1f, 0);
    float ph = 0;
    NoteEnvelope env(len, 0.004f, 0.12f, 0.65f, 0.02f);
    Phasor sub(f);
    for (int i = 0; i < FramesOf(len); ++i) {
        ph = Frac(ph + f * kDt);
        const float saw = 2.0f * ph - 1.0f;
        Put(b, at + i, gain * env.Next() * lp.Run(0.7f * saw + 0.5f * sub.Next()), wrap);
    }
}

// A pulse wave, high for the share of each cycle given by width, softened by a low-pass. A width
// of 0.5 would be a square wave; the music uses 0.35 and 0.25 for a thinner tone.
void Lead(Buffer& b, long at, float len, float f, float gain, float width, bool wrap) {
    Biquad lp = Biquad::Make(2600.0f, 0.9f, 0);
    float ph = 0;
    NoteEnvelope env(len, 0.008f, 0.18f, 0.55f, 0.04f);
    Phasor vibrato(5.5f);
    for (int i = 0; i < FramesOf(len); ++i) {
        const float t = i * kDt;
        // Vibrato of 0.6% at 5.5 Hz fades in over the first quarter second, so short notes stay
        // almost straight.
        const float vib = 1.0f + 0.006f * vibrato.Next() * std::min(1.0f, t * 4.0f);
        ph = Frac(ph + f * vib * kDt);
        const float pulse = ph < width ? 1.0f : -1.0f;
        Put(b, at + i, gain * env.Next() * lp.Run(pulse), wrap);
    }
}

// Plays the notes as triangle waves on top of each other. The gain is per note, so a chord of
// three at 0.05 can reach 0.15. Each note needs a fresh envelope, since an envelope cannot be
// rewound.
void Pad(Buffer& b, long at, float len, const int* notes, int count, float gain, bool wrap) {
    for (int n = 0; n < count; ++n) {
        const float f = Midi(notes[n]);
        NoteEnvelope env(len, 0.12f, 0.6f, 0.8f, 0.25f);
        for (int i = 0; i < FramesOf(len); ++i) {
            const float ph = Frac(f * i * kDt);
            const float tri = 4.0f * std::fabs(ph - 0.5f) - 1.0f;
            Put(b, at + i, gain * env.Next() * tri, wrap);
        }
    }
}

// The upper partials lie slightly off exact multiples, which gives the metallic ring. Their own
// decay is multiplied by d1 as well, so they fade at rates 10.5 and 13.5 against 4.5 for the
// fundamental. The attack takes 2.5 ms.
void Bell(Buffer& b, long at, float f, float len, float gain) {
    Phasor p1(f), p2(2.01f * f), p3(3.02f * f);
    Decay d1(4.5f), d2(6.0f), d3(9.0f);
    for (int i = 0; i < FramesOf(len); ++i) {
        const float t = i * kDt;
        const float s = p1.Next() + 0.45f * p2.Next() * d2.Next() + 0.2f * p3.Next() * d3.Next();
        Put(b, at + i, gain * std::min(1.0f, t * 400.0f) * d1.Next() * s, false);
    }
}

// ---- the clips ----

// Two-tone siren: alternating high and low notes with a short glide, one second per cycle.
void Siren(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(1.0)), 0.0f);
    // Each half second opens with a 35 ms glide from the other note. The clip ends on 600 Hz and
    // begins its rise there, so the repeat is smooth; at 17.5 ms the pitch is 700 Hz.
    auto freq = [](float t) {
        const float lo = 600.0f, hi = 800.0f, glide = 0.035f;
        if (t < 0.5f) return t < glide ? lo + (hi - lo) * (t / glide) : hi;
        t -= 0.5f;
        return t < glide ? hi + (lo - hi) * (t / glide) : lo;
    };
    // The tanh flattens the sine's peaks, adding odd harmonics for a harsher tone; the second term
    // adds the octave.
    auto wave = [](float ph) { return std::tanh(2.2f * std::sin(kTau * ph)) * 0.8f + 0.2f * std::sin(2 * kTau * ph); };
    LoopedTone(c.samples, freq, wave, 1.0f);
    c.loopable = true;
    Normalise(c.samples, 0.7f);
}

// Relay tick-tock of a turn indicator, about 75 cycles a minute.
void Indicator(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(0.8)), 0.0f);
    Rng rng(7);
    auto click = [&](long at, float f1, float f2, float gain) {
        for (int i = 0; i < FramesOf(0.03); ++i) {
            const float t = i * kDt;
            const float env = std::exp(-t * 260.0f);
            const float s = 0.6f * std::sin(kTau * f1 * t) + 0.4f * std::sin(kTau * f2 * t) +
                            0.5f * rng.Next() * std::exp(-t * 900.0f);
            Put(c.samples, at + i, gain * env * std::min(1.0f, t * 8000.0f) * s, true);
        }
    };
    // The clicks are 0.4 s apart, half the clip, so the rhythm stays even across the repeat: after
    // 0.41 s the next one comes at 0.81 s. The second is lower and softer.
    click(FramesOf(0.01), 2300.0f, 3400.0f, 1.0f);
    click(FramesOf(0.41), 1500.0f, 2200.0f, 0.8f);
    c.loopable = true;
    Normalise(c.samples, 0.6f);
}

// Car horn: two reedy tones a major third apart.
void Horn(AudioClip& c) {
    const float len = 0.7f;
    c.samples.assign(static_cast<size_t>(FramesOf(len)), 0.0f);
    Biquad lp = Biquad::Make(2200.0f, 0.8f, 0);
    NoteEnvelope env(len, 0.012f, 0.2f, 0.85f, 0.06f);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = i * kDt;
        // Two sawtooth waves at 415 and 522 Hz, a ratio of about 1.26. The tanh squares them off
        // for a reedier sound before the low-pass.
        const float a = 2.0f * Frac(415.0f * t) - 1.0f, b = 2.0f * Frac(522.0f * t) - 1.0f;
        c.samples[i] = env.Next() * lp.Run(0.5f * (std::tanh(3 * a) + std::tanh(3 * b)));
    }
    Normalise(c.samples, 0.8f);
}

// Engine idle: a low rumble with a firing pulse each cycle; the car raises its pitch with speed.
void Engine(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(1.0)), 0.0f);
    auto wave = [](float ph) {
        return 0.5f * std::sin(kTau * ph) + 0.32f * std::sin(2 * kTau * ph + 0.6f) +
               0.18f * std::sin(3 * kTau * ph + 1.4f) + 0.1f * std::sin(5 * kTau * ph + 0.3f);
    };
    // A constant 46 Hz over one second already makes 46 whole cycles, so the rescaling changes
    // next to nothing.
    LoopedTone(
        c.samples, [](float) { return 46.0f; }, wave, 1.0f);
    // Combustion noise shaped by each cycle (zero at the cycle's start, so the seam stays clean).
    Rng rng(11);
    OnePole lp(900.0f);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        // The phase is stretched to 0..10, so the burst ph * e^(1 - ph) peaks at 1 a tenth of the
        // way into the cycle and is down to about 0.001 at its end.
        const float ph = Frac(46.0f * i * kDt) * 10.0f;
        c.samples[i] += 0.35f * lp.Low(rng.Next()) * ph * std::exp(1.0f - ph);
    }
    c.loopable = true;
    Normalise(c.samples, 0.7f);
}

struct Step {
    int at, len, note;  // in eighths (menu) or sixteenths (chase)
};

void MenuMusic(AudioClip& c) {
    // At 100 beats a minute a beat lasts 0.6 s, and the four bars take 9.6 s. The length is
    // counted in beats of whole frames, so the repeat falls exactly on the grid.
    const int beat = FramesOf(60.0 / 100.0), eighth = beat / 2;
    c.samples.assign(static_cast<size_t>(beat * 16), 0.0f);
    Buffer& b = c.samples;
    Rng rng(3);
    const int roots[4] = {36, 33, 41, 31};  // C2, A1, F2, G1
    // C major, A minor, F major and G major, voiced so that all notes stay between 57 and 67 and
    // the chords move in small steps.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}};
    for (int bar = 0; bar < 4; ++bar) {
        const long barAt = static_cast<long>(bar) * beat * 4;
        Pad(b, barAt, 4.0f * beat * kDt, chords[bar], 3, 0.05f, true);
        // Semitones above the bar's root, one per eighth: 7 is the fifth, 12 the octave, 5 the
        // fourth.
        const int pattern[8] = {0, 0, 7, 0, 12, 0, 7, 5};
        for (int e = 0; e < 8; ++e)
            Bass(b, barAt + e * eighth, eighth * kDt * 0.9f, Midi(roots[bar] + pattern[e]), 0.28f, true);
        // Kick on the first and third beat, snare on the second and fourth, and a hat half a beat
        // after each.
        for (int q = 0; q < 4; ++q) {
            if (q % 2 == 0)
                Kick(b, barAt + q * beat, 0.55f, true);
            else
                Snare(b, barAt + q * beat, 0.25f, rng, true);
            Hat(b, barAt + q * beat + eighth, 0.12f, 70.0f, rng, true);
        }
    }
    // Start, length and note in eighths from the start of the loop, so a bar is 8 steps: 16 opens
    // the third bar.
    const Step melody[] = {{0, 2, 72},  {2, 1, 76},  {3, 1, 79},  {4, 3, 76},  {7, 1, 74},  {8, 2, 72},
                           {10, 2, 69}, {12, 4, 72}, {16, 2, 69}, {18, 1, 72}, {19, 1, 77}, {20, 3, 76},
                           {23, 1, 74}, {24, 2, 74}, {26, 2, 71}, {28, 3, 67}, {31, 1, 71}};
    for (const Step& s : melody)
        Lead(b, static_cast<long>(s.at) * eighth, s.len * eighth * kDt * 0.95f, Midi(s.note), 0.14f, 0.35f, true);
    c.loopable = true;
    Normalise(c.samples, 0.75f);
}

void ChaseMusic(AudioClip& c) {
    // The same four-bar layout at 140 beats a minute, about 6.9 s, stepped in sixteenths.
    const int beat = FramesOf(60.0 / 140.0), six = beat / 4;
    c.samples.assign(static_cast<size_t>(beat * 16), 0.0f);
    Buffer& b = c.samples;
    Rng rng(5);
    const int roots[4] = {33, 33, 29, 31};  // A1 A1 F1 G1
    for (int bar = 0; bar < 4; ++bar) {
        const long barAt = static_cast<long>(bar) * beat * 4;
        for (int s = 0; s < 16; ++s) {
            const int up = (s % 4 == 2) ? 12 : (s == 14 ? 7 : 0);
            // The extra 12 raises the roots an octave, so A1 (33) sounds as 45, which is 110 Hz.
            // Notes fill 80% of their step to leave a gap between them.
            Bass(b, barAt + s * six, six * kDt * 0.8f, Midi(roots[bar] + 12 + up), 0.24f, true);
            Hat(b, barAt + s * six, s % 2 ? 0.07f : 0.11f, 90.0f, rng, true);
        }
        for (int q = 0; q < 4; ++q) {
            // Kick on every beat, with the snare added on the second and fourth.
            Kick(b, barAt + q * beat, 0.6f, true);
            if (q % 2 == 1) Snare(b, barAt + q * beat, 0.34f, rng, true);
        }
    }
    // Stabs in A minor: syncopated, climbing through the bars.
    const Step stabs[] = {{0, 2, 69},  {3, 2, 72},  {6, 2, 76},  {10, 2, 74}, {12, 3, 72}, {16, 2, 69}, {19, 2, 72},
                          {22, 2, 76}, {26, 2, 79}, {28, 3, 76}, {32, 2, 77}, {35, 2, 76}, {38, 2, 72}, {42, 2, 69},
                          {44, 3, 72}, {48, 2, 74}, {51, 2, 71}, {54, 2, 67}, {58, 2, 71}, {60, 3, 74}};
    // Positions are sixteenths here, 16 to a bar, so the stab at 48 opens the last bar.
    for (const Step& s : stabs)
        Lead(b, static_cast<long>(s.at) * six, s.len * six * kDt * 0.9f, Midi(s.note), 0.12f, 0.25f, true);
    c.loopable = true;
    Normalise(c.samples, 0.75f);
}

struct Formant {
    float f, q, gain;
};

// A vocal yelp: a glottal buzz with a pitch contour through vowel formants, breath at the onset.
void Voice(AudioClip& c, float len, const std::function<float(float)>& pitch, const Formant* formants, int count,
           float breathLen, float breath, uint32_t seed) {
    c.samples.assign(static_cast<size_t>(FramesOf(len)), 0.0f);
    Rng rng(seed);
    // Room for four formants, so count must not exceed 4.
    Biquad bands[4];
    for (int k = 0; k < count; ++k) bands[k] = Biquad::Make(formants[k].f, formants[k].q, 1);
    OnePole tilt(1800.0f);
    NoteEnvelope env(len, 0.03f, 0.25f, 0.7f, 0.12f);
    float ph = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = i * kDt;
        // A random shift of up to 1% per sample roughens the pitch a little.
        ph = Frac(ph + pitch(t) * (1.0f + 0.01f * rng.Next()) * kDt);
        // Glottal pulse: a slow opening, a faster closing (a skewed triangle), softened.
        const float glottal = tilt.Low(ph < 0.6f ? ph / 0.6f * 2.0f - 1.0f : 1.0f - (ph - 0.6f) / 0.4f * 2.0f);
        // Voicing begins at 60% of the breath and takes a thirtieth of a second to reach full
        // level: with 0.07 s of breath it rises from 42 to 75 ms.
        const float voiced = std::clamp((t - breathLen * 0.6f) * 30.0f, 0.0f, 1.0f);
        // Once the onset is over, 15% of the breath noise stays under the voice.
        const float air = rng.Next() * (t < breathLen ? breath : breath * 0.15f);
        const float x = glottal * voiced + air;
        float y = 0;
        // The formants run side by side on the same input and are summed, each with its own gain.
        for (int k = 0; k < count; ++k) y += formants[k].gain * bands[k].Run(x);
        c.samples[i] = y * env.Next();
    }
    Normalise(c.samples, 0.85f);
}

void ShoutMan(AudioClip& c) {
    const Formant hey[] = {{560, 6, 1.0f}, {1750, 9, 0.6f}, {2500, 12, 0.3f}};
    // The pitch starts at 190 Hz and sinks to about 135 Hz by the end of the half second.
    Voice(
        c, 0.5f, [](float t) { return 130.0f + 60.0f * std::exp(-t * 5.0f); }, hey, 3, 0.07f, 0.9f, 21);
}

void ShoutGirl(AudioClip& c) {
    const Formant ah[] = {{930, 6, 1.0f}, {1450, 8, 0.7f}, {2950, 12, 0.35f}};
    Voice(
        c, 0.65f,
        [](float t) {
            // Rises from 380 to 520 Hz in the first 0.1 s, then falls by 260 Hz a second to 377 Hz
            // at the end. Both branches give 520 at 0.1 s, so the pitch does not jump.
            const float contour = t < 0.1f ? 380.0f + 1400.0f * t : 520.0f - 260.0f * (t - 0.1f);
            return contour * (1.0f + 0.03f * std::sin(kTau * 6.0f * t));
        },
        ah, 3, 0.04f, 0.5f, 22);
}

void Click(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(0.03)), 0.0f);
    Rng rng(9);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = i * kDt;
        // The noise is under both decays, so it vanishes far sooner than the 1800 Hz tone and only
        // sharpens the onset.
        c.samples[i] =
            std::exp(-t * 220.0f) * (0.8f * std::sin(kTau * 1800.0f * t) + 0.3f * rng.Next() * std::exp(-t * 800.0f));
    }
    Normalise(c.samples, 0.6f);
}

void Reward(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(1.4)), 0.0f);
    const int notes[] = {72, 76, 79, 84};
    // Four rising bells 90 ms apart, each shortened by its start time so that they all end with
    // the clip at 1.4 s.
    for (int n = 0; n < 4; ++n) Bell(c.samples, FramesOf(0.09 * n), Midi(notes[n]), 1.4f - 0.09f * n, 0.35f);
    // Then a chord of four softer bells from 0.42 s, lasting 0.98 s and so ending at the same
    // point.
    for (int n : {76, 79, 84, 88}) Bell(c.samples, FramesOf(0.42), Midi(n), 0.98f, 0.22f);
    Normalise(c.samples, 0.8f);
}

void TypewriterTick(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(0.035)), 0.0f);
    Rng rng(13);
    Biquad hp = Biquad::Make(3000.0f, 0.7f, 2);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = i * kDt;
        // Three layers with separate decays: bright noise for the strike, a 3900 Hz ping, and a
        // 210 Hz knock that rings longest.
        c.samples[i] = 0.7f * hp.Run(rng.Next()) * std::exp(-t * 500.0f) +
                       0.35f * std::sin(kTau * 3900.0f * t) * std::exp(-t * 300.0f) +
                       0.4f * std::sin(kTau * 210.0f * t) * std::exp(-t * 120.0f);
    }
    Normalise(c.samples, 0.5f);
}

// Door: a short creak of the hinge, then the thud and the latch.
void Door(AudioClip& c) {
    c.samples.assign(static_cast<size_t>(FramesOf(0.9)), 0.0f);
    Rng rng(17);
    // Two narrow band-passes ring at each impulse and give the creak its woody pitch.
    Biquad r1 = Biquad::Make(720.0f, 14.0f, 1), r2 = Biquad::Make(1460.0f, 16.0f, 1);
    float ph = 0;
    for (int i = 0; i < FramesOf(0.42); ++i) {
        const float t = i * kDt;
        // The impulse rate climbs from 45 to about 100 a second at mid-creak and sinks back, with
        // up to 8 of random jitter.
        const float rate = 45.0f + 55.0f * std::sin(kPi * t / 0.42f) + 8.0f * rng.Next();
        const float prev = ph;
        ph = Frac(ph + rate * kDt);
        // The phase falling below its last value marks a wrap. This works because the phase
        // advances by much less than a cycle per sample.
        const float pulse = ph < prev ? 1.0f : 0.0f;  // one stick-slip impulse per cycle
        const float env = std::sin(kPi * t / 0.42f);
        c.samples[static_cast<size_t>(i)] += env * (r1.Run(pulse) * 0.9f + r2.Run(pulse) * 0.5f) * 4.0f;
    }
    OnePole lp(300.0f);
    // The thud begins 40 ms after the creak ends and fills the clip: 0.46 + 0.44 = 0.9 s. The
    // latch starts 20 ms later still, so its last 20 ms fall past the end and Put drops them.
    const long thud = FramesOf(0.46);
    for (int i = 0; i < FramesOf(0.44); ++i) {
        const float t = i * kDt;
        Put(c.samples, thud + i, (0.9f * std::sin(kTau * 68.0f * t) + 0.8f * lp.Low(rng.Next())) * std::exp(-t * 16.0f),
            false);
        Put(c.samples, thud + FramesOf(0.02) + i, 0.3f * std::sin(kTau * 2600.0f * t) * std::exp(-t * 180.0f), false);
    }
    Normalise(c.samples, 0.85f);
}

// Crash: a heavy impact, crumpling metal and a scatter of glass.
void Crash(AudioClip& c) {
    const float len = 1.1f;
    c.samples.assign(static_cast<size_t>(FramesOf(len)), 0.0f);
    Rng rng(19);
    Biquad lp = Biquad::Make(3000.0f, 0.7f, 0);
    float ph = 0;
    const float partials[] = {523.0f, 1187.0f, 1851.0f, 2644.0f, 3390.0f};
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = i * kDt;
        ph += (40.0f + 60.0f * std::exp(-t * 20.0f)) * kDt;
        // The noise darkens as its cutoff sinks from 5600 Hz towards 600 Hz. Set keeps the
        // filter's history, so the sweep is continuous.
        lp.Set(600.0f + 5000.0f * std::exp(-t * 6.0f), 0.7f, 0);
        float s = 1.0f * std::sin(kTau * ph) * std::exp(-t * 8.0f) + 0.9f * lp.Run(rng.Next()) * std::exp(-t * 4.0f);
        // Higher partials fade faster, at rates 5, 8, 11, 14 and 17, and the offset k keeps them
        // from starting in phase.
        for (int k = 0; k < 5; ++k)
            s += 0.12f * std::sin(kTau * partials[k] * t + k) * std::exp(-t * (5.0f + 3.0f * k));
        // A ramp of half a millisecond avoids a click at the first sample.
        c.samples[i] = s * std::min(1.0f, t * 2000.0f);
    }
    // Fourteen glass pings of 60 ms at 3000 to 7000 Hz start between 0.08 and 0.78 s, so each ends
    // well inside the 1.1 s clip.
    for (int g = 0; g < 14; ++g) {
        const long at = FramesOf(0.08 + 0.7 * rng.Unit());
        const float f = 3000.0f + 4000.0f * rng.Unit();
        for (int i = 0; i < FramesOf(0.06); ++i) {
            const float t = i * kDt;
            Put(c.samples, at + i, 0.18f * std::sin(kTau * f * t) * std::exp(-t * 70.0f), false);
        }
    }
    Normalise(c.samples, 0.9f);
}

struct Entry {
    const char* name;
    void (*make)(AudioClip&);
};
// The makers by name. A clip added here needs its name in kNames too, or ClipLibrary will not
// build it at startup.
const Entry kClips[] = {{"siren", Siren},
                        {"indicator", Indicator},
                        {"horn", Horn},
                        {"engine", Engine},
                        {"menu_music", MenuMusic},
                        {"chase_music", ChaseMusic},
                        {"shout_man", ShoutMan},
                        {"shout_girl", ShoutGirl},
                        {"click", Click},
                        {"reward", Reward},
                        {"typewriter_tick", TypewriterTick},
                        {"door", Door},
                        {"crash", Crash}};
// The closing nullptr ends the loop in ClipLibrary's constructor and must stay last.
const char* const kNames[] = {"siren",           "indicator", "horn",       "engine", "menu_music",
                              "chase_music",     "shout_man", "shout_girl", "click",  "reward",
                              "typewriter_tick", "door",      "crash",      nullptr};

}  // namespace

// Names must match exactly, case included. For an unknown name the result is false and out is left
// untouched.
bool ClipSynth::Make(const std::string& name, AudioClip& out) {
    for (const Entry& e : kClips)
        if (name == e.name) {
            // Starting from a fresh clip keeps samples and the loop flag of earlier content out of
            // the result; makers of one-shots do not clear that flag themselves.
            out = AudioClip{};
            out.name = name;
            out.channels = 1;
            out.sampleRate = R;
            e.make(out);
            return true;
        }
    return false;
}

const char* const* ClipSynth::Names() {
    return kNames;
}

}  // namespace eng
