// The app events a phone sends (background, foreground, terminating, low memory, a new GL
// context), pushed through SDL's event queue so they reach the lifecycle's event watch as the
// system's would: what is done before the push returns, and on which thread.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/Device.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/PrefsTestSupport.h"
#include "engine/runtime/BackgroundPause.h"
#include "engine/runtime/Lifecycle.h"

using namespace eng;
using prefs_test::DiskValue;
using prefs_test::LogCapture;
using prefs_test::TempDir;

namespace {

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(store.Open(dir.Path()));
        Restart();
    }
    // A fresh start in the foreground at time scale 0.5, the store kept.
    void Restart() {
        life.reset();
        pause = BackgroundPause();
        backgrounds = foregrounds = contextLosses = terminations = lowMemory = 0;
        Time::timeScale = 0.5f;
        Lifecycle::Hooks hooks;
        hooks.toBackground = [this] { ++backgrounds; };
        hooks.toForeground = [this] { ++foregrounds; };
        hooks.contextLost = [this] { ++contextLosses; };
        hooks.terminate = [this] { ++terminations; };
        life = std::make_unique<Lifecycle>(pause, store, std::move(hooks));
        life->Watch();
        Device::onLowMemory = [this] {
            ++lowMemory;
            lowMemoryThread = std::this_thread::get_id();
        };
    }
    void TearDown() override {
        Device::onLowMemory = nullptr;
        life.reset();
        store.Close();
        SDL_Quit();
        Time::timeScale = 1.0f;
    }
    // The system's way in: the watch runs inside the push, on the pushing thread.
    static void Send(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the queue's copy is not needed
    }
    std::string Saved(const char* key) { return DiskValue(dir.File("prefs.db"), key).value_or("(not on disk)"); }

    TempDir dir;
    PrefStore store;
    BackgroundPause pause;
    std::unique_ptr<Lifecycle> life;
    int backgrounds = 0, foregrounds = 0, contextLosses = 0, terminations = 0, lowMemory = 0;
    std::thread::id lowMemoryThread;
};

}  // namespace

TEST_F(AppLifecycleTest, EachEventDoesItsStepsBeforeTheSystemCallReturns) {
    struct Case {
        const char* what;
        Uint32 event;
        bool holdsTime, commits, pausesSound;
        int contextLosses, terminations, lowMemory;
    };
    const Case cases[] = {
        {"will enter background", SDL_APP_WILLENTERBACKGROUND, true, true, true, 0, 0, 0},
        {"did enter background", SDL_APP_DIDENTERBACKGROUND, true, true, true, 0, 0, 0},
        {"terminating", SDL_APP_TERMINATING, false, true, false, 0, 1, 0},
        {"low memory", SDL_APP_LOWMEMORY, false, false, false, 0, 0, 1},
        {"render device reset", SDL_RENDER_DEVICE_RESET, false, false, false, 1, 0, 0},
        {"will enter foreground", SDL_APP_WILLENTERFOREGROUND, false, false, false, 0, 0, 0},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        std::string value = std::to_string(++round);
        store.SetString("progress", value);  // written by the game, not committed yet
        LogCapture log;
        Send(c.event);
        EXPECT_FLOAT_EQ(Time::timeScale, c.holdsTime ? 0.0f : 0.5f);
        EXPECT_EQ(pause.InBackground(), c.holdsTime);
        if (c.commits) {
            EXPECT_EQ(Saved("progress"), value) << "on disk when the call returns";
        } else {
            EXPECT_NE(Saved("progress"), value) << "no commit asked for";
        }
        EXPECT_EQ(backgrounds, c.pausesSound ? 1 : 0);
        EXPECT_EQ(contextLosses, c.contextLosses);
        EXPECT_EQ(terminations, c.terminations);
        EXPECT_EQ(lowMemory, c.lowMemory);
        EXPECT_EQ(log.WarningsContaining("low on memory"), c.lowMemory);
        EXPECT_EQ(foregrounds, 0);
    }
}

TEST_F(AppLifecycleTest, ARoundTripToTheBackgroundRestoresTimeAndSoundOnce) {
    // Android sends will- and did-enter back to back, and the window is minimised as well.
    Send(SDL_APP_WILLENTERBACKGROUND);
    Send(SDL_APP_DIDENTERBACKGROUND);
    EXPECT_FALSE(life->EnterBackground("window"));
    Time::timeScale = 1.0f;  // a script meddles while away; the frame loop's Hold puts it back
    pause.Hold();
    EXPECT_EQ(Time::timeScale, 0.0f);
    store.SetInt("late", 7);  // something written while away is committed by the next event
    Send(SDL_APP_DIDENTERBACKGROUND);
    EXPECT_EQ(Saved("late"), "7");
    Send(SDL_APP_WILLENTERFOREGROUND);
    EXPECT_TRUE(life->InBackground());
    Send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(life->InBackground());
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "the scale from before the trip";
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(foregrounds, 1);
    Send(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(foregrounds, 1) << "coming back without leaving changes nothing";
    // Other events are not the lifecycle's.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(life->Handle(key));
}

TEST_F(AppLifecycleTest, EventsFromAnotherThreadAreDoneOnTheMainThread) {
    // Android sends "terminating" and "low memory" from its UI thread while the game runs. That
    // thread must not wait for the main one (SDL holds its watch lock, which the main thread
    // needs to pump events), and game code must not run on it.
    store.SetString("progress", "before the end");
    std::thread system([] {
        Send(SDL_APP_LOWMEMORY);
        Send(SDL_APP_TERMINATING);
    });
    system.join();
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(lowMemory, 0);
    EXPECT_NE(Saved("progress"), "before the end");

    life->Service();  // the frame loop, after polling
    EXPECT_EQ(Saved("progress"), "before the end");
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(lowMemory, 1);
    EXPECT_EQ(lowMemoryThread, std::this_thread::get_id());
    EXPECT_EQ(Time::timeScale, 0.5f) << "ending is not going to the background";
    life->Service();
    EXPECT_EQ(terminations, 1) << "done once";
}

TEST_F(AppLifecycleTest, ADiskThatRefusesTheWriteDoesNotHoldTheSystemUp) {
    store.SetInt("totalscore", 40);
    store.FailWritesForTest(true);
    LogCapture log;
    Send(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_TRUE(pause.InBackground()) << "the game is paused all the same";
    EXPECT_EQ(log.WarningsContaining("was not on disk"), 0) << "the writer answered at once: no time-out";
    EXPECT_GT(store.PendingWrites(), 0) << "kept for the next try";
    EXPECT_FALSE(life->Commit());
    store.FailWritesForTest(false);
    EXPECT_TRUE(life->Commit());
    EXPECT_EQ(Saved("totalscore"), "40");
}
