/*
 * The operator new forms here all go through Allocate, which bumps a per-thread count and draws on
 * the C heap, so the operator deletes need only std::free.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// GCC sees the replaced new and delete meet malloc and free once inlined: that is the point.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Deletes never lower it, and being per thread it needs no lock.
thread_local unsigned long long allocations = 0;

void* Allocate(std::size_t n, std::size_t align) {
    ++allocations;
    // malloc(0) may return null, which would read as failure, so zero becomes 1. aligned_alloc
    // gets a multiple of align: 100 bytes at 64 become 128.
    void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                                 : std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

unsigned long long alloc_counter::ThisThread() { return allocations; }

// Align 0 selects the malloc branch.
void* operator new(std::size_t n) { return Allocate(n, 0); }
void* operator new[](std::size_t n) { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// std::free also accepts aligned_alloc blocks, so the alignment is ignored.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
