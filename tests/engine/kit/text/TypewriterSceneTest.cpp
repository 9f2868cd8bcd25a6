// A mission label and its sounds as a scene file writes them.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"
#include "engine/kit/text/TextKitTypes.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"

using namespace eng;

namespace {

// The tickSound value names a component on another object, written as object name, then #, then
// component type.
const char* kScene = R"({ "objects": [
  { "name": "Siren", "components": [
      { "type": "AudioSource", "clip": "siren", "loop": true, "playOnAwake": true, "volume": 0.5,
        "spatial": true, "minDistance": 3, "maxDistance": 80 } ] },
  { "name": "Keys", "components": [ { "type": "AudioSource", "clip": "typewriter_tick" } ] },
  { "name": "MissionText", "components": [
      { "type": "Text", "text": "Chase it down" },
      { "type": "Typewriter", "charactersPerSecond": 20, "tickSound": "Keys#AudioSource", "tickEvery": 2 } ] },
  { "name": "Ears", "components": [ { "type": "AudioListener" } ] }
] })";

// Loads scene text into a world with a running audio system, and keeps the problems the loader
// reports so that tests can inspect them.
class SceneAudio : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // The loader finds component types by name, so audio, UI and text types are registered
        // before a scene is loaded.
        RegisterAudioTypes();
        RegisterUITypes();
        RegisterTextKitTypes();
        world.AddSystem(&audio);
    }
    bool Load(const std::string& text) {
        // Problems from an earlier load must not count towards this one.
        problems.clear();
        SceneLoader loader(world, ".");
        return loader.LoadText(text, "audio.json", problems);
    }
    AudioSystem audio;  // outlives the world, which calls its systems as it closes
    World world;
    std::vector<SceneProblem> problems;
};

TEST_F(SceneAudio, SourcesAndTheTypewriterComeUpFromTheFile) {
    // The message is only evaluated when the load fails, so problems[0] is not touched on success.
    ASSERT_TRUE(Load(kScene)) << problems[0].ToString();
    auto* siren = world.Find("Siren")->GetComponent<AudioSource>();
    EXPECT_TRUE(siren->IsPlaying());
    EXPECT_TRUE(siren->spatial);
    EXPECT_FLOAT_EQ(siren->maxDistance, 80.0f);

    auto* label = world.Find("MissionText")->GetComponent<Text>();
    auto* typer = world.Find("MissionText")->GetComponent<Typewriter>();
    auto* keys = world.Find("Keys")->GetComponent<AudioSource>();
    EXPECT_EQ(typer->tickSound.Get(), keys);
    // The label is blanked during loading, before any frame has run.
    EXPECT_EQ(label->text, "");
    fixtures::Frames(world, 7);
    // At 60 frames a second, 7 frames last 0.117 s; times 20 characters a second that is 2.3, so
    // two letters show.
    EXPECT_EQ(label->text, "Ch");
    // 67 frames in total would be enough for 22 characters, and the text has 13.
    fixtures::Frames(world, 60);
    EXPECT_EQ(label->text, "Chase it down");
    EXPECT_TRUE(siren->IsPlaying());
    // A level above silence shows that the siren is really mixed into the output and not just
    // flagged as playing.
    EXPECT_GT(audio.LastMeter().rmsLeft, 0.01f);
}

TEST_F(SceneAudio, StateFieldsCannotBeWrittenInAScene) {
    EXPECT_FALSE(Load(R"({ "objects": [ { "name": "S", "components": [
        { "type": "AudioSource", "clip": "horn", "isPlaying": true } ] } ] })"));
    // Asserted, because the next line reads the first entry.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].reason.find("cannot be set in a scene"), std::string::npos) << problems[0].ToString();
    // A rejected scene leaves none of its objects in the world.
    EXPECT_EQ(world.Find("S"), nullptr);
}

}  // namespace
