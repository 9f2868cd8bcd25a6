// How long the frame thread spends in PrefStore::Flush() while the writer thread commits
// to a real store file, next to how long the commit itself takes on the writer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

int main() {
    char tmpl[] = "/tmp/sc-bench-prefs-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    using Clock = std::chrono::steady_clock;
    std::vector<double> flushUs, commitUs;
    {
        eng::PrefStore store(dir);
        if (!store.IsOnDisk()) {
            std::fprintf(stderr, "no store file in %s\n", dir.c_str());
            return 1;
        }
        // A calendar save: the day buttons, the day, the wait and the saved time.
        std::vector<std::string> keys;
        for (int i = 0; i < 7; ++i) keys.push_back("ButtonState" + std::to_string(i));
        const int rounds = 2000;
        for (int r = 0; r < rounds; ++r) {
            for (auto& k : keys) store.SetInt(k, r & 1);
            store.SetInt("CurrentDay", r % 7);
            store.SetFloat("CooldownTimer", static_cast<float>(r) * 0.5f);
            store.SetString("LastSavedTime", "2026-12-22 23:00:49");
            auto t0 = Clock::now();
            store.Flush();
            auto t1 = Clock::now();
            // Every other round the frame moves on while the writer is still busy.
            if (r % 2 == 0) {
                store.WaitForWriter();
                commitUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
            flushUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        store.Close();
    }
    std::filesystem::remove_all(dir);
    auto pct = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
    };
    std::printf("commit on the writer thread: median %.1f us, p99 %.1f us, max %.1f us\n", pct(commitUs, 0.5),
                pct(commitUs, 0.99), pct(commitUs, 1.0));
    std::printf("flush on the frame thread: median %.2f us, max %.1f us\n", pct(flushUs, 0.5), pct(flushUs, 1.0));
    std::printf("prefs_flush: %.2f us\n", pct(flushUs, 0.99));
    return 0;
}
