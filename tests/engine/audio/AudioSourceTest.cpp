// Playback state of sources driven by the frame clock (no sound device), as scripts and
// scenarios see it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Fixtures.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Steps a world frame by frame and checks what its audio sources report. The fixture gives each
// test a fresh World and an AudioSystem on which no device is opened, so a clip moves on only
// while Run steps frames. A test makes its sources with Source, drives them through calls such as
// Play, Pause and Stop, and compares Time, IsPlaying, the voice count or the last meter with what
// the elapsed frames predict. Positions are compared within a frame or two, not exactly. The
// closing test builds its own world and reaches a source through the Registry instead.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is static and outlives a test, so it is reset before the new world exists.
        Time::Reset();
        world = std::make_unique<World>();
        audio = std::make_unique<AudioSystem>();
        world->AddSystem(audio.get());
    }
    void TearDown() override {
        // The world holds a plain pointer to the audio system and calls its systems as it closes,
        // so it has to go first. The members' own destructors would run the other way round: audio
        // is declared last and would be destroyed first.
        world.reset();
        audio.reset();
    }
    // Adds a source on a new object and only fills in its fields; the test decides when to call
    // Play. The pointer is good until the object or the world is destroyed.
    AudioSource* Source(const char* clip, bool loop = false, const char* name = "Speaker") {
        Object* o = world->CreateObject(name);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    // Rounds to the nearest whole frame at 60 a second: 0.25 s gives 15 frames. Without the added
    // half, a product just under a whole number would lose a frame.
    void Run(float seconds) { fixtures::Frames(*world, static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::unique_ptr<World> world;
    std::unique_ptr<AudioSystem> audio;
};

// One frame in seconds, used both as a step and as the tolerance on positions.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(AudioSourceTest, PauseHoldsThePositionAndBothResumeCallsContinueFromIt) {
    for (bool resumeWithPlay : {false, true}) {
        SCOPED_TRACE(resumeWithPlay ? "resumed with Play" : "resumed with UnPause");
        AudioSource* s = Source("chase_music", true);
        s->Play();
        Run(0.5f);
        EXPECT_NEAR(s->Time(), 0.5f, kFrame);
        s->Pause();
        EXPECT_FALSE(s->IsPlaying());
        Run(1.0f);
        // The second spent paused must not count towards the position.
        EXPECT_NEAR(s->Time(), 0.5f, kFrame);
        EXPECT_FALSE(s->IsPlaying());
        if (resumeWithPlay)
            s->Play();
        else
            s->UnPause();
        EXPECT_TRUE(s->IsPlaying());
        Run(0.25f);
        // 0.5 s before the pause plus 0.25 s after it. Two stretches of frames are added up, hence
        // the wider tolerance.
        EXPECT_NEAR(s->Time(), 0.75f, 2 * kFrame);
        s->Stop();
    }
}

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        float length;  // seconds of game time the clip lasts
    };
    const float horn = 0.7f;
    // Length divides by pitch: 0.7 s lasts 0.35 s at pitch 2 and 1.4 s at pitch 0.5.
    for (Case c : {Case{1.0f, horn}, Case{2.0f, horn / 2}, Case{0.5f, horn * 2}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = Source("horn");
        s->pitch = c.pitch;
        s->Play();
        // Stops 6 frames short of the end. The 9 frames run next then pass it by 3, so the end is
        // bracketed at each pitch.
        Run(c.length - 0.1f);
        EXPECT_TRUE(s->IsPlaying());
        Run(0.15f);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_NEAR(s->Time(), horn, 0.01f);  // the end of the clip, in clip time
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsAround) {
    AudioSource* s = Source("indicator", true);  // 0.8 s long
    s->Play();
    Run(3.0f);
    EXPECT_TRUE(s->IsPlaying());
    // Three whole passes take 2.4 s, which leaves the fourth at 0.6 s.
    EXPECT_NEAR(s->Time(), 3.0f - 3 * 0.8f, 2 * kFrame);
    // Switching looping off lets the current pass finish.
    s->loop = false;
    // 0.2 s of the pass is left, so 0.25 s is enough to reach its end.
    Run(0.25f);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAOneShotButNotARunningLoop) {
    AudioSource* once = Source("crash");
    AudioSource* loop = Source("siren", true);
    once->Play();
    loop->Play();
    Run(0.5f);
    once->Play();
    loop->Play();
    Run(0.1f);
    // The one-shot went back to zero at the second Play, while the loop below counts on from 0.5
    // s.
    EXPECT_NEAR(once->Time(), 0.1f, kFrame);
    EXPECT_NEAR(loop->Time(), 0.6f, kFrame);
}

TEST_F(AudioSourceTest, StopRewindsAndAStoppedSourcePlaysFromTheStart) {
    AudioSource* s = Source("menu_music", true);
    s->Play();
    Run(1.0f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);
    s->Pause();  // nothing to pause
    // Had Pause marked the stopped source as paused, this call would start it.
    s->UnPause();
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    Run(0.2f);
    EXPECT_NEAR(s->Time(), 0.2f, kFrame);
}

TEST_F(AudioSourceTest, ActivityOfTheObjectDecidesWhetherItSounds) {
    AudioSource* s = Source("siren", true);
    s->playOnAwake = true;
    Object& o = s->GetObject();
    o.SetActive(false);
    s->Play();  // ignored while inactive
    EXPECT_FALSE(s->IsPlaying());

    o.SetActive(true);  // plays on activation
    EXPECT_TRUE(s->IsPlaying());
    Run(0.3f);
    o.SetActive(false);  // deactivation stops and rewinds
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);

    // With this off, activation alone must not bring back the sound that deactivation stopped.
    s->playOnAwake = false;
    o.SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceFreesItsVoice) {
    // Each round needs the full set of voices, so a single voice leaked by one round makes a Play
    // fail in the next.
    for (int round = 0; round < 3; ++round) {
        std::vector<Object*> made;
        for (int i = 0; i < Mixer::kMaxVoices; ++i) {
            AudioSource* s = Source("engine", true);
            s->Play();
            ASSERT_TRUE(s->IsPlaying()) << "round " << round << " source " << i;
            made.push_back(&s->GetObject());
        }
        Run(kFrame);
        EXPECT_EQ(audio->GetMixer().ActiveVoices(), Mixer::kMaxVoices);
        for (Object* o : made) world->DestroyImmediate(o);
        Run(2 * kFrame);  // one frame for the fade-out
        EXPECT_EQ(audio->GetMixer().ActiveVoices(), 0);
    }
}

TEST_F(AudioSourceTest, RunningOutOfVoicesDropsTheSoundWithAWarning) {
    std::vector<AudioSource*> all;
    for (int i = 0; i < Mixer::kMaxVoices; ++i) {
        all.push_back(Source("engine", true));
        all.back()->Play();
    }
    // Capturing starts once the voices are taken, so the count covers only what the extra source
    // logs.
    fixtures::LogCapture log;
    AudioSource* extra = Source("horn", false, "Extra");
    extra->Play();
    EXPECT_FALSE(extra->IsPlaying());
    EXPECT_EQ(log.Count("'Extra': every voice is busy"), 1);
    all.front()->Stop();  // a voice is free again
    // No frame runs between the Stop and this Play: a stopped source gives up its voice at once,
    // without waiting for a mix.
    extra->Play();
    EXPECT_TRUE(extra->IsPlaying());
}

TEST_F(AudioSourceTest, UnknownClipWarnsOnceAndPlaysSilence) {
    fixtures::LogCapture log;
    AudioSource* s = Source("no_such_clip");
    // An unknown name still plays, so code that waits for the sound to end behaves as usual.
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    Run(0.6f);  // the silent stand-in lasts half a second
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(audio->LastMeter().peakLeft, 1e-6f);
    AudioSource* again = Source("no_such_clip");
    again->Play();
    // Two sources asked for the name, yet it is reported once.
    EXPECT_EQ(log.Count("no clip named 'no_such_clip'"), 1);

    AudioSource* none = Source("", false, "Mute");
    none->Play();
    // An empty name is treated differently from an unknown one: nothing starts, not even silence.
    EXPECT_FALSE(none->IsPlaying());
    EXPECT_EQ(log.Count("'Mute': no clip to play"), 1);
}

TEST_F(AudioSourceTest, MasterVolumesSilenceMusicAndEffectsSeparately) {
    AudioSource* tune = Source("menu_music", true);
    tune->music = true;
    AudioSource* fx = Source("siren", true);
    tune->Play();
    Run(0.2f);
    const float both = audio->LastMeter().rmsLeft;
    // Proves that the tune is audible alone; otherwise the silence checked later would mean
    // nothing.
    ASSERT_GT(both, 0.01f);

    fx->Play();
    audio->SetMusicVolume(0.0f);
    Run(0.2f);
    const float fxOnly = audio->LastMeter().rmsLeft;
    EXPECT_GT(fxOnly, 0.01f);

    audio->SetSfxVolume(0.0f);
    Run(0.1f);
    EXPECT_LT(audio->LastMeter().peakLeft, 1e-6f);
    EXPECT_TRUE(tune->IsPlaying());  // muted, not stopped
    EXPECT_TRUE(fx->IsPlaying());

    audio->SetMusicVolume(1.0f);
    // The music master is back at full, so only the source's own volume can keep the tune silent
    // here. The effects master is still at zero.
    tune->volume = 0.0f;
    Run(0.1f);
    EXPECT_LT(audio->LastMeter().peakLeft, 1e-6f);
}

TEST_F(AudioSourceTest, SpatialSourceFadesWithDistanceAndLeansToItsSide) {
    Object* ears = world->CreateObject("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* s = Source("engine", true);
    s->spatial = true;
    s->minDistance = 2.0f;
    s->maxDistance = 40.0f;
    s->Play();

    // Inside the min distance, to the right, to the left, far ahead, past the max distance.
    const Vec3 cases[] = {{0, 0, 1}, {6, 0, 0}, {-6, 0, 0}, {0, 0, 20}, {0, 0, 45}};
    float level[5];
    float left[5], right[5];
    for (int i = 0; i < 5; ++i) {
        s->GetObject().SetPosition(cases[i]);
        // Six frames let the gains settle after the move, so the meter read next belongs to the
        // new position.
        Run(0.1f);
        const MixMeter m = audio->LastMeter();
        left[i] = m.rmsLeft, right[i] = m.rmsRight;
        level[i] = (m.rmsLeft + m.rmsRight) / 2;
    }
    EXPECT_GT(right[1], 1.5f * left[1]);
    EXPECT_GT(left[2], 1.5f * right[2]);
    EXPECT_NEAR(left[0], right[0], 1e-3f);
    // At 20 the source is quieter than inside the minimum distance but still heard; at 45, past
    // the maximum of 40, it is silent.
    EXPECT_GT(level[0], level[3]);
    EXPECT_GT(level[3], 0.0f);
    EXPECT_LT(level[4], 1e-6f);

    // Turning the listener round swaps the sides.
    s->GetObject().SetPosition({6, 0, 0});
    // Half a turn about the vertical axis points the listener's right at -x, so a source at x = 6
    // is now on its left.
    ears->SetEulerAngles({0, 180, 0});
    Run(0.1f);
    EXPECT_GT(audio->LastMeter().rmsLeft, 1.5f * audio->LastMeter().rmsRight);
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemSourcesKeepTheirState) {
    world.reset();
    audio.reset();
    // The new world gets no AddSystem call, which is the condition under test.
    world = std::make_unique<World>();
    AudioSource* s = Source("horn");
    s->Play();
    // Far longer than the 0.7 s horn, which would have ended with an audio system present.
    Run(2.0f);
    EXPECT_TRUE(s->IsPlaying());  // nothing advances the clip
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioTypes, ScenariosReadIsPlayingButCannotWriteIt) {
    // Has to come before the lookup, which finds types by name.
    RegisterAudioTypes();
    const TypeInfo* t = Registry::Find("AudioSource");
    ASSERT_TRUE(t);
    const FieldInfo* f = Registry::FindField(t, "isPlaying");
    ASSERT_TRUE(f);
    // The field has a getter but no setter or loader, so neither a script nor saved data can force
    // the state.
    EXPECT_FALSE(f->set);
    EXPECT_FALSE(f->load);

    Time::Reset();
    AudioSystem audio;  // outlives the world, which calls its systems as it closes
    World world;
    world.AddSystem(&audio);
    auto* s = world.CreateObject("Voice")->AddComponent<AudioSource>();
    s->clip = "click";
    EXPECT_EQ(std::get<bool>(f->get(s)), false);
    // Play goes through the Registry as a scenario's call would, with an empty Value for the
    // missing argument.
    Registry::FindMethod(t, "Play")->call(s, Value{});
    EXPECT_EQ(std::get<bool>(f->get(s)), true);
    ASSERT_TRUE(Registry::FindField(t, "volume")->set(s, Value(0.25f)));
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
}

}  // namespace
