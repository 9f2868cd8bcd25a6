/*
 * Runs the frame loop of a scene: it owns the object tree through the root list, fires component
 * callbacks in a fixed order, resumes coroutines whose wait is over and frees destroyed objects.
 * NotifyActivity drives Awake, OnEnable and OnDisable and queues a component for RunStarts, which
 * must come before its first Update. Destruction has two phases: DestroyTree runs callbacks and
 * marks objects while their memory stays valid, then DropDestroyed removes raw pointers from the
 * callback lists before the owning pointers are erased. Callbacks may create, destroy or start
 * things at nearly every step, so the loops walk by index and look records up again.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
// Set by the constructor and cleared at the very end of the destructor, so callbacks fired during
// teardown can still reach World::Current().
World* current = nullptr;
}

// Only notes in the promise what the sequence waits for; RunSequences polls these notes each
// frame. waitFrame keeps a sequence from being resumed again in the frame it suspended in. A
// scaled wait of 2 s begun at time 10 gets wakeAt 12; next-frame and end-of-frame waits need no
// wakeAt.
void detail::WaitAwaiter::await_suspend(Sequence::HandleType h) const noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = Time::frameCount;
    if (kind == WaitKind::Scaled)
        p.wakeAt = Time::time + seconds;
    else if (kind == WaitKind::Realtime)
        p.wakeAt = Time::unscaledTime + seconds;
}

World::World() {
    assert(!current && "one world at a time");
    current = this;
    updaters_.reserve(4096);
    lateUpdaters_.reserve(4096);
    pendingStart_.reserve(1024);
    seqs_.reserve(256);
    seqFree_.reserve(256);  // a finished sequence hands its slot back without the heap
    seqs_.push_back({});  // index 0 is the empty handle
}

// Sequences go first, so the StopSequencesOf calls made by Clear find an empty list. Clearing the
// persistent flags makes Clear take every root, not just those of the scene.
World::~World() {
    for (auto& r : seqs_)
        if (r.h) r.h.destroy();
    seqs_.clear();
    for (auto& r : roots_) r->persistent = false;
    Clear();
    current = nullptr;
}

EngineSystem::~EngineSystem() {
    // A system may outlive the world, so a missing world is normal here and there is nothing to
    // unregister from.
    if (World* w = World::CurrentOrNull()) w->RemoveSystem(this);
}

void World::RemoveSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

World& World::Current() {
    assert(current);
    return *current;
}

World* World::CurrentOrNull() {
    return current;
}

// The parent's child list, or the root list without a parent, owns the new object; the returned
// pointer is only borrowed. It starts active exactly when its parent is active in the hierarchy.
Object* World::CreateObject(const std::string& name, Object* parent) {
    auto o = std::make_unique<Object>(*this, name);
    Object* raw = o.get();
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    return raw;
}

// Every component enters both callback lists, whether or not its type has those callbacks;
// RunCallbacks drops it after the first call that shows it has none. NotifyActivity comes last
// because it may run Awake, which needs the type and references settled.
void World::ComponentAttached(Component* c) {
    if (!c->Type()) c->TypeName();  // looks the type up by its C++ type
    Registry::NameReferences(c);
    updaters_.push_back(c);
    lateUpdaters_.push_back(c);
    NotifyActivity(c);
}

// Parents are notified before children. Sizes are read again on each step because Awake or
// OnEnable may add components or children.
void World::ActivateTree(Object* root) {
    for (size_t i = 0; i < root->components_.size(); ++i) NotifyActivity(root->components_[i].get());
    for (size_t i = 0; i < root->children_.size(); ++i) ActivateTree(root->children_[i].get());
}

void World::NotifyActivity(Component* c) {
    // With callbacks suspended nothing is recorded either, so ActivateTree later finds awoken_ and
    // live_ still false and fires what was held back.
    if (c->destroyed_ || suspendCallbacks) return;
    Object& o = *c->object_;
    if (o.activeInHierarchy_ && !c->awoken_) {
        // The flag is set before the call, so a nested notification from inside Awake cannot run
        // it twice.
        c->awoken_ = true;
        Guard(c, "Awake", [c] { c->Awake(); });
        if (c->destroyed_) return;
    }
    // Worked out after Awake, so a component that disables itself there gets no OnEnable.
    bool shouldLive = c->enabled_ && o.activeInHierarchy_;
    if (shouldLive && !c->live_) {
        c->live_ = true;
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
        // Disabling and enabling again before the first Start can list a component twice;
        // RunStarts skips the second entry because started_ is set by then.
        if (!c->started_) pendingStart_.push_back(c);
    } else if (!shouldLive && c->live_) {
        c->live_ = false;
        Guard(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void World::ReportMissing(const Component* c, const char* what, const MissingReference& e) {
    // For a component type Door failing in Update on member target, the line reads
    // "MissingReference in Door.Update: target is not set or no longer exists".
    std::string line = "MissingReference in ";
    line += c ? c->TypeName() : "engine";
    line += ".";
    line += what;
    line += ": ";
    line += e.Member();
    line += " is not set or no longer exists";
    LogWarning(line);
}

// Only queues the object, so it stays usable until FlushDestroyed at the end of the frame. Null,
// already destroyed and already queued objects are ignored.
void World::Destroy(Object* o) {
    if (o && !o->destroyed_ && std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o) == pendingDestroy_.end())
        pendingDestroy_.push_back(o);
}

// Marks the subtree and fires its callbacks but frees nothing. The caller must run DropDestroyed
// and then erase the owning pointer, in that order.
void World::DestroyTree(Object* o) {
    if (o->destroyed_) return;
    // Callbacks first over the whole subtree, then the handles go.
    if (o->activeInHierarchy_) {
        o->activeSelf_ = false;
        o->RefreshActive(false);
    }
    o->destroyed_ = true;
    for (auto& c : o->components_) {
        if (!c->destroyed_) {
            c->destroyed_ = true;
            // A component that never woke gets no OnDestroy. Its destroyed_ flag is already set,
            // so NotifyActivity ignores whatever the callback does to it.
            if (c->awoken_) Guard(c.get(), "OnDestroy", [&] { c->OnDestroy(); });
            StopSequencesOf(c.get());
            c->Invalidate();
        }
    }
    for (auto& ch : o->children_) DestroyTree(ch.get());
    o->Invalidate();
    componentsDirty_ = true;
}

// Reads destroyed_ through the raw pointers, so it has to run while the components are still
// allocated. The two callback lists get null slots rather than being shortened, because
// RunCallbacks may be walking them by index.
void World::DropDestroyed() {
    for (auto& c : updaters_)
        if (c && c->destroyed_) c = nullptr;
    for (auto& c : lateUpdaters_)
        if (c && c->destroyed_) c = nullptr;
    pendingStart_.erase(
        std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
        pendingStart_.end());
}

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    DestroyTree(o);
    // Picks the list that owns the object; erasing its entry there frees the whole subtree.
    auto& from = o->parent_ ? o->parent_->children_ : roots_;
    DropDestroyed();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == o) {
            from.erase(from.begin() + static_cast<long>(i));
            break;
        }
    componentsDirty_ = true;
}

void World::DestroyImmediate(const std::vector<Object*>& objects) {
    if (objects.empty()) return;
    // A null or repeated entry is harmless: null is skipped and DestroyTree returns at once for an
    // object already marked.
    for (Object* o : objects)
        if (o) DestroyTree(o);
    DropDestroyed();
    pendingDestroy_.erase(
        std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(), [](Object* o) { return o->destroyed_; }),
        pendingDestroy_.end());
    // Each list that held one of them is swept once (one inside another goes with it).
    std::vector<std::vector<std::unique_ptr<Object>>*> lists;
    // An object whose parent was destroyed too is freed with that parent, so its list is left out.
    // The lists that remain belong to live parents or to the world, so sweeping one cannot free
    // another.
    for (Object* o : objects)
        if (o && !(o->parent_ && o->parent_->destroyed_))
            lists.push_back(o->parent_ ? &o->parent_->children_ : &roots_);
    // Ten objects under one parent add the same list ten times; sorting and removing duplicates
    // leaves it once.
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (auto* list : lists)
        list->erase(std::remove_if(list->begin(), list->end(), [](auto& o) { return o->destroyed_; }), list->end());
    componentsDirty_ = true;
}

void World::FlushDestroyed() {
    // Takes the last queued object first and runs until the queue is empty, so objects queued by
    // an OnDestroy callback go in the same flush.
    while (!pendingDestroy_.empty()) {
        Object* o = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        // Skip objects already gone with a destroyed parent.
        bool inside = false;
        for (Object* p = o; p; p = p->parent_)
            if (p->destroyed_) inside = true;
        if (!inside) DestroyImmediate(o);
    }
}

void World::Clear() {
    for (auto* s : systems_) s->OnSceneUnload();
    // The doomed roots are collected first because callbacks in DestroyTree may add roots and move
    // the list under a running loop.
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (!r->persistent) doomed.push_back(r.get());
    for (Object* o : doomed) DestroyTree(o);
    DropDestroyed();
    pendingDestroy_.clear();
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](auto& r) { return r->destroyed_; }), roots_.end());
    componentsDirty_ = true;
    // A leftover part of a physics step must not carry over into the next scene.
    fixedAccumulator_ = 0.0;
}

Object* World::Find(const std::string& path) const {
    ObjectPath p(path);
    if (!p.Type().empty()) return nullptr;  // a component reference names no object
    return p.FindIn(roots_);
}

// Depth first, an object before its children. An inactive or destroyed object hides its whole
// subtree from the search.
static Object* FindTagIn(const std::vector<std::unique_ptr<Object>>& list, const std::string& tag) {
    for (auto& o : list) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        if (o->tag == tag) return o.get();
        if (Object* f = FindTagIn(o->Children(), tag)) return f;
    }
    return nullptr;
}

Object* World::FindWithTag(const std::string& tag) const {
    return FindTagIn(roots_, tag);
}

// ---- sequences ----

SequenceHandle World::StartSequence(Component* owner, Sequence s) {
    // Runs the sequence at once up to its first wait. The handle is made before that, so if the
    // sequence finishes straight away the caller holds an outdated generation: slot 1 handed out
    // as {1, 1} is at generation 2 by then, and StopSequence ignores the handle.
    auto h = s.Release();
    if (!h) return {};
    uint32_t index;
    if (!seqFree_.empty()) {
        index = seqFree_.back();
        seqFree_.pop_back();
    } else {
        index = static_cast<uint32_t>(seqs_.size());
        seqs_.push_back({});
    }
    seqs_[index].h = h;
    seqs_[index].owner = owner;
    SequenceHandle handle{index, seqs_[index].generation};
    ResumeRecord(index);
    return handle;
}

// Returns true while the sequence still has something to wait for, and false once it has ended or
// was stopped. On a normal end it reports a stored exception, frees the coroutine and gives the
// slot back under a new generation.
bool World::ResumeRecord(uint32_t index) {
    auto h = seqs_[index].h;
    Component* owner = seqs_[index].owner;
    seqs_[index].running = true;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The record may have moved (a sequence started inside); look it up again.
    SeqRecord& r = seqs_[index];
    r.running = false;
    // A sequence stopped from inside has already lost its slot, which may even hold another
    // sequence by now, so the slot must not be touched further.
    if (r.h != h) return false;  // stopped while running
    if (!h.done()) return true;
    if (auto err = h.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const MissingReference& e) {
            ReportMissing(owner, "sequence", e);
        } catch (const std::exception& e) {
            LogError(std::string("sequence of ") + (owner ? owner->TypeName() : "engine") + " failed: " + e.what());
        }
    }
    h.destroy();
    r.h = {};
    r.owner = nullptr;
    ++r.generation;
    seqFree_.push_back(index);
    return false;
}

void World::StopSequence(SequenceHandle handle) {
    if (handle.index == 0 || handle.index >= seqs_.size()) return;
    SeqRecord& r = seqs_[handle.index];
    // A handle from an earlier use of the slot no longer matches the generation, so stopping a
    // finished sequence does nothing.
    if (r.generation != handle.generation || !r.h) return;
    if (r.running) {
        // Stopping itself from inside: it ends at its next suspension.
        r.h.promise().wait = WaitKind::None;
    }
    auto h = r.h;
    r.h = {};
    r.owner = nullptr;
    ++r.generation;
    seqFree_.push_back(handle.index);
    // A coroutine may be destroyed only while suspended. One that is running is parked in
    // pendingKill_ and destroyed at the end of a RunSequences call.
    if (!seqs_[handle.index].running)
        h.destroy();
    else
        pendingKill_.push_back(h);
}

void World::StopSequencesOf(const Component* owner) {
    for (uint32_t i = 1; i < seqs_.size(); ++i)
        if (seqs_[i].h && seqs_[i].owner == owner) StopSequence({i, seqs_[i].generation});
}

int World::SequenceCount() const {
    int n = 0;
    for (auto& r : seqs_)
        if (r.h) ++n;
    return n;
}

int World::UpdateListLength() const {
    // Slots nulled during the frame are not counted, even before the lists are compacted.
    return static_cast<int>(std::count_if(updaters_.begin(), updaters_.end(), [](Component* c) { return c; }));
}

int World::LateUpdateListLength() const {
    return static_cast<int>(std::count_if(lateUpdaters_.begin(), lateUpdaters_.end(), [](Component* c) { return c; }));
}

void World::RunSequences(bool endOfFrame) {
    // Absorbs rounding in the summed clock: a wake time of 3.0 counts as reached at 2.9999995.
    const double eps = 1e-6;
    // Visits each slot that existed when the pass began at most once, so a sequence that waits for
    // the end of the frame again inside the pass is not resumed twice.
    auto pass = [&](auto ready) {
        uint32_t n = static_cast<uint32_t>(seqs_.size());
        for (uint32_t i = 1; i < n; ++i) {
            SeqRecord& r = seqs_[i];
            if (!r.h || r.running) continue;
            auto& p = r.h.promise();
            // A wait begun this frame is left for a later one, so a sequence resumed by the timed
            // pass does not also run in the next-frame pass. End-of-frame waits are exempt, since
            // they are meant to end in the same frame.
            if (p.waitFrame >= Time::frameCount && p.wait != WaitKind::EndOfFrame) continue;
            if (ready(p)) ResumeRecord(i);
        }
    };
    if (endOfFrame) {
        pass([](Sequence::promise_type& p) { return p.wait == WaitKind::EndOfFrame; });
    } else {
        pass([&](Sequence::promise_type& p) {
            return (p.wait == WaitKind::Scaled && Time::time + eps >= p.wakeAt) ||
                   (p.wait == WaitKind::Realtime && Time::unscaledTime + eps >= p.wakeAt);
        });
        pass([](Sequence::promise_type& p) { return p.wait == WaitKind::NextFrame; });
    }
    for (auto h : pendingKill_) h.destroy();
    pendingKill_.clear();
}

// ---- frame ----

void World::RunStarts() {
    // Starts may enable further components: they start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // Entries may be stale: destroyed, already started through a duplicate entry, or disabled
        // again since they were queued.
        if (c->destroyed_ || c->started_ || !c->live_) continue;
        c->started_ = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
    // Keep those not yet live (disabled before their start) for later.
    size_t keep = 0;
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c->destroyed_ && !c->started_) pendingStart_[keep++] = c;
    }
    pendingStart_.resize(keep);
}

template <bool Late>
void World::RunCallbacks(std::vector<Component*>& list) {
    // Callbacks may attach components (appended, visited in this same pass) or destroy some
    // (their slots go null): walk by index.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // A component attached during this pass has not started, so its first Update waits for the
        // next frame's RunStarts.
        if (!c || !c->live_ || !c->started_) continue;
        if constexpr (Late)
            Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
        else
            Guard(c, "Update", [c] { c->Update(); });
        // A freed component's slot is null by now; a type without the callback leaves the list.
        if (list[i] == c && (Late ? c->noLateUpdate_ : c->noUpdate_)) {
            list[i] = nullptr;
            componentsDirty_ = true;
        }
    }
}

void World::Frame(float realDt) {
    Time::Advance(realDt);
    for (auto* s : systems_) s->OnInput();

    fixedAccumulator_ += Time::deltaTime;
    // Caps the backlog at eight steps so that a long hitch does not cause a burst of physics. At
    // 60 Hz a backlog of 0.5 s is cut to about 0.133 s, and the rest is dropped.
    const double maxAccum = Time::fixedDeltaTime * 8.0;
    if (fixedAccumulator_ > maxAccum) fixedAccumulator_ = maxAccum;
    // The small tolerance lets a sum that falls short of a full step only by rounding still count
    // as one.
    while (fixedAccumulator_ + 1e-7 >= Time::fixedDeltaTime) {
        for (auto* s : systems_) s->FixedStep(Time::fixedDeltaTime);
        fixedAccumulator_ -= Time::fixedDeltaTime;
    }

    RunStarts();
    RunCallbacks<false>(updaters_);
    RunSequences(false);
    RunCallbacks<true>(lateUpdaters_);
    RunSequences(true);
    for (auto* s : systems_) s->OnLateFrame();

    FlushDestroyed();
    // Null slots are removed only here, when no list walk is in progress, because compacting
    // shifts the indices.
    if (componentsDirty_) {
        updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
        lateUpdaters_.erase(std::remove(lateUpdaters_.begin(), lateUpdaters_.end(), nullptr), lateUpdaters_.end());
        componentsDirty_ = false;
    }
    if (deferredSceneLoad) {
        // The request is taken out before it runs, so a load that asks for another one leaves it
        // for the next frame instead of having it wiped.
        auto load = std::move(deferredSceneLoad);
        deferredSceneLoad = nullptr;
        load();
    }
}

}  // namespace eng
