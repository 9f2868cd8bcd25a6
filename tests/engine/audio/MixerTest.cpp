// The mix itself: what reaches the output for known clips.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace eng;

namespace {

// Feeds clips of constant value through the mixer, so that each settled output sample is a plain
// product of the clip value, the side's gain and a master volume. That makes ramps and fades easy
// to see, since any change in the output comes from the mixer and not from the clip. The tests set
// a voice's parameters, start it, run blocks through Process and then read the samples, the Status
// or the active voice count. For a mono clip the right value is ignored.
AudioClip Constant(int channels, float left, float right, int frames, int rate) {
    AudioClip c;
    c.channels = channels;
    c.sampleRate = rate;
    for (int i = 0; i < frames; ++i) {
        c.samples.push_back(left);
        if (channels == 2) c.samples.push_back(right);
    }
    return c;
}

}  // namespace

TEST(Mixer, ChannelsGainsAndMasterVolumesReachTheOutput) {
    struct Case {
        const char* what;
        int channels;
        float clipL, clipR, gainL, gainR;
        bool music;
        // Only one of the two masters applies to a voice, chosen by the music flag. The table sets
        // the other to 0 in the master cases, so using the wrong one gives silence.
        float musicVolume, sfxVolume;
        float outL, outR;
    };
    const Case cases[] = {
        {"mono to both sides", 1, 0.5f, 0, 1, 1, false, 1, 1, 0.5f, 0.5f},
        {"stereo keeps its sides", 2, 0.3f, -0.2f, 1, 1, false, 1, 1, 0.3f, -0.2f},
        {"per-side gains", 1, 0.5f, 0, 0.2f, 0.8f, false, 1, 1, 0.1f, 0.4f},
        {"effects master", 1, 0.5f, 0, 1, 1, false, 0, 0.5f, 0.25f, 0.25f},
        {"music master", 2, 0.4f, 0.4f, 1, 1, true, 0.25f, 0, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mixer = std::make_unique<Mixer>(48000);
        // At 22,050 Hz the clip is also resampled to 48,000, which must leave a constant
        // unchanged.
        const AudioClip clip = Constant(c.channels, c.clipL, c.clipR, 22050, 22050);
        mixer->SetMasterVolumes(c.musicVolume, c.sfxVolume);
        mixer->SetParams(3, c.gainL, c.gainR, 1.0f, true, c.music);
        ASSERT_TRUE(mixer->Start(3, 7, &clip));
        std::vector<float> out(2 * 256);
        mixer->Process(out.data(), 256);  // gains ramp in over the first block
        // The ramp may start anywhere up to the target but must not overshoot it.
        EXPECT_LT(std::abs(out[0]), std::abs(c.outL) + 1e-6f);
        mixer->Process(out.data(), 256);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(out[2 * i], c.outL, 1e-5f) << "frame " << i;
            ASSERT_NEAR(out[2 * i + 1], c.outR, 1e-5f) << "frame " << i;
        }
    }
}

TEST(Mixer, PositionFollowsTheClipRateAndPitchAndLoopsWrap) {
    struct Case {
        int clipRate;
        float pitch;
        bool loop;
        int clipFrames;
        uint32_t expectFrame;  // after 4800 output frames (0.1 s at 48 kHz)
        bool finished;
    };
    // The expected frame is 0.1 s times clip rate times pitch: 22,050 at pitch 2 gives 4,410. The
    // 1,000-frame loop wraps to 800, as 4,800 is four passes and 800 more, while the one-shot of
    // that length stays at its end.
    const Case cases[] = {
        {48000, 1.0f, false, 48000, 4800, false}, {22050, 1.0f, false, 22050, 2205, false},
        {22050, 2.0f, false, 22050, 4410, false}, {16000, 0.5f, false, 16000, 800, false},
        {48000, 1.0f, true, 1000, 800, false},    {48000, 1.0f, false, 1000, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz, pitch " << c.pitch << (c.loop ? ", loop" : ""));
        auto mixer = std::make_unique<Mixer>(48000);
        const AudioClip clip = Constant(1, 0.1f, 0, c.clipFrames, c.clipRate);
        mixer->SetParams(0, 1, 1, c.pitch, c.loop, false);
        mixer->Start(0, 1, &clip);
        std::vector<float> out(2 * 1200);
        for (int b = 0; b < 4; ++b) mixer->Process(out.data(), 1200);
        const VoiceStatus s = mixer->Status(0);
        EXPECT_EQ(s.generation, 1u);
        EXPECT_EQ(s.finished, c.finished);
        EXPECT_NEAR(static_cast<double>(s.frame), c.expectFrame, 1.0);
        // A one-shot that reaches its end gives up its voice without a Stop.
        EXPECT_EQ(mixer->ActiveVoices(), c.finished ? 0 : 1);
    }
}

TEST(Mixer, PausedVoicesHoldAndResumeWhereTheyWere) {
    auto mixer = std::make_unique<Mixer>(48000);
    const AudioClip clip = Constant(1, 0.5f, 0, 48000, 48000);
    mixer->SetParams(5, 1, 1, 1, false, false);
    mixer->Start(5, 2, &clip);
    std::vector<float> out(2 * 480);
    mixer->Process(out.data(), 480);
    mixer->Pause(5);
    mixer->Process(out.data(), 480);
    EXPECT_GT(out[0], 0.4f);  // a short fade, not a cut
    // Gives the fade time to finish, so the silence checked below is that of a held voice.
    for (int i = 0; i < 10; ++i) mixer->Process(out.data(), 480);
    EXPECT_EQ(mixer->Status(5).frame, 480u);  // the fade does not move the resume point
    EXPECT_EQ(out[0], 0.0f);
    mixer->Resume(5);
    mixer->Process(out.data(), 480);
    // One block before the pause and one after the resume, 480 frames each; the eleven paused
    // blocks add nothing.
    EXPECT_EQ(mixer->Status(5).frame, 960u);
    // Stopping fades out within a few milliseconds instead of cutting the wave.
    mixer->Stop(5);
    mixer->Process(out.data(), 480);
    EXPECT_GT(out[0], 0.4f);
    // Frame 90 is just under 2 ms after the stop and frame 200 just over 4 ms. Even indices are
    // the left side.
    EXPECT_LT(out[2 * 90], 0.05f);
    EXPECT_EQ(out[2 * 200], 0.0f);
    // The fade may only fall; a rise would mean a jump in the wave.
    for (int i = 1; i < 480; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)] + 1e-6f);
    mixer->Process(out.data(), 480);
    EXPECT_EQ(mixer->ActiveVoices(), 0);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(Mixer, ManyLoudVoicesStayWithinFullScale) {
    auto mixer = std::make_unique<Mixer>(48000);
    const AudioClip clip = Constant(1, 0.9f, 0, 48000, 48000);
    // Twenty voices at 0.9 add up to 18, far over full scale.
    for (int v = 0; v < 20; ++v) {
        mixer->SetParams(v, 1, 1, 1, true, false);
        mixer->Start(v, 1, &clip);
    }
    std::vector<float> out(2 * 512);
    mixer->Process(out.data(), 512);
    // The second block overwrites the first, so the checks see the voices after their gains have
    // ramped in.
    mixer->Process(out.data(), 512);
    for (float s : out) ASSERT_LE(std::abs(s), 1.0f);
    // Keeping within range must not make the mix quiet: it stays close to full scale.
    EXPECT_GT(out[0], 0.95f);
    EXPECT_LE(mixer->LastMeter().peakLeft, 1.0f);
}
