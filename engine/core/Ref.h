#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MissingReference.h"

namespace eng {

// A weak reference to an object or component. `if (ref)` tests "set and still alive";
// `ref->` on an empty or dead reference throws MissingReference naming the member.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    // Names the member this reference sits in, for the MissingReference warning.
    Ref& Named(const char* member) {
        member_ = member;
        return *this;
    }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_ = {};
        return *this;
    }
    // The live target or nullptr.
    T* Get() const { return static_cast<T*>(HandleTable::Lookup(handle_)); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    // The target; throws MissingReference when it is absent.
    T* Checked() const {
        T* p = Get();
        if (!p) throw MissingReference(member_ ? member_ : "reference");
        return p;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    const char* Member() const { return member_; }
    Handle GetHandle() const { return handle_; }

private:
    void Set(T* p) { handle_ = p ? static_cast<const Entity*>(p)->GetHandle() : Handle{}; }
    Handle handle_;
    const char* member_ = nullptr;
};

// A fixed array of references set by the scene; indexing past the end throws MissingReference.
template <class T>
class RefArray {
public:
    RefArray& Named(const char* member) {
        member_ = member;
        return *this;
    }
    int Length() const { return static_cast<int>(items_.size()); }
    // The reference at i; throws MissingReference past the end.
    Ref<T>& operator[](int i) {
        if (i < 0 || i >= Length()) throw MissingReference(std::string(member_ ? member_ : "array") + "[" + std::to_string(i) + "]");
        return items_[static_cast<size_t>(i)];
    }
    const Ref<T>& operator[](int i) const { return const_cast<RefArray*>(this)->operator[](i); }
    void Resize(int n) {
        items_.resize(static_cast<size_t>(n));
        for (auto& r : items_) r.Named(member_);
    }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const char* Member() const { return member_; }

private:
    std::vector<Ref<T>> items_;
    const char* member_ = nullptr;
};

}  // namespace eng
