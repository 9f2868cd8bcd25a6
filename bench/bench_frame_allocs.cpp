// Heap allocations per frame in steady state, counted by a replaced global allocator on the
// frame thread only (the audio and store threads are not the frame's business).
#include "AllocationCounter.h"
#include "BenchHost.h"

int main(int argc, char** argv) {
    bench::Args a = bench::ParseArgs(argc, argv);
    eng::EngineHost host(bench::Options(a));
    if (!bench::Start(host, a)) return 1;
    for (int i = 0; i < 600; ++i) host.Frame(1.0f / 60.0f);  // warm-up: buffers reach their size
    const int frames = 1200;
    const auto before = alloc_counter::ThisThread();
    for (int i = 0; i < frames; ++i) host.Frame(1.0f / 60.0f);
    const auto allocations = alloc_counter::ThisThread() - before;
    std::printf("scene %s, %d frames measured, %llu allocations\n", a.scene.c_str(), frames, allocations);
    std::printf("frame_allocs: %.3f allocs/frame\n", static_cast<double>(allocations) / frames);
    host.Shutdown();
    return 0;
}
