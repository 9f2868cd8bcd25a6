// The SDL output: the dummy driver stands in for a sound card and mixes on its own thread.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace eng;

TEST(AudioDevice, OpensADeviceOrFallsBackToTheDummyDriverAndMixesOnItsThread) {
    struct Case {
        const char* driver;  // SDL_AUDIODRIVER
        bool fallback;       // expect the warning about no sound device
    };
    for (Case c : {Case{"dummy", false}, Case{"no_such_driver", true}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        fixtures::LogCapture log;
        Time::Reset();
        AudioSystem audio;  // outlives the world, which calls its systems as it closes
        World world;
        world.AddSystem(&audio);
        ASSERT_TRUE(audio.OpenDevice());
        EXPECT_TRUE(audio.HasDevice());
        EXPECT_EQ(audio.DriverName(), "dummy");
        EXPECT_EQ(log.Count("using the dummy driver"), c.fallback ? 1 : 0);

        auto* s = world.CreateObject("Beep")->AddComponent<AudioSource>();
        s->clip = "click";  // 30 ms
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        // Frames with no time in them: only the device's thread can move the clip on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (s->IsPlaying() && std::chrono::steady_clock::now() < until) {
            world.Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(s->IsPlaying());
        audio.CloseDevice();
        EXPECT_FALSE(audio.HasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
