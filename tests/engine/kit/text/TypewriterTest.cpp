/*
 * Checks how a Typewriter reveals the string of the Text beside it: pace, restarts, UTF-8, tick
 * sounds, paused time and an object with no Text. The tests advance the world by frames and mostly
 * read text->text, which holds just the part shown so far. Expected strings follow from frames /
 * 60 * charactersPerSecond, rounded down to whole characters. Time is global state, so the fixture
 * resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/kit/text/Typewriter.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

class TypewriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        world = std::make_unique<World>();
        audio = std::make_unique<AudioSystem>();
        world->AddSystem(audio.get());
    }
    void TearDown() override {
        // The world was handed a raw pointer to the audio system, so it must go first. Left to the
        // destructor, members would die in reverse order of declaration, audio before world.
        world.reset();
        audio.reset();
        Time::Reset();
    }
    // A mission label: a Text and a Typewriter on one object.
    Typewriter* Label(const std::string& s, float cps) {
        Object* o = world->CreateObject("MissionText");
        text = o->AddComponent<Text>();
        // Set before the Typewriter is added, because adding it blanks the Text at once: the first
        // test reads "" before any frame has run.
        text->text = s;
        auto* t = o->AddComponent<Typewriter>();
        t->charactersPerSecond = cps;
        return t;
    }
    void Frames(int n) { fixtures::Frames(*world, n); }

    std::unique_ptr<World> world;
    std::unique_ptr<AudioSystem> audio;
    // Points into the object of the latest Label call; the world owns it, so it dangles once that
    // object is destroyed.
    Text* text = nullptr;
};

TEST_F(TypewriterTest, RevealsLettersAtItsSpeed) {
    Typewriter* t = Label("Hello world", 10.0f);  // a letter every 6 frames
    EXPECT_EQ(text->text, "");
    struct Step {
        int frames;  // total frames run
        const char* shown;
    };
    int run = 0;
    // Checks fall between two letters, so a rounding error in the summed time cannot flip them: 33
    // frames at 6 a letter is 5.5, which shows 5.
    for (Step s : {Step{3, ""}, Step{9, "H"}, Step{33, "Hello"}, Step{63, "Hello worl"}, Step{80, "Hello world"}}) {
        Frames(s.frames - run);
        run = s.frames;
        EXPECT_EQ(text->text, s.shown) << "after " << s.frames << " frames";
    }
    EXPECT_FALSE(t->IsTyping());
    EXPECT_EQ(t->Shown(), t->Total());
}

TEST_F(TypewriterTest, EveryEnableStartsAgainAndDisablingShowsTheWholeText) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object deactivated" : "component disabled");
        Typewriter* t = Label("Chase it down", 20.0f);
        auto off = [&] { wholeObject ? t->GetObject().SetActive(false) : t->SetEnabled(false); };
        auto on = [&] { wholeObject ? t->GetObject().SetActive(true) : t->SetEnabled(true); };
        // At 20 letters a second one takes 3 frames, so 15 frames show 5 letters.
        Frames(15);
        EXPECT_EQ(text->text, "Chase");
        off();
        EXPECT_EQ(text->text, "Chase it down");
        EXPECT_FALSE(t->IsTyping());
        on();
        EXPECT_EQ(text->text, "");
        EXPECT_TRUE(t->IsTyping());
        Frames(4);
        EXPECT_EQ(text->text, "C");
        // 64 frames since the restart are enough for 21 letters, more than the 13 there are.
        Frames(60);
        off();
        on();  // after a full reveal as well
        EXPECT_EQ(text->text, "");
        world->DestroyImmediate(&t->GetObject());
    }
}

TEST_F(TypewriterTest, RevealsWholeCharactersOfUtf8Text) {
    // 11 characters in 18 bytes, so a reveal that counted bytes would cut some of them in half.
    const std::string full = "Olá — 5 € ✓";
    Typewriter* t = Label(full, 60.0f);  // one character a frame
    int last = 0;
    while (t->IsTyping()) {
        Frames(1);
        const std::string& shown = text->text;
        ASSERT_EQ(full.compare(0, shown.size(), shown), 0);
        if (shown.size() < full.size()) {
            // UTF-8 continuation bytes have the form 10xxxxxx. If the first hidden byte is one,
            // the shown part ends inside a character.
            const unsigned char next = static_cast<unsigned char>(full[shown.size()]);
            ASSERT_NE(next & 0xC0, 0x80) << "cut inside a character after '" << shown << "'";
        }
        EXPECT_EQ(t->Shown(), last + 1);
        last = t->Shown();
    }
    EXPECT_EQ(last, 11);
    EXPECT_EQ(text->text, full);
}

TEST_F(TypewriterTest, ClicksForLettersButNotForSpaces) {
    Object* speaker = world->CreateObject("Keys");
    auto* tick = speaker->AddComponent<AudioSource>();
    tick->clip = "typewriter_tick";  // 35 ms, over before the next letter
    Typewriter* t = Label("ab  c", 10.0f);
    t->tickSound = tick;
    std::string clicked;
    int shown = 0;
    // The frame limit ends the loop even if typing never finishes; 5 characters need only 30
    // frames.
    for (int i = 0; i < 60 && t->IsTyping(); ++i) {
        Frames(1);
        if (t->Shown() != shown) {
            shown = t->Shown();
            clicked += tick->IsPlaying() ? 'x' : '.';
        }
    }
    EXPECT_EQ(clicked, "xx..x");

    t->tickEvery = 2;
    // The first loop ends on the frame that reveals 'c', while its tick still plays; stopping it
    // gives the second pass a silent start.
    tick->Stop();
    t->Restart();
    clicked.clear();
    shown = 0;
    for (int i = 0; i < 60 && t->IsTyping(); ++i) {
        Frames(1);
        if (t->Shown() != shown) {
            shown = t->Shown();
            clicked += tick->IsPlaying() ? 'x' : '.';
        }
    }
    EXPECT_EQ(clicked, ".x...");
}

TEST_F(TypewriterTest, NewTextFromTheGameIsTypedFromTheStart) {
    Typewriter* t = Label("First mission", 20.0f);
    Frames(20);
    // Written straight to the Text, with no call to the Typewriter, which has to notice the change
    // on its next frame.
    text->text = "Second";
    Frames(1);
    EXPECT_EQ(text->text, "");
    Frames(6);  // the frame that saw the new text counts as the first
    EXPECT_EQ(text->text, "Se");
    t->Finish();
    EXPECT_EQ(text->text, "Second");
    EXPECT_FALSE(t->IsTyping());
}

TEST_F(TypewriterTest, PausedGameHoldsTheTextUnlessItTypesInRealTime) {
    for (bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled ? "real time" : "game time");
        // The previous pass left the scale at 0, which would keep this label from typing its first
        // letters.
        Time::timeScale = 1.0f;
        Typewriter* t = Label("Robbers", 20.0f);
        t->unscaledTime = unscaled;
        Frames(7);
        EXPECT_EQ(text->text, "Ro");
        Time::timeScale = 0.0f;
        // In real time 7 + 20 frames cover 9 letters, enough for all 7.
        Frames(20);
        EXPECT_EQ(text->text, unscaled ? "Robbers" : "Ro");
        world->DestroyImmediate(&t->GetObject());
    }
}

TEST_F(TypewriterTest, WithoutATextItWarnsOnceAndDoesNothing) {
    // Capturing starts before the component exists, so a warning given while it is added is
    // counted too.
    fixtures::LogCapture log;
    Object* o = world->CreateObject("Bare");
    auto* t = o->AddComponent<Typewriter>();
    Frames(5);
    t->SetEnabled(false);
    t->SetEnabled(true);
    t->Restart();
    t->Finish();
    Frames(5);
    EXPECT_FALSE(t->IsTyping());
    EXPECT_EQ(log.Count("Typewriter on 'Bare' has no Text"), 1);
}

}  // namespace
