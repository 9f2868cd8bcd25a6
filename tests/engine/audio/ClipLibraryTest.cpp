/*
 * Checks the sounds that the library hands out, both the built-in clips and those read from files.
 * The built-in ones are judged by measurements on their samples, such as peak, RMS, the step
 * across a loop's seam and zero crossings, not against stored copies. The library is a single
 * shared instance and its root path is static, so a test that changes the root must put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/WavLoader.h"

using namespace eng;

namespace {

// Root mean square over the samples of all channels together. The sum is kept in double so that
// long clips do not lose small terms, and an empty clip gives 0 instead of dividing by zero.
float Rms(const AudioClip& c) {
    double sum = 0;
    for (float s : c.samples) sum += static_cast<double>(s) * s;
    return c.samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(c.samples.size())));
}

}  // namespace

TEST(ClipLibrary, EveryBuiltInClipIsAudibleAndInRange) {
    ClipLibrary& lib = ClipLibrary::Instance();
    int count = 0;
    // The name list ends with a null pointer.
    for (const char* const* n = ClipSynth::Names(); *n; ++n, ++count) {
        SCOPED_TRACE(*n);
        const AudioClip* c = lib.BuiltIn(*n);
        ASSERT_TRUE(c);
        // The same pointer, not just equal samples: both lookups share one stored clip.
        EXPECT_EQ(lib.Find(*n), c);
        EXPECT_GT(c->Frames(), 0);
        float peak = 0;
        for (float s : c->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(Rms(*c), 0.01f);  // the indicator is mostly the quiet between two clicks
        EXPECT_LT(c->Length(), 12.0f);
    }
    // The loop above cannot notice a name that has gone from the list, so the expected ones are
    // spelled out here.
    const char* expected[] = {"siren",           "indicator", "horn",       "engine", "menu_music",
                              "chase_music",     "shout_man", "shout_girl", "click",  "reward",
                              "typewriter_tick", "door",      "crash"};
    for (const char* name : expected) EXPECT_TRUE(lib.BuiltIn(name)) << name;
}

TEST(ClipLibrary, LoopsJoinWithoutAClick) {
    const char* loops[] = {"siren", "indicator", "engine", "menu_music", "chase_music"};
    for (const char* name : loops) {
        SCOPED_TRACE(name);
        const AudioClip* c = ClipLibrary::Instance().BuiltIn(name);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->loopable);
        const auto& s = c->samples;
        const size_t n = s.size();
        // The step across the seam looks like the steps on either side of it.
        const float seam = std::fabs(s[0] - s[n - 1]);
        // Takes the larger of the two neighbouring steps. If that is 0.02, the seam may be up to
        // 0.07; the fixed 0.01 keeps very quiet ends from failing on tiny differences.
        const float around = std::max(std::fabs(s[n - 1] - s[n - 2]), std::fabs(s[1] - s[0]));
        EXPECT_LE(seam, 3.0f * around + 0.01f) << "first " << s[0] << " last " << s[n - 1];
    }
    // One-shots are not marked as loops.
    EXPECT_FALSE(ClipLibrary::Instance().BuiltIn("horn")->loopable);
}

TEST(ClipLibrary, RelativePathsResolveUnderTheProjectAndItsAssets) {
    namespace fs = std::filesystem;
    // The root is shared by the whole process, and later tests resolve the shipped voices under
    // it.
    const std::string saved = ClipLibrary::Root();
    const fs::path root = fs::temp_directory_path() / "sc_clip_root";
    fs::create_directories(root / "assets" / "sfx");
    ClipLibrary::SetRoot(root.string());
    EXPECT_EQ(ClipLibrary::Resolve("/abs/x.wav"), "/abs/x.wav");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // lookups.
    std::ofstream(root / "assets" / "sfx" / "beep.wav", std::ios::binary) << "x";
    EXPECT_EQ(ClipLibrary::Resolve("assets/sfx/beep.wav"), (root / "assets/sfx/beep.wav").string());
    // The same file is reached with the assets folder left out of the path.
    EXPECT_EQ(ClipLibrary::Resolve("sfx/beep.wav"), (root / "assets/sfx/beep.wav").string());
    ClipLibrary::SetRoot(saved);
    fs::remove_all(root);
}

TEST(ClipLibrary, ShippedMissionVoicesAreSmall16kMonoSpeech) {
    namespace fs = std::filesystem;
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "assets/voice/mission" + std::to_string(n) + ".wav";
        SCOPED_TRACE(name);
        const std::string path = ClipLibrary::Resolve(name);
        ASSERT_TRUE(fs::exists(path));
        // With 16-bit samples, mono at 16 kHz takes 32,000 bytes a second, so this limit allows
        // about 4.8 s of speech.
        EXPECT_LT(fs::file_size(path), 150u * 1024u);
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(WavLoader::Load(path, clip, error)) << error;
        EXPECT_EQ(clip.sampleRate, 16000);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_GT(clip.Length(), 2.0f);
        EXPECT_GT(Rms(clip), 0.03f);
        EXPECT_FALSE(ClipLibrary::Instance().Find(name)->samples.empty());
    }
}

TEST(ClipLibrary, SirenAlternatesBetweenTwoTones) {
    const AudioClip* siren = ClipLibrary::Instance().BuiltIn("siren");
    ASSERT_TRUE(siren);
    // A tone changes sign twice per cycle, so half the crossings divided by the seconds is its
    // frequency: 350 crossings in 0.35 s make 500 Hz. Samples are indexed by frame, which needs a
    // mono clip.
    auto pitchBetween = [&](float from, float to) {  // from zero crossings
        const int a = static_cast<int>(from * siren->sampleRate), b = static_cast<int>(to * siren->sampleRate);
        int crossings = 0;
        for (int i = a + 1; i < b; ++i) crossings += (siren->samples[i - 1] < 0) != (siren->samples[i] < 0);
        return crossings / 2.0f / (to - from);
    };
    // The windows keep clear of the clip's start and of the stretch around 0.5 s, so that each one
    // measures a single tone.
    const float first = pitchBetween(0.1f, 0.45f), second = pitchBetween(0.6f, 0.95f);
    EXPECT_GT(std::min(first, second), 400.0f);
    EXPECT_LT(std::max(first, second), 1200.0f);
    // Larger over smaller, so it does not matter which tone comes first.
    const float ratio = std::max(first, second) / std::min(first, second);
    EXPECT_GT(ratio, 1.2f);
    EXPECT_LT(ratio, 1.5f);
}
