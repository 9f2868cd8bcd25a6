#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace eng {

// The live objects of the loaded scene, their callbacks, timed sequences and the frame order:
//   1. input (systems' OnInput)          2. fixed physics steps at 60 Hz of scaled time
//   3. Start (once), then Update         4. sequences whose wait elapsed, then next-frame ones
//   5. LateUpdate, end-of-frame sequences, systems' OnLateFrame
//   6. deferred work: destruction, then a scene load requested by name
// Rendering (step 7) belongs to the windowed runtime.
class World {
public:
    World();
    ~World();
    // The world of this process (one at a time).
    static World& Current();
    static World* CurrentOrNull();

    // Creates an object at the scene root (inactive objects are still created).
    Object* CreateObject(const std::string& name, Object* parent = nullptr);
    // Destroys an object and its subtree at the end of the frame (at once for `Immediate`).
    void Destroy(Object* o);
    void DestroyImmediate(Object* o);
    // Destroys several objects and their subtrees now, in one pass over the world's lists.
    void DestroyImmediate(const std::vector<Object*>& objects);
    // Destroys every non-persistent object now (scene unload).
    void Clear();

    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }
    // Object by path from the roots ("City/Cars/Car3", "Garage/Car0/#6" for the child at index 6;
    // see ObjectPath), or nullptr.
    Object* Find(const std::string& path) const;
    // First active object with that tag, or nullptr.
    Object* FindWithTag(const std::string& tag) const;

    // Runs one frame of `realDt` seconds (steps 1-6).
    void Frame(float realDt);

    // Adds a system; it stays for the world's life. Not owned.
    void AddSystem(EngineSystem* s) { systems_.push_back(s); }
    // Removes a system (its destructor does this).
    void RemoveSystem(EngineSystem* s);
    const std::vector<EngineSystem*>& Systems() const { return systems_; }
    template <class T>
    T* GetSystem() const {
        for (auto* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Runs `fn` as the callback `what` of component `c`: a MissingReference ends it with one
    // warning naming the script and the member. Returns false when it ended that way.
    template <class F>
    static bool Guard(const Component* c, const char* what, F&& fn) {
        try {
            fn();
            return true;
        } catch (const MissingReference& e) {
            ReportMissing(c, what, e);
            return false;
        }
    }
    static void ReportMissing(const Component* c, const char* what, const MissingReference& e);

    // Sequences.
    SequenceHandle StartSequence(Component* owner, Sequence s);
    void StopSequence(SequenceHandle h);
    void StopSequencesOf(const Component* owner);
    // Number of sequences running (tests and benchmarks).
    int SequenceCount() const;
    // Components still visited for Update / LateUpdate (tests and benchmarks).
    int UpdateListLength() const;
    int LateUpdateListLength() const;

    // While set, attaching components and activating objects fires no callbacks (scene building).
    bool suspendCallbacks = false;
    // Fires the callbacks held back while building: Awake/OnEnable for the subtree's active components.
    void ActivateTree(Object* root);

    // Scene-load callbacks (the scene manager hooks step 6 through this).
    std::function<void()> deferredSceneLoad;

    // Internal: component activity bookkeeping used by Object and Component.
    void ComponentAttached(Component* c);
    void NotifyActivity(Component* c);

private:
    friend class Object;
    void RunStarts();
    void RunSequences(bool endOfFrame);
    bool ResumeRecord(uint32_t index);
    void FlushDestroyed();
    void DestroyTree(Object* o);
    void DropDestroyed();
    template <bool Late>
    void RunCallbacks(std::vector<Component*>& list);

    std::vector<std::unique_ptr<Object>> roots_;
    // Per-frame callback lists in attach order (the update order); a component leaves a list
    // once its type turns out not to override that callback. Null slots compacted at frame end.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> pendingDestroy_;
    std::vector<EngineSystem*> systems_;
    bool componentsDirty_ = false;
    double fixedAccumulator_ = 0.0;

    struct SeqRecord {
        Sequence::HandleType h;
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool running = false;
    };
    std::vector<SeqRecord> seqs_;
    std::vector<uint32_t> seqFree_;
    std::vector<Sequence::HandleType> pendingKill_;
};

}  // namespace eng
