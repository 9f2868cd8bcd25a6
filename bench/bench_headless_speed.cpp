// Simulated game time over wall time for a headless run of a scene (optionally after a setup
// scenario, e.g. driving with the throttle held).
#include <chrono>

#include "BenchHost.h"

int main(int argc, char** argv) {
    bench::Args a = bench::ParseArgs(argc, argv);
    eng::EngineHost host(bench::Options(a));
    if (!bench::Start(host, a)) return 1;
    const int frames = static_cast<int>(a.seconds * 60);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) host.Frame(1.0f / 60.0f);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("scene %s: %.1f s of game time in %.3f s\n", a.scene.c_str(), a.seconds, wall);
    std::printf("headless_speed: %.1f x\n", a.seconds / wall);
    host.Shutdown();
    return 0;
}
