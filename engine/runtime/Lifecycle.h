#pragma once
#include <SDL2/SDL_events.h>

#include <atomic>
#include <functional>
#include <thread>

namespace eng {

class BackgroundPause;
class PrefStore;

// What the app does when the system moves it between the foreground and the background, ends it
// or runs short of memory. On a phone the app may be frozen or killed as soon as SDL has
// delivered such an event, so they are handled in an SDL event watch, inside SDL's call: before
// it returns, game time is held, the sound is paused and the store is committed (waiting at most
// kCommitWaitMs for the disk). A window that loses focus or is minimised on the desktop goes
// through the same steps.
//
// Android delivers the background and foreground events on the main thread, but "terminating"
// and "low memory" on its UI thread. The game's state belongs to the main thread, so an event
// from another thread is handed over and done at the main thread's next Service(). That thread
// does not wait for it: SDL holds its event-watch lock meanwhile, which the main thread needs to
// get that far. Nothing is lost by it: the store was committed when the app went to the
// background, SDL follows "terminating" with a quit event, the run's end commits the store
// again, and Android's activity waits for the game's thread to end before the process goes.
class Lifecycle {
public:
    // What the runtime does at each step (any may be empty).
    struct Hooks {
        std::function<void()> toBackground;  // hand the store's writes over, pause the sound
        std::function<void()> toForeground;  // sound on again
        std::function<void()> contextLost;   // the GL context is new: every GL object goes
        std::function<void()> terminate;     // end the run
    };
    // The longest the store's commit may hold up the system's call.
    static constexpr int kCommitWaitMs = 1500;

    // The calling thread is the main thread.
    Lifecycle(BackgroundPause& pause, PrefStore& store, Hooks hooks);
    // Removes the event watch.
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Installs the SDL event watch (SDL's event subsystem must be up).
    void Watch();
    // Handles one event on the thread it came on; true for an app event (those are done once
    // the watch has seen them, the copy in the event queue can be dropped).
    bool Handle(const SDL_Event& e);
    // Main thread, once a frame after polling: does what other threads handed over.
    void Service();

    // Main thread: to the background (`what` goes to the log: "app", "window"). Holds game
    // time, pauses the sound and commits the store; false when it already was there.
    bool EnterBackground(const char* what);
    // Main thread: back in the foreground; false when it was not away.
    bool LeaveBackground(const char* what);
    // Main thread: commits the store now, waiting at most kCommitWaitMs; false when something
    // is still not on disk (logged).
    bool Commit();
    bool InBackground() const { return background_; }

private:
    enum Pending : unsigned {
        kBackground = 1,
        kForeground = 2,
        kTerminate = 4,
        kLowMemory = 8,
        kContextLost = 16,
    };
    static int SDLCALL OnEvent(void* self, SDL_Event* e);
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Main thread: does the steps of `bits`.
    void Run(unsigned bits);
    void LowMemory();

    BackgroundPause& pause_;
    PrefStore& store_;
    Hooks hooks_;
    std::thread::id mainThread_;
    bool watching_ = false;
    bool background_ = false;
    std::atomic<unsigned> pending_{0};  // steps handed over by other threads
};

}  // namespace eng
