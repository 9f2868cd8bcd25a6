#include "engine/runtime/Lifecycle.h"

#include <chrono>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/BackgroundPause.h"

namespace eng {

Lifecycle::Lifecycle(BackgroundPause& pause, PrefStore& store, Hooks hooks)
    : pause_(pause), store_(store), hooks_(std::move(hooks)), mainThread_(std::this_thread::get_id()) {
    background_ = pause_.InBackground();
}

Lifecycle::~Lifecycle() {
    if (watching_) SDL_DelEventWatch(&Lifecycle::OnEvent, this);
}

void Lifecycle::Watch() {
    if (watching_) return;
    SDL_AddEventWatch(&Lifecycle::OnEvent, this);
    watching_ = true;
}

int SDLCALL Lifecycle::OnEvent(void* self, SDL_Event* e) {
    static_cast<Lifecycle*>(self)->Handle(*e);
    return 0;  // a watch's answer is not used
}

bool Lifecycle::Handle(const SDL_Event& e) {
    unsigned bits = 0;
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            bits = kBackground;
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            return true;  // nothing to do until it is there
        case SDL_APP_DIDENTERFOREGROUND:
            bits = kForeground;
            break;
        case SDL_APP_TERMINATING:
            bits = kTerminate;
            break;
        case SDL_APP_LOWMEMORY:
            bits = kLowMemory;
            break;
        case SDL_RENDER_DEVICE_RESET:
            bits = kContextLost;
            break;
        default:
            return false;
    }
    if (OnMainThread()) {
        Run(bits);
    } else {
        // No waiting here: SDL holds its watch lock through this call, and the main thread
        // needs that lock to pump the very events that bring it to Service().
        pending_.fetch_or(bits);
    }
    return true;
}

void Lifecycle::Service() {
    if (pending_.load(std::memory_order_relaxed) == 0) return;
    if (unsigned bits = pending_.exchange(0)) Run(bits);
}

void Lifecycle::Run(unsigned bits) {
    // In the order the system sends them: away, back, the context news, memory, the end.
    if (bits & kBackground) {
        if (!EnterBackground("app")) Commit();  // already away (will- then did-enter): anything new
    }
    if (bits & kForeground) LeaveBackground("app");
    if (bits & kContextLost) {
        Log("lifecycle: the GL context was lost; every GL object is made again");
        if (hooks_.contextLost) hooks_.contextLost();
    }
    if (bits & kLowMemory) LowMemory();
    if (bits & kTerminate) {
        Log("lifecycle: the system ends the app");
        Commit();
        if (hooks_.terminate) hooks_.terminate();
    }
}

bool Lifecycle::EnterBackground(const char* what) {
    if (!pause_.Enter()) return false;
    background_ = true;
    if (hooks_.toBackground) hooks_.toBackground();
    Commit();
    Log(std::string(what) + " in the background: game time held");
    return true;
}

bool Lifecycle::LeaveBackground(const char* what) {
    if (!pause_.Leave()) return false;
    background_ = false;
    if (hooks_.toForeground) hooks_.toForeground();
    Log(std::string(what) + " in the foreground: game time runs again");
    return true;
}

bool Lifecycle::Commit() {
    store_.Flush();
    if (!store_.IsOnDisk()) return true;
    if (!store_.WaitForWriter(kCommitWaitMs)) {
        LogWarning("lifecycle: the saved state was not on disk within " + std::to_string(kCommitWaitMs) + " ms");
        return false;
    }
    // A failed write is kept and retried; the store logs it.
    return store_.PendingWrites() == 0;
}

void Lifecycle::LowMemory() {
    LogWarning("lifecycle: the system is low on memory");
    if (Device::onLowMemory) Device::onLowMemory();
}

}  // namespace eng
