// Voices moved on without mixing (nobody hears the output) end, loop, pause and stop where the
// mix would have, and the meter of such a block matches the mixed one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace eng;

namespace {

// Runs two mixers side by side on the same clip and settings, one through Process and the other
// through Advance, and compares their status and meters block by block. Commands are posted to
// both between blocks, so they take effect at the same point in each. The clip made here is a sine
// wave, not a constant, so that a wrong position also shows up in the meter. Its second channel is
// shifted by one frame, which keeps the sides from being identical.
AudioClip Ramp(int channels, int frames, int rate) {
    AudioClip c;
    c.channels = channels;
    c.sampleRate = rate;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) c.samples.push_back(0.8f * std::sin(0.05f * static_cast<float>(i + ch)));
    return c;
}

// Resume stands for a pause and a resume posted together, before the same block.
enum class Act { None, Pause, Resume, Stop };

struct AdvanceCase {
    const char* what;
    int channels, clipFrames, clipRate;
    float pitch;
    bool loop;
    int block;
    Act act;  // posted before block `actAt`
    // Blocks count from 0, so -1 means that nothing is posted.
    int actAt;
    int blocks;
};

class MixerAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(MixerAdvance, VoicesMoveOnAsTheMixWouldAndTheMeterMatches) {
    const AdvanceCase& c = GetParam();
    const AudioClip clip = Ramp(c.channels, c.clipFrames, c.clipRate);
    auto heard = std::make_unique<Mixer>(48000);
    auto unheard = std::make_unique<Mixer>(48000);
    std::vector<float> out(2 * static_cast<size_t>(c.block));
    for (Mixer* m : {heard.get(), unheard.get()}) {
        m->SetMasterVolumes(1.0f, 0.7f);
        // The side gains differ, so swapped channels would show in the meter. The voice is not
        // music, so the 0.7 effects master applies to it.
        m->SetParams(5, 0.9f, 0.4f, c.pitch, c.loop, false);
        ASSERT_TRUE(m->Start(5, 11, &clip));
    }
    for (int b = 0; b < c.blocks; ++b) {
        if (b == c.actAt)
            for (Mixer* m : {heard.get(), unheard.get()}) {
                if (c.act == Act::Pause) m->Pause(5);
                if (c.act == Act::Resume) m->Pause(5), m->Resume(5);
                if (c.act == Act::Stop) m->Stop(5);
            }
        heard->Process(out.data(), c.block);
        unheard->Advance(c.block);
        const VoiceStatus h = heard->Status(5), u = unheard->Status(5);
        // The generation is the number given to Start, which ties the status to this playback.
        ASSERT_EQ(u.generation, h.generation) << "block " << b;
        ASSERT_EQ(u.finished, h.finished) << "block " << b;
        // One frame of slack for fractional positions: a 22,050 Hz clip at pitch 1.37 moves about
        // 0.63 clip frames for each output frame.
        ASSERT_NEAR(static_cast<double>(u.frame), static_cast<double>(h.frame), 1.0) << "block " << b;
        ASSERT_EQ(unheard->ActiveVoices(), heard->ActiveVoices()) << "block " << b;
        const MixMeter hm = heard->LastMeter(), um = unheard->LastMeter();
        ASSERT_NEAR(um.peakLeft, hm.peakLeft, 1e-4f) << "block " << b;
        ASSERT_NEAR(um.peakRight, hm.peakRight, 1e-4f) << "block " << b;
        ASSERT_NEAR(um.rmsLeft, hm.rmsLeft, 1e-4f) << "block " << b;
        ASSERT_NEAR(um.rmsRight, hm.rmsRight, 1e-4f) << "block " << b;
    }
}

// The sizes place the events inside blocks. The 3,000-frame one-shot ends 600 frames into its
// fourth block of 800, and the 700-frame loop wraps at least once in each block of 1,024. The
// three-frame loop at pitch 2.5 wraps on nearly every step.
INSTANTIATE_TEST_SUITE_P(
    Mixer, MixerAdvance,
    ::testing::Values(AdvanceCase{"OneShotEndsMidBlock", 1, 3000, 48000, 1.0f, false, 800, Act::None, -1, 6},
                      AdvanceCase{"OneShotResampledAndPitched", 2, 5000, 22050, 1.37f, false, 800, Act::None, -1, 8},
                      AdvanceCase{"LoopWrapsManyTimes", 1, 700, 48000, 1.0f, true, 1024, Act::None, -1, 12},
                      AdvanceCase{"LoopPitchedWrapsOffGrid", 2, 1234, 44100, 0.83f, true, 800, Act::None, -1, 20},
                      AdvanceCase{"LoopShorterThanOneStep", 1, 3, 48000, 2.5f, true, 800, Act::None, -1, 4},
                      AdvanceCase{"PauseFadesAndHolds", 1, 48000, 48000, 1.0f, true, 800, Act::Pause, 2, 6},
                      AdvanceCase{"PauseAndResumeInOneBlock", 1, 48000, 48000, 1.0f, true, 800, Act::Resume, 2, 5},
                      AdvanceCase{"StopFadesOut", 2, 48000, 48000, 1.0f, false, 800, Act::Stop, 3, 5},
                      AdvanceCase{"ZeroPitchHolds", 1, 2000, 48000, 0.0f, true, 800, Act::None, -1, 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MixerAdvanceMeter, AnUnreadBlockIsMixedOnlyForTheLastOne) {
    // Two blocks advanced, the meter read once: it is the last block's, not a sum.
    const AudioClip clip = Ramp(1, 48000, 48000);
    auto heard = std::make_unique<Mixer>(48000);
    auto unheard = std::make_unique<Mixer>(48000);
    std::vector<float> out(2 * 800);
    for (Mixer* m : {heard.get(), unheard.get()}) {
        m->SetParams(1, 1.0f, 1.0f, 1.0f, false, false);
        ASSERT_TRUE(m->Start(1, 3, &clip));
    }
    heard->Process(out.data(), 800);
    heard->Process(out.data(), 800);
    unheard->Advance(800);
    unheard->Advance(800);
    // Volumes changed after the block do not reach its meter.
    unheard->SetMasterVolumes(0.0f, 0.0f);
    // The masters and the voice's own gains are now all zero. A meter worked out from the current
    // settings would read silence and fail both checks below.
    unheard->SetParams(1, 0.0f, 0.0f, 1.0f, false, false);
    EXPECT_NEAR(unheard->LastMeter().rmsLeft, heard->LastMeter().rmsLeft, 1e-5f);
    // The lower bound rules out two silent mixers agreeing with each other.
    EXPECT_GT(unheard->LastMeter().rmsLeft, 0.1f);  // read twice: the same block
}

}  // namespace
