// Heap allocations per frame in steady state, counted by a replaced global allocator on the
// frame thread only (the audio and store threads are not the frame's business).
#include <cstdlib>
#include <new>

#include "BenchHost.h"

namespace {
thread_local bool counting = false;
unsigned long long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t al) {
    if (counting) ++allocations;
    if (void* p = std::aligned_alloc(static_cast<std::size_t>(al), (n + static_cast<std::size_t>(al) - 1) & ~(static_cast<std::size_t>(al) - 1))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t al) { return operator new(n, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    bench::Args a = bench::ParseArgs(argc, argv);
    eng::EngineHost host(bench::Options(a));
    if (!bench::Start(host, a)) return 1;
    for (int i = 0; i < 600; ++i) host.Frame(1.0f / 60.0f);  // warm-up: buffers reach their size
    const int frames = 1200;
    counting = true;
    for (int i = 0; i < frames; ++i) host.Frame(1.0f / 60.0f);
    counting = false;
    std::printf("scene %s, %d frames measured, %llu allocations\n", a.scene.c_str(), frames, allocations);
    std::printf("frame_allocs: %.3f allocs/frame\n", static_cast<double>(allocations) / frames);
    host.Shutdown();
    return 0;
}
