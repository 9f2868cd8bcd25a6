#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace eng {

class Component;

// `dynamic_cast<T*>(c)` for a component, remembering per concrete class whether it is a T: the
// first component of each class pays for the cast (a walk of the class tree comparing type names),
// the others read one slot of a small table. Same answers as dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else {
        struct Slot {
            const std::type_info* type;
            bool is;
        };
        constexpr uint32_t kSlots = 64;  // concrete component classes seen per T
        thread_local Slot slots[kSlots] = {};
        const std::type_info* type = &typeid(*c);
        uint32_t i = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(type) >> 4) & (kSlots - 1);
        for (uint32_t probe = 0; probe < kSlots; ++probe, i = (i + 1) & (kSlots - 1)) {
            Slot& s = slots[i];
            if (s.type == type) return s.is ? static_cast<T*>(c) : nullptr;
            if (!s.type) {
                T* t = dynamic_cast<T*>(c);
                s = {type, t != nullptr};
                return t;
            }
        }
        return dynamic_cast<T*>(c);  // table full
    }
}

}  // namespace eng
