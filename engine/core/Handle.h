#pragma once
#include <cstdint>
#include <vector>

namespace eng {

class Entity;

// A weak handle: a slot in the handle table and the generation the slot had when taken.
struct Handle {
    uint32_t index = 0;  // 0 is the empty handle
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

struct HandleSlot {
    Entity* entity = nullptr;
    uint32_t generation = 1;
};

// Maps handles to live entities. A destroyed entity's slot gets a new generation, so every
// handle taken before reads as absent.
class HandleTable {
public:
    static Handle Allocate(Entity* e);
    static void Release(Handle h);
    static Entity* Lookup(Handle h) {
        if (h.index == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.entity : nullptr;
    }

private:
    using Slot = HandleSlot;
    static inline std::vector<Slot> slots_{Slot{}};
    static inline std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at: objects and components.
class Entity {
public:
    Entity() : handle_(HandleTable::Allocate(this)) {}
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() { HandleTable::Release(handle_); }
    // This entity's weak handle.
    Handle GetHandle() const { return handle_; }
    // Marks the entity as gone for every Ref before the memory itself is freed.
    void Invalidate() {
        HandleTable::Release(handle_);
        handle_ = {};
    }

private:
    Handle handle_;
};

inline Handle HandleTable::Allocate(Entity* e) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].entity = e;
    return {index, slots_[index].generation};
}

inline void HandleTable::Release(Handle h) {
    if (h.index == 0 || h.index >= slots_.size()) return;
    Slot& s = slots_[h.index];
    if (s.generation != h.generation) return;
    s.entity = nullptr;
    ++s.generation;
    free_.push_back(h.index);
}

}  // namespace eng
